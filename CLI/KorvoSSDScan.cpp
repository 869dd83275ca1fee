/*
 * Starts a health scan: it finds the drives, builds a request from the scan type and its options,
 * sends it and puts the converted reply under its own root. The option checks all run even after
 * one has failed, and a single error is chosen from them. When there is one, the request is
 * dropped unsent.
 */
#include <utility>

#include "CLI/FeaturesInterface.h"
#include "CLI/KorvoSSDFeature.h"
#include "CLI/KorvoSSDRequestProperties.h"
#include "CLI/reply_converter/ReplyConverter.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/veski/interface/Job.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"

namespace cli::korvossd {

namespace {

namespace veski = vesk::interfaces::veski;
using vesk::core::Attribute;

constexpr char scanTarget[] = "-scan";
constexpr char scanResultsRoot[] = "Scan Results";
constexpr char invalidScanTypeMessage[] = " is not a valid scan type";
constexpr char valueMissingMessage[] = "Must specify a value for the given property: ";
constexpr char includeOSDefault[] = "True";
constexpr char includeSystemInfoDefault[] = "False";

// Pairs a typed name with the function that makes its attribute. Holding the function means the
// attribute is built only for the row that matches.
struct ScanType {
  const char* name;
  Attribute (*property)();
};

// An empty -scan value stores the logs.
const ScanType scanTypes[] = {{"DataIntegrity", vesk::core::attributes::DataIntegrityScan},
                              {"ReadScan", vesk::core::attributes::ReadScan},
                              {"Logs", vesk::core::attributes::StoreLogs},
                              {"", vesk::core::attributes::StoreLogs}};

Result addScanType(XmlObject& request, const ParsedCommand& command) {
  const std::string value = command.getTargetValue(scanTarget);
  for (const ScanType& type : scanTypes) {
    // The names are compared whole, ignoring case, so the empty row matches just an empty value
    // and does not catch unknown ones. A value such as readscan adds ReadScan as true.
    if (vesk::core::equals(value, type.name, true)) {
      veski::addRequestProperty(request, type.property(), framework::TRUE_VALUE);
      return nullptr;
    }
  }
  return makeErrorResult(refusal::invalidValue, value + invalidScanTypeMessage);
}

Result addText(XmlObject& request, const ParsedCommand& command, const Attribute& definition) {
  bool given = false;
  const std::string value = command.getPropertyValue(definition.getName(), &given);
  // Absent is fine and adds nothing, but a property given without a value is refused by name.
  if (!given) return nullptr;
  if (value.empty()) return makeErrorResult(refusal::invalidValue, valueMissingMessage + definition.getName());
  veski::addRequestProperty(request, definition, value);
  return nullptr;
}

// The first error is kept, but a bad FullScan replaces a bad scan type.
Result addScanProperties(XmlObject& request, const ParsedCommand& command) {
  Result error = addScanType(request, command);
  // With no fallback, an absent FullScan is left out of the request. The two switches further down
  // are sent even when absent, IncludeOS as True and IncludeSystemInfo as False.
  if (Result fullScan = addTrueOrFalse(request, command, vesk::core::attributes::FullScan(), nullptr)) {
    error = std::move(fullScan);
  }
  // The argument is evaluated before the call, so every later property is still checked, and added
  // if valid, once an error is held. With a bad scan type and a bad IncludeOS, the scan type is
  // reported; with a bad FullScan too, FullScan is.
  const auto keepFirst = [&error](Result next) {
    if (!error) error = std::move(next);
  };
  keepFirst(addTrueOrFalse(request, command, vesk::core::attributes::IncludeOS(), includeOSDefault));
  keepFirst(addTrueOrFalse(request, command, vesk::core::attributes::IncludeSystemInfo(), includeSystemInfoDefault));
  keepFirst(addText(request, command, vesk::core::attributes::Path()));
  keepFirst(addText(request, command, vesk::core::attributes::DirectoryPath()));
  return error;
}

}  // namespace

Result KorvoSSDFeature::startScan(const ParsedCommand& command) const {
  // Comes first, so that it is in force before the drives are looked up and the request is sent.
  FeaturesInterface::getInstance().suppressLibraryLog();
  std::string drive;
  if (Result error = findDeviceTarget(command, drive, anyDrivesRule())) return error;
  const std::unique_ptr<XmlObject> request =
      veski::buildJobRequest(veski::requestFeatures::HealthScan, veski::methods::Method, true, drive);
  if (Result error = addScanProperties(*request, command)) return error;

  std::string reply;
  if (Result error = sendRequest(*request, reply)) return error;
  // Kept as an ObjectResult rather than a plain Result because the root is set on it before it is
  // returned.
  std::unique_ptr<framework::ObjectResult> result = ReplyConverter::toResult(hiddenProperties, reply);
  result->setRoot(scanResultsRoot);
  return result;
}

}  // namespace cli::korvossd
