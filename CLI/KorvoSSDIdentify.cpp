/*
 * Turns the identify and controller list commands into one Identify request and converts the reply
 * for display. showIdentify finds the drive, then lets a helper choose the structure numbers and
 * namespace id to ask for. The helpers write into the request while they are still checking, and a
 * null result means carry on. A result that is not null ends the command before anything is sent,
 * so a half-filled request is simply dropped.
 */
#include "CLI/KorvoSSDFeature.h"
#include "CLI/reply_converter/ReplyConverter.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/veski/interface/Job.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"

namespace cli::korvossd {

namespace {

namespace veski = vesk::interfaces::veski;

constexpr char namespaceTarget[] = "-namespace";
constexpr char controllerTarget[] = "-nvmecontroller";
constexpr char uuidListTarget[] = "-uuidlist";
constexpr char descriptorsTarget[] = "-descriptors";
constexpr char allocatedNamespaces[] = "allocated";
constexpr char attachedNamespaces[] = "attached";
// Goes with the structures that are asked for without naming one namespace.
constexpr char noNamespace[] = "0";

// The NVMe Identify structures (CNS values).
constexpr char identifyNamespace[] = "0";
constexpr char identifyController[] = "1";
constexpr char activeNamespaceList[] = "2";
constexpr char namespaceDescriptors[] = "3";
constexpr char allocatedNamespaceList[] = "16";
constexpr char namespaceControllerList[] = "18";
constexpr char subsystemControllerList[] = "19";
constexpr char uuidList[] = "23";

constexpr char descriptorsWithControllerMessage[] = "-descriptors option incompatible with -nvmecontroller";
constexpr char conflictingTargetsMessage[] =
    "Conflicting targets provided. Please specify -nvmecontroller or -namespace, not both.";
constexpr char singleNamespaceMessage[] = "Must specify a single namespace to retrieve descriptors from.";
constexpr char invalidListNamespaceMessage[] =
    "Invalid value for -namespace target. The value must be a valid namespace ID.";
constexpr char invalidIdentifyNamespaceMessage[] =
    "Invalid value for -namespace target. The value must be a valid namespace ID or 0xFFFFFFFF.";

// A structure number and a namespace id are added as a pair, so a caller with no namespace to name
// passes noNamespace.
void addStructure(XmlObject& request, const char* structure, const std::string& namespaceId) {
  veski::addRequestProperty(request, vesk::core::attributes::ControllerNamespaceStructure(), structure);
  veski::addRequestProperty(request, vesk::core::attributes::NamespaceId(), namespaceId);
}

// Reads the presence flag and drops the value, which lets a target such as -uuidlist work as a
// plain switch.
bool given(const ParsedCommand& command, const char* target) {
  bool present = false;
  command.getTargetValue(target, &present);
  return present;
}

// The structures of one namespace, or the namespace lists.
Result addNamespaceStructures(XmlObject& request, const ParsedCommand& command) {
  const std::string value = command.getTargetValue(namespaceTarget);
  const bool descriptors = given(command, descriptorsTarget);
  if (vesk::core::equals(value, allocatedNamespaces, true)) {
    addStructure(request, allocatedNamespaceList, noNamespace);
  } else if (vesk::core::equals(value, attachedNamespaces, true)) {
    addStructure(request, activeNamespaceList, noNamespace);
  } else if (vesk::core::isNumeric(value) || vesk::core::isHexString(value)) {
    // With "-namespace 1 -descriptors" this adds structure 0 and namespace 1, and the next step
    // adds structure 3 under the same property without repeating the namespace id.
    addStructure(request, identifyNamespace, value);
    if (descriptors) {
      veski::addRequestProperty(request, vesk::core::attributes::ControllerNamespaceStructure(), namespaceDescriptors);
    }
    return nullptr;
  } else {
    // Sent without a namespace, the request would show another structure than the one asked for.
    return makeErrorResult(refusal::invalidValue, invalidIdentifyNamespaceMessage);
  }
  // Reached by the two list keywords alone. Descriptors belong to one namespace, so "-namespace
  // allocated -descriptors" is refused here although the list structure is already in the request.
  return descriptors ? makeErrorResult(refusal::invalidValue, singleNamespaceMessage) : nullptr;
}

Result addIdentifyStructures(XmlObject& request, const ParsedCommand& command) {
  // The controller target is settled first. When -descriptors and -namespace both accompany it,
  // the -descriptors conflict is the one reported.
  if (given(command, controllerTarget)) {
    addStructure(request, identifyController, noNamespace);
    if (given(command, descriptorsTarget)) return makeErrorResult(refusal::invalidValue, descriptorsWithControllerMessage);
    if (given(command, namespaceTarget)) return makeErrorResult(refusal::invalidValue, conflictingTargetsMessage);
    return nullptr;
  }
  // With neither target the request goes out without a structure number.
  if (!given(command, namespaceTarget)) return nullptr;
  return addNamespaceStructures(request, command);
}

// Without -namespace this asks for structure 19 with namespace 0; with "-namespace 2" it asks for
// structure 18 with namespace 2.
Result addControllerList(XmlObject& request, const ParsedCommand& command) {
  bool present = false;
  const std::string value = command.getTargetValue(namespaceTarget, &present);
  if (!present) {
    addStructure(request, subsystemControllerList, noNamespace);
    return nullptr;
  }
  // Narrower than addNamespaceStructures, which also accepts what isHexString accepts.
  if (!vesk::core::isNumeric(value)) return makeErrorResult(refusal::invalidValue, invalidListNamespaceMessage);
  addStructure(request, namespaceControllerList, value);
  return nullptr;
}

}  // namespace

Result KorvoSSDFeature::showIdentify(bool controllerList, const ParsedCommand& command) const {
  std::string drive;
  if (Result error = findDeviceTarget(command, drive, anyDrivesRule())) return error;
  const std::unique_ptr<XmlObject> request =
      veski::buildJobRequest(veski::requestFeatures::Identify, veski::methods::Method, true, drive);
  // The UUID list comes before both other paths: when it is asked for, the remaining targets are
  // neither read nor checked.
  if (given(command, uuidListTarget)) {
    addStructure(*request, uuidList, noNamespace);
  } else if (Result error = controllerList ? addControllerList(*request, command)
                                           : addIdentifyStructures(*request, command)) {
    return error;
  }
  std::string reply;
  if (Result error = sendRequest(*request, reply)) return error;
  return ReplyConverter::toResult(hiddenProperties, reply);
}

}  // namespace cli::korvossd
