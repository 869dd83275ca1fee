/*
 * Requests a log from the library and has the payload of the reply written to files. dumpLog fills
 * the request in steps, and the first failing check ends the command unsent, apart from one error
 * that is held back until the others have passed. For the persistent event log, addEventLogAction
 * also decides whether anything is to be written once the reply is in.
 */
#include <utility>

#include "CLI/KorvoSSDFeature.h"
#include "CLI/KorvoSSDRequestProperties.h"
#include "CLI/reply_converter/ReplyConverter.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/veski/interface/Job.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"
#include "vesk/interfaces/veski/interface/RequestVocabulary.h"

namespace cli::korvossd {

namespace {

namespace veski = vesk::interfaces::veski;
namespace actions = veski::vocabulary::eventLogActions;

constexpr char persistentEventLogTarget[] = "-persistenteventlog";
constexpr char destinationWithoutDriveMessage[] = "-destination can only be used when one -korvossd is selected.";
constexpr char invalidActionMessage[] = "Invalid persistent event log action given ";

// The persistent event log's action from the target's value: "read" asks for a new context
// unless NewContext is absent or exactly "false". Null when the action is known; a release
// writes no files.
Result addEventLogAction(XmlObject& request, const ParsedCommand& command, const std::string& action,
                         bool& writeFiles) {
  std::string sent;
  if (vesk::core::equals(action, actions::Read, true)) {
    bool newContextGiven = false;
    const std::string newContext =
        command.getPropertyValue(vesk::core::attributes::NewContext().getName(), &newContextGiven);
    // An action "read" with NewContext given as "true" sends NewContext; without that property it
    // sends Read.
    sent = newContextGiven && newContext != framework::FALSE_VALUE ? actions::NewContext : actions::Read;
  } else if (vesk::core::equals(action, actions::Release, true)) {
    sent = actions::Release;
    // Carried back to dumpLog, which then ends after a successful send instead of writing a
    // payload.
    writeFiles = false;
  } else {
    return makeErrorResult(refusal::invalidValue, invalidActionMessage + action);
  }
  // The vocabulary's own spelling is sent, not the text the administrator typed.
  veski::addRequestProperty(request, vesk::core::attributes::Action(), sent);
  return nullptr;
}

}  // namespace

Result KorvoSSDFeature::dumpLog(const std::string& featureName, const ParsedCommand& command) const {
  std::string drive;
  if (Result error = findDeviceTarget(command, drive, anyDrivesRule())) return error;
  std::unique_ptr<XmlObject> request = veski::buildJobRequest(featureName, veski::methods::Method, true, drive);
  addDataArea(*request, command);
  // A bad HostInitiated is reported only when no later check fails.
  const char* byDefault = framework::TRUE_VALUE.c_str();
  Result recorded = addTrueOrFalse(*request, command, vesk::core::attributes::HostInitiated(), byDefault);
  if (Result error = addTrueOrFalse(*request, command, vesk::core::attributes::RetainAsynchronousEvent(), byDefault)) {
    return error;
  }
  std::string destination = command.getOptionValue(framework::DESTINATION_OPTION.name);
  // The drive can still be empty after a successful findDeviceTarget. A destination is refused in
  // that case, before the event log action is looked at.
  if (!destination.empty() && drive.empty()) return makeErrorResult(refusal::invalidValue, destinationWithoutDriveMessage);

  bool writeFiles = true;
  bool eventLog = false;
  // The flag separates a dump of another log from an event log dump whose action is empty: the
  // first skips the action, the second is refused as an unknown action.
  const std::string action = command.getTargetValue(persistentEventLogTarget, &eventLog);
  if (eventLog) {
    if (Result error = addEventLogAction(*request, command, action, writeFiles)) return error;
  }
  if (recorded) return recorded;

  std::string reply;
  if (Result error = sendRequest(*request, reply)) return error;
  // The request has succeeded by now, so null reports no error and leaves nothing to show.
  if (!writeFiles) return nullptr;
  return ReplyConverter::writePayloadData(hiddenProperties, std::move(reply), destination);
}

}  // namespace cli::korvossd
