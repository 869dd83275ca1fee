/*
 * Builds a GetProperties request from a show command, sends it and converts the reply into the
 * printed result. Options and properties common to the features are added first, then the ones
 * only certain features take, and each helper writes into the same request. A helper returns an
 * empty Result when there was nothing to add or all went well; an error leaves showFeature before
 * sendRequest, so a half-filled request is dropped, not sent.
 */
#include "CLI/KorvoSSDFeature.h"
#include "CLI/KorvoSSDRequestProperties.h"
#include "CLI/reply_converter/ReplyConverter.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/veski/interface/Job.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"

namespace cli::korvossd {

namespace {

namespace veski = vesk::interfaces::veski;
namespace requestFeatures = veski::requestFeatures;
using vesk::core::Attribute;

constexpr char smartTarget[] = "-smart";
constexpr char partitionTarget[] = "-partition";

// The features whose show command reads its value from where "Select" says.
bool takesSelector(const std::string& feature) {
  // The comparison is by content, since feature is a std::string, and the whole name must match.
  for (const char* name : {requestFeatures::NVMeFeatures, requestFeatures::OCPPLPCheck, requestFeatures::OCPIEEESilo,
                           requestFeatures::OCPReadOnlyWriteMode, requestFeatures::OCPDSSDPowerState}) {
    if (feature == name) return true;
  }
  return false;
}

// The -smart target's properties: the health log switch and the attribute id.
Result addSmartProperties(XmlObject& request, const ParsedCommand& command) {
  bool smart = false;
  const std::string id = command.getTargetValue(smartTarget, &smart);
  // Without the target the health log switch is not even looked at, so it has an effect only next
  // to -smart.
  if (!smart) return nullptr;
  if (Result error = addTrueOrFalse(request, command, vesk::core::attributes::IncludeNVMeSmartHealthLog(), nullptr)) {
    return error;
  }
  // A bare -smart is valid: the request then names no attribute id.
  if (!id.empty()) veski::addRequestProperty(request, vesk::core::attributes::ID(), id);
  return nullptr;
}

// "Group" and "Lane" are sent as typed when their value fits the property's type.
Result addTypedProperties(XmlObject& request, const ParsedCommand& command) {
  // The loop variable is a copy because the parse below writes into it. Group is checked before
  // Lane, so when both are wrong the error names Group.
  for (Attribute definition : {vesk::core::attributes::Group(), vesk::core::attributes::Lane()}) {
    bool given = false;
    const std::string value = command.getPropertyValue(definition.getName(), &given);
    if (!given) continue;
    // The parse serves as a check only; the text that goes into the request is value, unchanged.
    if (definition.setValueFromString(value) != vesk::core::KitStatus::completedSuccessfully()) {
      return makeErrorResult(refusal::invalidValue, "Invalid " + definition.getName() + " given " + value);
    }
    veski::addRequestProperty(request, definition, value);
  }
  return nullptr;
}

}  // namespace

Result KorvoSSDFeature::showFeature(const std::string& featureName, const ParsedCommand& command) const {
  std::string drive;
  if (Result error = findDeviceTarget(command, drive, anyDrivesRule())) return error;
  std::unique_ptr<XmlObject> request = veski::buildJobRequest(featureName, veski::methods::GetProperties, true, drive);

  bool all = false;
  command.getOptionValue(framework::ALL_OPTION.name, &all);
  // The ShowAll property is sent for this one feature. For the others -all adds nothing here, but
  // it still switches off the name list below.
  if (all && featureName == requestFeatures::KorvoSSD) {
    veski::addRequestProperty(*request, vesk::core::attributes::ShowAll_boolean(), framework::TRUE_VALUE);
  }
  bool display = false;
  const std::string names = command.getOptionValue(framework::DISPLAY_OPTION.name, &display);
  // -all outranks -display. With -display "A,B" alone, two properties A and B with empty values
  // are added, as names to be looked up.
  if (!all && display) {
    // The library decides which of the names it knows.
    for (const std::string& name : vesk::core::splitString(names, ",")) {
      veski::addToPropertiesObject(*request, Attribute(name, "", vesk::core::ValueType::string()));
    }
  }
  if (Result error = addSmartProperties(*request, command)) return error;
  if (Result error = addTypedProperties(*request, command)) return error;

  // At most one of these branches runs. A feature that matches none goes on with the common
  // properties alone, and an empty partition target adds no Path.
  if (featureName == requestFeatures::ForceFlush) {
    if (Result error = preparePerformanceBooster(*request, command)) return error;
  } else if (takesSelector(featureName)) {
    if (Result error = checkSelectValue(*request, command)) return error;
  } else if (featureName == requestFeatures::PartitionInformation) {
    const std::string partition = command.getTargetValue(partitionTarget);
    if (!partition.empty()) veski::addRequestProperty(*request, vesk::core::attributes::Path(), partition);
  }

  std::string reply;
  if (Result error = sendRequest(*request, reply)) return error;
  return ReplyConverter::toResult(hiddenProperties, reply);
}

}  // namespace cli::korvossd
