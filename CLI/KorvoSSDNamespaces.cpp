/*
 * Runs one namespace operation on a drive: it finds the drive, asks before a delete, builds a job
 * request, fills it from the command, sends it and converts the reply. A refusal in any step
 * before the sending comes back as a non-null Result, which ends the run with nothing sent. The
 * request belongs to this one call, so a half-filled one is dropped along with the refusal.
 */
#include "CLI/KorvoSSDFeature.h"
#include "CLI/KorvoSSDRequestProperties.h"
#include "CLI/reply_converter/ReplyConverter.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/ConfirmationPrompt.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/veski/interface/Job.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"
#include "vesk/interfaces/veski/interface/RequestVocabulary.h"

namespace cli::korvossd {

namespace {

namespace veski = vesk::interfaces::veski;
namespace attributes = vesk::core::attributes;

constexpr char namespaceTarget[] = "-namespace";
constexpr char controllerTarget[] = "-nvmecontroller";
constexpr char deleteBanner[] = "WARNING! You have selected to delete the namespace!";
constexpr char deleteQuestion[] = "Proceed with the delete?";
constexpr char invalidControllerMessage[] = "Invalid value for -nvmecontroller target. The value must be an integer.";
constexpr char privateNamespace[] = "0";  // MultiPathIoCapabilities when not given

// Adds NamespaceId and NVMeControllerID from their targets; the error of a controller id that is
// not a decimal number, or null.
Result addTargetProperties(XmlObject& request, const ParsedCommand& command) {
  bool given = false;
  const std::string namespaceId = command.getTargetValue(namespaceTarget, &given);
  // Create names no namespace: the library chooses the id, and is sent an empty one.
  if (given) veski::addRequestProperty(request, attributes::NamespaceId(), namespaceId);
  // The flag is reused, so the test below relies on this call writing it for an absent target too,
  // not just for a present one.
  const std::string controller = command.getTargetValue(controllerTarget, &given);
  if (!given) return nullptr;
  // NamespaceId may already be in the request when this refuses; manageNamespace then returns
  // without sending it. A controller typed as 1 goes on as that text, while c1 ends here.
  if (!vesk::core::isNumeric(controller)) return makeErrorResult(refusal::invalidValue, invalidControllerMessage);
  veski::addRequestProperty(request, attributes::NVMeControllerID(), controller);
  return nullptr;
}

}  // namespace

Result KorvoSSDFeature::manageNamespace(const std::string& operation, const ParsedCommand& command) const {
  bool force = false;
  command.getOptionValue(framework::FORCE_OPTION.name, &force);
  std::string drive;
  // The drive is settled before the prompt, so nobody is asked to confirm a delete whose target
  // was refused.
  if (Result error = findDeviceTarget(command, drive, oneDriveRule())) return error;
  if (operation == veski::vocabulary::namespaceOperations::Delete && !force) {
    if (Result cancelled = framework::ConfirmationPrompt(deleteBanner, deleteQuestion, true).ask()) return cancelled;
  }

  std::unique_ptr<XmlObject> request =
      veski::buildJobRequest(veski::requestFeatures::NamespaceManagement, veski::methods::Method, true, drive);
  veski::addRequestProperty(*request, attributes::Action(), operation);
  addGivenProperties(*request, command,
                     {attributes::Size(), attributes::Capacity_uint64(), attributes::LBAFormat_uint8(),
                      attributes::ProtectionInformation_uint8()});
  const vesk::core::Attribute multiPath = attributes::MultiPathIoCapabilities();
  bool given = false;
  const std::string multiPathValue = command.getPropertyValue(multiPath.getName(), &given);
  // This property goes out for every operation, not just for a create. A delete with -namespace 2
  // and no other values thus carries the operation as Action, 0 here and 2 as NamespaceId.
  veski::addRequestProperty(*request, multiPath, given ? multiPathValue : privateNamespace);
  if (Result error = addTargetProperties(*request, command)) return error;

  std::string reply;
  if (Result failure = sendRequest(*request, reply)) return failure;
  return ReplyConverter::toResult(hiddenProperties, reply);
}

}  // namespace cli::korvossd
