/*
 * Runs the commands that send one named feature to the library. runFeatureCommand builds the
 * request, looks the name up in the branches table and lets the step found there check the command
 * and add properties, then sends the request and converts the reply. A step returns null to carry
 * on; any other result becomes the command's outcome and nothing is sent. A firmware update is the
 * exception in that its step queries the library first, to add the other components of the same
 * device to the request.
 */
#include <iostream>

#include "CLI/KorvoSSDFeature.h"
#include "CLI/KorvoSSDRequestProperties.h"
#include "CLI/reply_converter/ReplyConverter.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/Strings.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/ObjectResult.h"
#include "vesk/interfaces/cli/cliframework/OutputText.h"
#include "vesk/interfaces/veski/interface/Job.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"
#include "vesk/interfaces/veski/interface/RequestVocabulary.h"

namespace cli::korvossd {

namespace {

namespace veski = vesk::interfaces::veski;
namespace requestFeatures = veski::requestFeatures;
namespace featureAccess = veski::vocabulary::featureAccess;
namespace attributes = vesk::core::attributes;
using vesk::core::Attribute;
using vesk::core::xml::XmlElement;
using vesk::core::xml::XmlElements;

// The refusal text in addLatencyProperties spells out this range as 0-3, so the two have to change
// together.
constexpr std::uint64_t highestLatencyType = 3;
// Fixed for error injection: the request carries this id whatever the command says.
constexpr std::uint32_t errorInjectionFeatureId = 0xC0;
// The reply of the first probe: the root, its output and the drive's attribute list.
constexpr std::uint8_t probeDepth = 3;
constexpr std::uint8_t directChildren = 2;
// Divides the part of a serial number that components share from the rest; see serialBase.
constexpr char serialBaseSeparator = '-';

constexpr char readsLog[] = "reads";
constexpr char writesLog[] = "writes";
constexpr char logListing[] = "list";
constexpr char statusProperty[] = "Status";
constexpr char selfTestRunningNotice[] =
    "Self-test is running in offline mode. Use 'show -selftest' to query status of the self-test.";
constexpr char firmwareUpdateProgress[] = "Checking for firmware update...";

bool sameText(const std::string& a, const std::string& b) { return vesk::core::equals(a, b, true); }

// A number as the library takes it: decimal digits or hexadecimal text, never empty.
bool isNumberText(const std::string& text) { return !text.empty() && vesk::core::isHexString(text); }

// Adds the property when the command gives it, after its value passed the check; otherwise error 8
// with the message followed by the property's name, or the message alone when it names it.
struct CheckedProperty {
  // A function instead of a ready definition, called when the entry is processed, so that a list
  // can be written with the bare names.
  Attribute (*definition)();
  // Null accepts whatever value was given.
  bool (*check)(const std::string&);
  // Read only after a failed check, so an entry without a check can leave it empty.
  const char* message;
  bool appendName;
};

// Works through the list in order and adds each value as soon as it passes, so the first bad value
// in list order is the one reported. Properties added before it stay in the request, which the
// caller then drops unsent.
Result addCheckedProperties(XmlObject& request, const ParsedCommand& command,
                            std::initializer_list<CheckedProperty> properties) {
  for (const CheckedProperty& property : properties) {
    const Attribute definition = property.definition();
    bool given = false;
    const std::string value = command.getPropertyValue(definition.getName(), &given);
    // Leaves before the check, which therefore never judges the value of a property that was not
    // given.
    if (!given) continue;
    if (property.check != nullptr && !property.check(value)) {
      return makeErrorResult(refusal::invalidValue,
                             std::string(property.message) + (property.appendName ? definition.getName() : ""));
    }
    veski::addRequestProperty(request, definition, value);
  }
  return nullptr;
}

// The target gates the whole step: without -latencystatistics a Type property is not even read.
// With "writes" and Type 2 the request gets false for the read commands property and the number 2
// for the type.
Result addLatencyProperties(XmlObject& request, const ParsedCommand& command) {
  bool given = false;
  const std::string log = command.getTargetValue("-latencystatistics", &given);
  if (!given) return nullptr;
  if (!sameText(log, readsLog) && !sameText(log, writesLog)) {
    return makeErrorResult(refusal::invalidValue, "Invalid latency log given. Supported values are 'reads' and 'writes'.");
  }
  // One boolean carries the choice: "reads" gives true and "writes" gives false. The check above
  // has already excluded other texts, which would otherwise count as writes.
  veski::addRequestProperty(request, attributes::LatencyStatisticsForReadCommands(),
                            vesk::core::boolToString(sameText(log, readsLog)));

  const Attribute type = attributes::Type_uint8();
  // The flag is reused and from here on tells whether Type was given.
  const std::string value = command.getPropertyValue(type.getName(), &given);
  if (!given) return nullptr;
  // The numeric test comes first, so the conversion sees only text that passed it. 3 is the last
  // value accepted and 4 is refused.
  if (!vesk::core::isNumeric(value) || vesk::core::stringToInt<std::uint64_t>(value) > highestLatencyType) {
    return makeErrorResult(refusal::invalidValue, "Must specify 0-3 for the given property: " + type.getName());
  }
  // Goes in as a number through the properties object, unlike the request properties, which are
  // passed as text.
  veski::addToPropertiesObject(request, Attribute(type, vesk::core::stringToInt<std::int64_t>(value)));
  return nullptr;
}

// The log the -nvmelog target names: the listing, an id (hexadecimal read as its number) or a name.
// True for the listing.
bool addLogSelection(XmlObject& request, const std::string& log) {
  if (sameText(log, logListing)) {
    veski::addRequestProperty(request, attributes::List(), vesk::core::boolToString(true));
    return true;
  }
  // Plain numbers are tested ahead of hexadecimal because digits such as "10" can be read either
  // way; they are sent as typed.
  if (vesk::core::isNumeric(log)) {
    veski::addRequestProperty(request, attributes::LogId(), log);
  } else if (isNumberText(log)) {
    // The library is given the number itself, so 0x10 is sent as 16.
    veski::addRequestProperty(request, attributes::LogId(),
                              vesk::core::toString(vesk::core::stringToInt<std::uint64_t>(log)));
  } else if (!log.empty()) {
    // Whatever is left counts as a name, so a name that also reads as hexadecimal has already been
    // taken as an id. An empty target adds neither id nor name.
    veski::addRequestProperty(request, attributes::LogName(), log);
  }
  return false;
}

Result addNVMeLogProperties(XmlObject& request, const ParsedCommand& command) {
  bool given = false;
  const std::string log = command.getTargetValue("-nvmelog", &given);
  // Without the target nothing is selected and the command does not count as a listing.
  const bool listing = given && addLogSelection(request, log);
  bool destination = false;
  const std::string file = command.getOptionValue(framework::DESTINATION_OPTION.name, &destination);
  // A dump needs a file to write to, except for the listing, which is exempt.
  if (command.verb == framework::VERB_DUMP && !destination && !listing) {
    return makeErrorResult(refusal::invalidValue, "Must specify -destination with dump command");
  }
  using vesk::core::isBoolean;
  using vesk::core::isNumeric;
  constexpr char integerMessage[] = "Must specify an integer for the given property: ";
  // The order of the entries decides which of several bad values is reported.
  if (Result error = addCheckedProperties(
          request, command,
          {{attributes::NamespaceSpecific, isBoolean, "Must specify true or false for the given property: ", true},
           {attributes::LogSpecificField, isNumeric, integerMessage, true},
           {attributes::RetainAsynchronousEvent, isBoolean, "Must specify a boolean for the given property: ", true},
           {attributes::NumDWORDs, isNumeric, integerMessage, true},
           {attributes::LogPageOffset, isNumeric, integerMessage, true}})) {
    return error;
  }
  // Added last, once the given properties have passed their checks.
  if (destination) veski::addRequestProperty(request, attributes::file(), file);
  return nullptr;
}

// The feature id of -getfeature or -setfeature.
Result addFeatureId(XmlObject& request, const ParsedCommand& command, const char* target) {
  const std::string id = command.getTargetValue(target);
  // isNumberText refuses empty text, so a target without a value ends here too. The id is sent as
  // typed, with no conversion from hexadecimal.
  if (!isNumberText(id)) return makeErrorResult(refusal::invalidValue, "Feature id must be a valid decimal or hex value.");
  veski::addRequestProperty(request, attributes::FeatureId(), id);
  return nullptr;
}

// The namespace is optional and is checked before the verb is looked at. The verb then selects
// what is added: show asks for a Get with a selector, set asks for a Set with the value
// properties.
Result addNVMeFeatureProperties(XmlObject& request, const ParsedCommand& command) {
  bool given = false;
  const std::string namespaceId = command.getTargetValue("-namespace", &given);
  if (given) {
    if (!isNumberText(namespaceId)) {
      return makeErrorResult(
          refusal::invalidValue,
          "Invalid value for -namespace target. The value must be a valid namespace ID or 0xFFFFFFFF.");
    }
    // Sent as typed, so 0xFFFFFFFF stays in its hexadecimal form.
    veski::addRequestProperty(request, attributes::NamespaceId(), namespaceId);
  }
  if (sameText(command.verb, framework::VERB_SHOW)) {
    veski::addRequestProperty(request, attributes::SetGetType(), featureAccess::Get);
    // A bad selector waits: a bad feature id is reported instead.
    Result pending = checkSelectValue(request, command);
    if (Result error = addFeatureId(request, command, "-getfeature")) return error;
    return pending;
  }
  // Verbs other than show and set add neither an access type nor a feature id.
  if (!sameText(command.verb, framework::VERB_SET)) return nullptr;
  veski::addRequestProperty(request, attributes::SetGetType(), featureAccess::Set);
  if (Result error = addFeatureId(request, command, "-setfeature")) return error;
  using vesk::core::isBoolean;
  using vesk::core::isHexString;
  // The DWORD values have to pass the hexadecimal test, while InputFile has no check and goes on
  // as typed. These messages name their property themselves, so the name is not appended.
  return addCheckedProperties(request, command,
                              {{attributes::DWORD11, isHexString, "DWORD11 must be a hexadecimal value.", false},
                               {attributes::DWORD12, isHexString, "DWORD12 must be a hexidecimal value.", false},
                               {attributes::DWORD13, isHexString, "DWORD13 must be a hexidecimal value.", false},
                               {attributes::Save, isBoolean, "Save must be true or false..", false},
                               {attributes::InputFile, nullptr, "", false}});
}

// Showing needs nothing beyond the fixed feature id and the access type. Setting needs exactly one
// source of entries, either the list typed on the command line or a file.
Result addErrorInjectionProperties(XmlObject& request, const ParsedCommand& command) {
  veski::addRequestProperty(request, attributes::FeatureId(), vesk::core::toString(errorInjectionFeatureId));
  if (sameText(command.verb, framework::VERB_SHOW)) {
    veski::addRequestProperty(request, attributes::SetGetType(), featureAccess::Get);
    return nullptr;
  }
  if (!sameText(command.verb, framework::VERB_SET)) return nullptr;
  veski::addRequestProperty(request, attributes::SetGetType(), featureAccess::Set);
  const Attribute entries = attributes::ErrorInjectionEntries();
  const Attribute file = attributes::ErrorInjectionEntryFile();
  bool entriesGiven = false;
  bool fileGiven = false;
  const std::string entryList = command.getPropertyValue(entries.getName(), &entriesGiven);
  const std::string fileName = command.getPropertyValue(file.getName(), &fileGiven);
  // Equal flags mean both or neither were given, and the same message answers both cases.
  if (entriesGiven == fileGiven) {
    return makeErrorResult(refusal::invalidValue,
                           "specify either -ErrorInjectionEntries or -ErrorInjectionEntryFile, not both.");
  }
  // A property can be given with no text, which the presence flags alone would let through.
  if (entriesGiven && entryList.empty()) {
    return makeErrorResult(refusal::invalidValue, "-ErrorInjectionEnties cannot be given an empty string.");
  }
  if (fileGiven && fileName.empty()) {
    return makeErrorResult(refusal::invalidValue, "-ErrorInjectionEntryFile cannot be given an empty string.");
  }
  // Exactly one of the two is given and non-empty by now, so a single flag can pick both the
  // definition and its value.
  veski::addRequestProperty(request, entriesGiven ? entries : file, entriesGiven ? entryList : fileName);
  return nullptr;
}

Result addSMBusProperties(XmlObject& request, const ParsedCommand& command) {
  addGivenProperties(request, command, {attributes::SMBusAddress(), attributes::SMBusSelector()});
  // Nothing is refused here; the result exists to fit the signature that withProperties expects.
  return nullptr;
}

// Refuses an empty recovery type and passes on other text unchecked. Without the target the
// request is left as it is.
Result addRecoveryProperties(XmlObject& request, const ParsedCommand& command) {
  bool given = false;
  const std::string type = command.getTargetValue("-assertrecovery", &given);
  if (!given) return nullptr;
  if (type.empty()) return makeErrorResult(refusal::invalidValue, "Must specify a recovery type.");
  veski::addRequestProperty(request, attributes::RecoveryType(), type);
  return nullptr;
}

// Every component of a multi-component drive is named before the confirmation.
Result prepareEveryComponentUpdate(const KorvoSSDFeature& feature, XmlObject& request, const ParsedCommand& command,
                                   bool force) {
  // A failed query ends the update here. Otherwise prepareFirmwareUpdate receives a request that
  // already names the added components.
  if (Result result = feature.convertMultiComponentDevice(request, command)) return result;
  return feature.prepareFirmwareUpdate(request, command, force);
}

// What one request feature name adds to its request; a result ends the command unsent. The
// progress text, when there is one, is written just before the request is sent.
using BranchStep = Result (*)(const KorvoSSDFeature& feature, XmlObject& request, const ParsedCommand& command,
                              bool force);

struct Branch {
  // Compared with the command's feature name by findBranch.
  const char* feature;
  BranchStep add;
  // Null for a feature that announces nothing.
  const char* progress;
};

// Fits a step that needs just the request and the command to the common BranchStep signature. The
// wrapped function is a template argument, so each use is a plain function whose address the table
// can hold.
template <Result (*add)(XmlObject&, const ParsedCommand&)>
Result withProperties(const KorvoSSDFeature&, XmlObject& request, const ParsedCommand& command, bool) {
  return add(request, command);
}

// Does the same for a const member function, called on the feature object that runs the command.
template <Result (KorvoSSDFeature::*prepare)(XmlObject&, const ParsedCommand&) const>
Result prepared(const KorvoSSDFeature& feature, XmlObject& request, const ParsedCommand& command, bool) {
  return (feature.*prepare)(request, command);
}

// Hands the force flag through as the third argument; what it changes is up to the member
// function.
template <Result (KorvoSSDFeature::*prepare)(XmlObject&, const ParsedCommand&, bool) const>
Result preparedUnlessForced(const KorvoSSDFeature& feature, XmlObject& request, const ParsedCommand& command,
                            bool force) {
  return (feature.*prepare)(request, command, force);
}

// Ties feature names to their steps. A feature that needs properties of its own gets a line here,
// with an adapter matching the signature of its function; a name that is not listed is sent
// without additions.
const Branch branches[] = {
    {requestFeatures::LatencyTracking, withProperties<addLatencyProperties>, nullptr},
    {requestFeatures::NVMeLog, withProperties<addNVMeLogProperties>, nullptr},
    {requestFeatures::NVMeFeatures, withProperties<addNVMeFeatureProperties>, nullptr},
    {requestFeatures::OCPErrorInjection, withProperties<addErrorInjectionProperties>, nullptr},
    {requestFeatures::SMBusAddress, withProperties<addSMBusProperties>, nullptr},
    {requestFeatures::AssertRecovery, withProperties<addRecoveryProperties>, nullptr},
    {requestFeatures::NVMeAdminCommand, prepared<&KorvoSSDFeature::prepareNVMeAdminCommand>, nullptr},
    {requestFeatures::DriveSelfTest, prepared<&KorvoSSDFeature::prepareDriveSelfTest>, nullptr},
    {requestFeatures::Trim, preparedUnlessForced<&KorvoSSDFeature::prepareTrim>, nullptr},
    {requestFeatures::FirmwareUpdate, prepareEveryComponentUpdate, firmwareUpdateProgress},
    {requestFeatures::FirmwareActivate, prepared<&KorvoSSDFeature::prepareFirmwareActivate>, nullptr},
    {requestFeatures::PSIDRevert, preparedUnlessForced<&KorvoSSDFeature::preparePsidRevert>, nullptr},
    {requestFeatures::ForceFlush, prepared<&KorvoSSDFeature::preparePerformanceBooster>, nullptr},
};

// Null means that the feature has no step, which is not an error. A pointer that is returned leads
// into the table and stays valid.
const Branch* findBranch(const std::string& featureName) {
  for (const Branch& branch : branches) {
    if (sameText(featureName, branch.feature)) return &branch;
  }
  return nullptr;
}

// The value of the one Property of that name among the element and the levels below it; false
// when there is none or more than one.
bool uniqueValue(const XmlElement& element, const std::string& name, std::uint8_t depth, std::string& value) {
  const XmlElements found = element.find(vesk::core::xml::XmlProperty::elementName, "name", name, depth);
  // A reply that holds two drives has two Index properties, and neither may be taken for the
  // selected one. The value is left untouched when this fails.
  if (found.size() != 1) return false;
  value = found.front()->getAttribute("value");
  return true;
}

// The value of the object's one direct Property of that name.
bool uniqueDirectValue(const XmlObject& object, const std::string& name, std::string& value) {
  // Counts to the end instead of stopping at the first match, so a duplicate is noticed. The value
  // may have been written even when the answer is false, so callers have to go by the answer.
  std::size_t count = 0;
  for (const auto& property : object.properties) {
    if (property->getAttribute("name") != name) continue;
    value = property->getAttribute("value");
    ++count;
  }
  return count == 1;
}

// Components of one device share the part of the serial number before its first "-". A serial
// number without one is a device of its own: only the very same serial number matches it.
std::string serialBase(const std::string& serial) { return serial.substr(0, serial.find(serialBaseSeparator)); }

bool isComponentOf(const std::string& serial, const std::string& selectedSerial) {
  // With "ABC" selected, "ABC-1" does not match, although both have the base "ABC".
  if (selectedSerial.find(serialBaseSeparator) == std::string::npos) return serial == selectedSerial;
  // With "ABC-1" selected, "ABC-2" matches through the shared base "ABC" and "XYZ-1" does not.
  return serialBase(serial) == serialBase(selectedSerial);
}

}  // namespace

// Looks for a child object with a Status property and puts a running notice in place of the whole
// result. A result of another type, or one without such a child, stays as it was.
void rewriteSelfTestStatus(Result& converted) {
  const auto* reply = dynamic_cast<const framework::ObjectResult*>(converted.get());
  if (reply == nullptr) return;
  std::unique_ptr<framework::ObjectResult> notice;
  for (auto child = reply->objectsBegin(); child != reply->objectsEnd(); ++child) {
    if (!(*child)->contains(statusProperty)) continue;
    auto running = std::make_unique<framework::ObjectResult>();
    running->insert(statusProperty, selfTestRunningNotice);
    notice = std::make_unique<framework::ObjectResult>();
    // The new object keeps the child's root, so the notice appears under the same heading with its
    // old properties gone.
    notice->insert((*child)->getRoot(), std::move(running));
  }
  // Waits until the loop is over, because the assignment destroys the object that the loop walks
  // through.
  if (notice) converted = std::move(notice);
}

// Controls the whole course of one feature command, from finding the drive to the converted reply.
Result KorvoSSDFeature::runFeatureCommand(const std::string& featureName, const ParsedCommand& command) const {
  std::string drive;
  if (Result error = findDeviceTarget(command, drive, anyDrivesRule())) return error;
  bool force = false;
  // Only the presence of the option counts; its value is not read.
  command.getOptionValue(framework::FORCE_OPTION.name, &force);
  std::unique_ptr<XmlObject> request = veski::buildJobRequest(featureName, veski::methods::Method, true, drive);

  const Branch* branch = findBranch(featureName);
  if (branch != nullptr) {
    // Runs before the sending, so whatever the step returns here, an error or another outcome,
    // leaves the drive without this request.
    if (Result result = branch->add(*this, *request, command, force)) return result;
    // Written to the error stream, which keeps it apart from the result on standard output.
    if (branch->progress != nullptr) std::cerr << branch->progress << std::endl;
  }

  std::string reply;
  if (Result error = sendRequest(*request, reply)) return error;
  Result converted = ReplyConverter::toResult(hiddenProperties, reply);
  // A failed self-test request keeps its own error, since only a successful reply is rewritten.
  if (sameText(featureName, requestFeatures::DriveSelfTest) && converted->getErrorCode() == 0) {
    rewriteSelfTestStatus(converted);
  }
  return converted;
}

// Asks the library twice: first about the selected drive, then for a listing of drives to find the
// others of the same device. A request that fails to send is an error and stops the update. A
// reply that does not identify a multi-component device, or a listing that cannot be read, adds
// nothing and lets the update continue with the drive already in the request.
Result KorvoSSDFeature::convertMultiComponentDevice(XmlObject& request, const ParsedCommand& command) const {
  bool source = false;
  command.getOptionValue(framework::SOURCE_OPTION_NAME, &source);
  // With -source nothing is queried and the request stays as it is.
  if (source) return nullptr;
  std::string drive;
  // The comparison below starts from a single drive, so the target is resolved again under this
  // rule although runFeatureCommand has already accepted it under another.
  if (Result error = findDeviceTarget(command, drive, oneDriveRule())) return error;

  std::unique_ptr<XmlObject> probe =
      veski::buildJobRequest(requestFeatures::KorvoSSD, veski::methods::GetProperties, true, drive);
  for (const Attribute& definition :
       {attributes::Index(), attributes::SerialNumber(), attributes::MultiComponentDevice()}) {
    // Definitions without a value: they tell the library which properties to return.
    veski::addToPropertiesObject(*probe, definition);
  }
  std::string reply;
  if (Result error = sendRequest(*probe, reply)) return error;
  const std::unique_ptr<XmlElement> selected = vesk::core::XmlConverter::toXml(reply);
  std::string multiComponent;
  std::string selectedIndex;
  std::string selectedSerial;
  // The null test has to come first because the later ones look into the parsed reply. Each value
  // must occur exactly once, and the device must report itself as multi-component, before its
  // index and serial number are used.
  if (!selected || !uniqueValue(*selected, attributes::MultiComponentDevice().getName(), probeDepth, multiComponent) ||
      multiComponent != vesk::core::boolToString(true) ||
      !uniqueValue(*selected, attributes::Index().getName(), probeDepth, selectedIndex) ||
      !uniqueValue(*selected, attributes::SerialNumber().getName(), probeDepth, selectedSerial) ||
      ReplyConverter::toResult(hiddenProperties, reply)->getCount() == 0) {
    return nullptr;
  }

  // Stays empty so that the second query names no particular drive.
  std::string everyDrive;
  probe = veski::buildJobRequest(requestFeatures::KorvoSSD, veski::methods::GetProperties, true, everyDrive);
  for (const Attribute& definition : {attributes::Index(), attributes::SerialNumber()}) {
    veski::addToPropertiesObject(*probe, definition);
  }
  std::string listing;
  if (Result error = sendRequest(*probe, listing)) return error;
  const std::unique_ptr<XmlElement> all = vesk::core::XmlConverter::toXml(listing);
  if (!all) return nullptr;
  // Exactly one output is expected; with none or several it is unclear which list to search, so no
  // component is added.
  const XmlElements outputs = all->find(XmlObject::elementName, "category", "Output", directChildren);
  if (outputs.size() != 1) return nullptr;
  for (const auto& element :
       outputs.front()->find(XmlObject::elementName, "category", "attributeList", directChildren)) {
    // The search returns generic elements, while uniqueDirectValue needs the properties of an
    // object.
    const auto* component = dynamic_cast<const XmlObject*>(element.get());
    std::string index;
    std::string serial;
    // The order matters: the index is filled before it is compared, and the serial number before
    // isComponentOf reads it. With index 0 and "ABC-1" selected, a listed index 1 with "ABC-2" is
    // added, index 0 is skipped as already selected, and index 2 with "XYZ-1" is skipped as
    // another device.
    if (component == nullptr || !uniqueDirectValue(*component, attributes::Index().getName(), index) ||
        index == selectedIndex || !uniqueDirectValue(*component, attributes::SerialNumber().getName(), serial) ||
        !isComponentOf(serial, selectedSerial)) {
      continue;
    }
    // The request gets the index just as the listing gave it; the escaped form below is for the
    // terminal, where a line break in a reply could otherwise alter the message.
    veski::addDeviceIdentifier(request, index, attributes::Index().getName());
    // The administrator confirms knowing every drive that will be changed.
    std::cerr << "Also updating drive " << framework::escapeText(index, framework::TextLayout::oneLine) << " ("
              << framework::escapeText(serial, framework::TextLayout::oneLine)
              << "), a component of the same multi-component device." << std::endl;
  }
  return nullptr;
}

}  // namespace cli::korvossd
