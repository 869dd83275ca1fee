/*
 * Registers the device commands with the framework and dispatches each one to its handler. A
 * static initializer hands the single feature instance to the framework; later, run looks up the
 * command identifier in the generated table and calls the member that the entry names, with the
 * entry's text as argument. The drive lookup and the error-result makers here are shared by the
 * handlers.
 */
#include "CLI/KorvoSSDFeature.h"

#include <utility>

#include "CLI/FeaturesInterface.h"
#include "CLI/KorvoSSDCommandTable.h"
#include "CLI/cli_system/Configuration.h"
#include "vesk/core/Attributes.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/NotImplementedErrorResult.h"

namespace cli::korvossd {

namespace {

constexpr char driveTargetName[] = "-korvossd";
constexpr char driveNotFoundMessage[] = "-korvossd target not found.";
constexpr char driveValueMissingMessage[] = "Must specify an korvo ssd index.";

// Registration from a static object: every program that links this unit offers the commands.
[[maybe_unused]] const bool registered =
    framework::Framework::getInstance()->addFeature(korvoSSDFeatureName, &KorvoSSDFeature::getInstance());

}  // namespace

// The folder name is appended directly, so the installation directory has to end with a separator.
std::vector<std::string> firmwareModuleDirectories() {
  return {system::getInstallationDirectory() + firmwareModulesFolder};
}

// These keys are positions in the generated table of target parts; if its order changes, the four
// numbers must change with it.
const framework::CommandPart& anyDrivesRule() { return targetPart(1); }
const framework::CommandPart& driveIfGivenRule() { return targetPart(2); }
const framework::CommandPart& driveListingRule() { return targetPart(3); }
const framework::CommandPart& oneDriveRule() { return targetPart(4); }

// The rule decides what counts as an error. Without -korvossd, anyDrivesRule gives null and leaves
// value alone, while oneDriveRule gives an error. With -korvossd but no value, driveListingRule
// gives null and sets value to empty, while driveIfGivenRule gives an error.
Result findDeviceTarget(const ParsedCommand& command, std::string& value, const framework::CommandPart& rule) {
  bool given = false;
  const std::string text = command.getTargetValue(driveTargetName, &given);
  if (!given) return rule.required ? makeErrorResult(refusal::invalidValue, driveNotFoundMessage) : nullptr;
  if (text.empty() && rule.valueRequired) return makeErrorResult(refusal::invalidValue, driveValueMissingMessage);
  value = text;
  return nullptr;
}

// Takes temporaries and moved strings, and leaves the caller's string empty. A named std::string
// must be passed with std::move, since it fits neither overload.
std::unique_ptr<framework::ErrorResult> makeErrorResult(std::uint32_t code, std::string&& message) {
  auto result = std::make_unique<framework::ErrorResult>(static_cast<std::int32_t>(code), message, "");
  message.clear();
  return result;
}

std::unique_ptr<framework::ErrorResult> makeErrorResult(std::uint32_t code, const char* message) {
  return std::make_unique<framework::ErrorResult>(static_cast<std::int32_t>(code), message, "");
}

KorvoSSDFeature::KorvoSSDFeature()
    : name(korvoSSDFeatureName), hiddenProperties{vesk::core::attributes::VendorUniqueIdentifyPayload().getName()} {}

KorvoSSDFeature& KorvoSSDFeature::getInstance() {
  // Being created on first use, the instance exists in time for the static registration above, and
  // the pointer given to the framework stays valid until the program ends.
  static KorvoSSDFeature feature;
  return feature;
}

void KorvoSSDFeature::getPaths(std::vector<framework::CommandSpec>& paths) { appendCommandSpecs(paths); }

Result KorvoSSDFeature::run(const framework::CommandSpec& spec, const ParsedCommand& command) {
  CLI_TRACE_SCOPE();
  // The load error is handed out once, instead of running the command.
  if (Result& loadError = FeaturesInterface::getInstance().getLoadError()) return std::move(loadError);

  const DispatchEntry* entry = findDispatchEntry(spec.id);
  if (entry == nullptr) return std::make_unique<framework::NotImplementedErrorResult>(spec.id, name);
  const std::string argument = entry->argument;
  switch (entry->handler) {
    case Handler::showFeature: return showFeature(argument, command);
    // The definition is called for this handler alone; entries of other handlers need not have
    // one.
    case Handler::setFeatureProperty: return setFeatureProperty(entry->definition(), argument, command);
    case Handler::runFeatureCommand: return runFeatureCommand(argument, command);
    case Handler::eraseDevice: return eraseDevice(argument, command);
    case Handler::manageNamespace: return manageNamespace(argument, command);
    case Handler::showIdentify: return showIdentify(argument == "true", command);
    case Handler::dumpLog: return dumpLog(argument, command);
    case Handler::parseTelemetryLog: return parseTelemetryLog(argument, command);
    case Handler::parsePersistentEventLog: return parsePersistentEventLog(command);
    case Handler::parseNlog: return parseNlog(argument, command);
    case Handler::startScan: return startScan(command);
    case Handler::setLedActivity: return setLedActivity(command);
    case Handler::setTimestamp: return setTimestamp(command);
  }
  // Reached only if the entry holds a value outside the cases above. With no default case,
  // compilers can warn when a new Handler is not dispatched.
  return std::make_unique<framework::NotImplementedErrorResult>(spec.id, name);
}

}  // namespace cli::korvossd
