#pragma once

// The feature that carries every device command: it registers the device commands with the
// framework and runs each through its handler, which selects the drive, builds one request for
// the features library, checks the command's values, asks before destructive operations, sends
// the request and turns the reply into the command's result or into data files.
//
// The handlers are members of the feature; each family lives in a unit of its own
// (KorvoSSDShowHandler, KorvoSSDSetHandlers, KorvoSSDIdentify, KorvoSSDScan,
// KorvoSSDMethodHandler, KorvoSSDPreparers, KorvoSSDLogDumps, KorvoSSDLogParsing, KorvoSSDErase,
// KorvoSSDNamespaces; the send step in KorvoSSDRequests). A value that fails its check is an error
// result and nothing is sent.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vesk/core/Attribute.h"
#include "vesk/core/Status.h"
#include "vesk/core/XmlObject.h"
#include "vesk/interfaces/cli/cliframework/CommandSpec.h"
#include "vesk/interfaces/cli/cliframework/ErrorResult.h"
#include "vesk/interfaces/cli/cliframework/FeatureBase.h"
#include "vesk/interfaces/cli/cliframework/ParsedCommand.h"
#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace cli::korvossd {

using Result = std::unique_ptr<framework::ResultBase>;
using framework::ParsedCommand;
using vesk::core::xml::XmlObject;

constexpr char korvoSSDFeatureName[] = "KorvoSSD";
constexpr char firmwareModulesFolder[] = "FirmwareModules";

// The codes of the handlers' own refusals; nothing is sent after one.
namespace refusal {
constexpr std::uint32_t notSupported = 3;  // an operation the platform cannot carry out
constexpr std::uint32_t notFound = 7;      // a property not found; the firmware slot and action checks
constexpr std::uint32_t notWritten = 5;    // a data file that cannot be written
constexpr std::uint32_t invalidValue = 8;  // an invalid or missing value
}  // namespace refusal

// The firmware-module folders every request names: the installation's own.
std::vector<std::string> firmwareModuleDirectories();

// The -korvossd parts a handler passes to findDeviceTarget as its rule: whether the target, and
// its value, must be given.
const framework::CommandPart& anyDrivesRule();     // neither
const framework::CommandPart& driveIfGivenRule();  // the value, when the target is given
const framework::CommandPart& driveListingRule();  // the target, its value optional
const framework::CommandPart& oneDriveRule();      // both

// The drive the command selects with -korvossd, into value (left as it was when the target is
// absent). Null when the handler may go on; otherwise error 8: "-korvossd target not found." when
// the rule requires the target, "Must specify an korvo ssd index." when it requires a value.
Result findDeviceTarget(const ParsedCommand& command, std::string& value, const framework::CommandPart& rule);

// An error result with the code, the message and no prefix.
std::unique_ptr<framework::ErrorResult> makeErrorResult(std::uint32_t code, std::string&& message);
std::unique_ptr<framework::ErrorResult> makeErrorResult(std::uint32_t code, const char* message);

// Adds the request's "Select" from the command's property of that name: "current", "default",
// "saved" or "capabilities" (case ignored) become 0 to 3; absent or empty adds nothing. Any other
// value is error 8 and the request is left as it was.
Result checkSelectValue(XmlObject& request, const ParsedCommand& command);

// Replaces the converted reply of a self-test start by the notice that the test runs, under the
// name of the last object that reported a status; a reply without one stays as it was.
void rewriteSelfTestStatus(Result& converted);

class KorvoSSDFeature : public framework::FeatureBase {
 public:
  KorvoSSDFeature();

  // The instance registered with the framework under "KorvoSSD".
  static KorvoSSDFeature& getInstance();

  // Hands out the features library's pending load error once; otherwise runs the identifier's
  // handler, or answers code 3 for an identifier without one.
  Result run(const framework::CommandSpec& spec, const ParsedCommand& command) override;
  void getPaths(std::vector<framework::CommandSpec>& paths) override;

  const std::string& getName() const { return name; }
  // The reply properties no command shows.
  const std::vector<std::string>& getHiddenProperties() const { return hiddenProperties; }

  // Adds "AdditionalModuleDirs" (the firmware-module folders, then the configured
  // AdditionalFWModDir) as the request's last property, sends it and fetches the reply text. Null
  // on success; otherwise the error of the features-library interface, and the reply must not be
  // converted. The full form also hands out the reply's status.
  Result sendRequest(XmlObject& request, std::string& replyText, vesk::core::Status& replyStatus) const;
  Result sendRequest(XmlObject& request, std::string& replyText) const;

  // The generic show handler.
  Result showFeature(const std::string& featureName, const ParsedCommand& command) const;
  // Adds to a firmware update's request the indexes of the other components of a multi-component
  // drive. Null when the caller may go on, whether or not the request grew.
  Result convertMultiComponentDevice(XmlObject& request, const ParsedCommand& command) const;

  // The set handlers: the definition receives the parsed value.
  Result setFeatureProperty(vesk::core::Attribute definition, const std::string& featureName,
                            const ParsedCommand& command) const;
  Result setLedActivity(const ParsedCommand& command) const;
  Result setTimestamp(const ParsedCommand& command) const;

  // The generic method handler and its request preparers; a preparer returns null when the
  // request is ready, otherwise the command's result (an error, or "Cancelled").
  Result runFeatureCommand(const std::string& featureName, const ParsedCommand& command) const;
  Result prepareDriveSelfTest(XmlObject& request, const ParsedCommand& command) const;
  Result prepareFirmwareActivate(XmlObject& request, const ParsedCommand& command) const;
  Result prepareFirmwareUpdate(XmlObject& request, const ParsedCommand& command, bool force) const;
  Result prepareTrim(XmlObject& request, const ParsedCommand& command, bool force) const;
  Result preparePsidRevert(XmlObject& request, const ParsedCommand& command, bool force) const;
  Result preparePerformanceBooster(XmlObject& request, const ParsedCommand& command) const;
  Result prepareNVMeAdminCommand(XmlObject& request, const ParsedCommand& command) const;

  // Log dumps and log parsing. A persistent event log release returns null: nothing to print.
  Result dumpLog(const std::string& featureName, const ParsedCommand& command) const;
  Result parsePersistentEventLog(const ParsedCommand& command) const;
  Result parseTelemetryLog(const std::string& featureName, const ParsedCommand& command) const;
  Result parseNlog(const std::string& featureName, const ParsedCommand& command) const;

  // Delete, NVMe format and sanitize; namespace create, delete, attach and detach.
  Result eraseDevice(const std::string& kind, const ParsedCommand& command) const;
  Result manageNamespace(const std::string& operation, const ParsedCommand& command) const;

  // The identify structures (controllerList false) or the controller list (true); the health scan.
  Result showIdentify(bool controllerList, const ParsedCommand& command) const;
  Result startScan(const ParsedCommand& command) const;

 private:
  std::string name;
  std::vector<std::string> hiddenProperties;
};

}  // namespace cli::korvossd
