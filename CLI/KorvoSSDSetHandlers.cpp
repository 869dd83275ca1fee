/*
 * Turns a set command into one property change on one drive: the command is checked, its value is
 * parsed into an Attribute, and that goes into a SetProperty request that is sent. setLedActivity
 * only picks which property is meant and leaves the rest to setFeatureProperty, while setTimestamp
 * reads its value from a target and shares the helpers below. In each handler the checks come
 * before the request is built, so a refused command never gets as far as sendRequest. An empty
 * Result from a check means go on; a filled one ends the command.
 */
#include <array>

#include "CLI/KorvoSSDFeature.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/SimpleResult.h"
#include "vesk/interfaces/veski/interface/Job.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"

namespace cli::korvossd {

namespace {

namespace veski = vesk::interfaces::veski;
using vesk::core::Attribute;

constexpr char timestampTarget[] = "-timestamp";
constexpr char propertyNotFoundMessage[] = "Property not found: ";
constexpr char valueMissingMessage[] = "Must specify a value for the given property: ";
constexpr char invalidValueMessage[] = "Invalid value given for ";
constexpr char oneLedPropertyMessage[] = "Must specify one (and only one property) for set LED activity feature.";
constexpr char unknownLedPropertyMessage[] = "Failed to find supported property for LED activity.";
constexpr char timestampMissingMessage[] = "Failed to find timestamp target.";

// The LED properties a set command may name, compared exactly.
const std::array<Attribute (*)(), 6> ledDefinitions = {
    vesk::core::attributes::DurationBase,       vesk::core::attributes::IdleState,
    vesk::core::attributes::FormatOffMultiplier, vesk::core::attributes::FormatOnMultiplier,
    vesk::core::attributes::IoOffMultiplier,    vesk::core::attributes::IoOnMultiplier};

// Builds the set request of the feature for the drive with the parsed value in its "Properties".
std::unique_ptr<XmlObject> setRequest(const std::string& featureName, std::string& drive, const Attribute& value) {
  std::unique_ptr<XmlObject> request = veski::buildJobRequest(featureName, veski::methods::SetProperty, true, drive);
  veski::addToPropertiesObject(*request, value);
  return request;
}

// Sends the request; the confirmation carries the device's status message, when it has one,
// instead of the reply.
Result sendAndConfirm(const KorvoSSDFeature& feature, XmlObject& request, const std::string& name) {
  std::string reply;
  vesk::core::Status status;
  if (Result error = feature.sendRequest(request, reply, status)) return error;
  // With the name "X" and the message "Y" the text is "Set X successful. Y"; without a message no
  // blank is left at the end.
  std::string text = "Set " + name + " successful.";
  if (!status.getMessage().empty()) text += " " + status.getMessage();
  return std::make_unique<framework::SimpleResult>(text);
}

// Tests and stores in one step: after a success the definition holds the value, and that same
// object is what setRequest sends.
bool parses(Attribute& definition, const std::string& value) {
  return definition.setValueFromString(value) == vesk::core::KitStatus::completedSuccessfully();
}

}  // namespace

// The definition is taken by value, so parsing fills this copy and not the caller's.
Result KorvoSSDFeature::setFeatureProperty(Attribute definition, const std::string& featureName,
                                          const ParsedCommand& command) const {
  std::string drive;
  if (Result error = findDeviceTarget(command, drive, oneDriveRule())) return error;
  const std::string name = definition.getName();
  bool given = false;
  // The flag tells a property that is absent from one given without a value; both may read as
  // empty text, but they get different codes and messages.
  const std::string value = command.getPropertyValue(name, &given);
  if (!given) return makeErrorResult(refusal::notFound, propertyNotFoundMessage + name);
  if (value.empty()) return makeErrorResult(refusal::invalidValue, valueMissingMessage + name);
  if (!parses(definition, value)) return makeErrorResult(refusal::invalidValue, invalidValueMessage + name);
  const std::unique_ptr<XmlObject> request = setRequest(featureName, drive, definition);
  return sendAndConfirm(*this, *request, name);
}

Result KorvoSSDFeature::setLedActivity(const ParsedCommand& command) const {
  // The size check must stay ahead of begin(), which may not be dereferenced when the command has
  // no properties. Two properties are refused as well, not cut down to the first.
  if (command.properties.size() != 1) return makeErrorResult(refusal::invalidValue, oneLedPropertyMessage);
  const std::string& given = command.properties.begin()->first;
  for (const auto& definition : ledDefinitions) {
    Attribute led = definition();
    if (led.getName() == given) return setFeatureProperty(led, veski::requestFeatures::LedActivity, command);
  }
  return makeErrorResult(refusal::invalidValue, unknownLedPropertyMessage);
}

Result KorvoSSDFeature::setTimestamp(const ParsedCommand& command) const {
  std::string drive;
  if (Result error = findDeviceTarget(command, drive, oneDriveRule())) return error;
  bool given = false;
  const std::string value = command.getTargetValue(timestampTarget, &given);
  // Two stages with their own messages: a target that is absent or is neither decimal nor
  // hexadecimal text stops here, and one that has the right form but does not fit the Timestamp
  // type stops at the parse below.
  if (!given || !(vesk::core::isNumeric(value) || vesk::core::isHexString(value))) {
    return makeErrorResult(refusal::invalidValue, timestampMissingMessage);
  }
  Attribute timestamp = vesk::core::attributes::Timestamp();
  if (!parses(timestamp, value)) return makeErrorResult(refusal::invalidValue, invalidValueMessage + timestamp.getName());
  const std::unique_ptr<XmlObject> request = setRequest(veski::requestFeatures::Timestamp, drive, timestamp);
  return sendAndConfirm(*this, *request, timestamp.getName());
}

}  // namespace cli::korvossd
