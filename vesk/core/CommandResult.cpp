/*
 * Gives command results value semantics although their command, protocol result and path are
 * polymorphic. The copy constructor and the setters clone those parts, while both assignments and
 * the move constructor rest on the non-throwing swap. Copying a result therefore also clones its
 * path, which can be far more work than copying plain fields.
 */
#include "vesk/core/CommandResult.h"

#include <sstream>
#include <utility>

#include <boost/date_time/posix_time/posix_time_io.hpp>

#include "vesk/core/CommandPath.h"
#include "vesk/core/Strings.h"

namespace vesk::core {
namespace {

template <class Owned>
std::unique_ptr<Owned> cloneOrNull(const std::unique_ptr<Owned>& owned) {
  return owned ? owned->clone() : nullptr;
}

void appendPayload(std::string& text, const char* label, const Payload& payload) {
  text += label;
  text += " Payload (" + toString(payload.getSize()) + " bytes)\n";
  text += hexDump(payload, 16);
  text += "\n\n";
}

}  // namespace

// The start and end times begin as not_a_date_time and stay so until they are set.
CommandResult::CommandResult() : duration(0, 0, 0) {}

CommandResult::CommandResult(const CommandResult& other)
    : command(cloneOrNull(other.command)),
      status(other.status),
      inputPayload(other.inputPayload),
      outputPayload(other.outputPayload),
      protocolResult(cloneOrNull(other.protocolResult)),
      duration(other.duration),
      startTime(other.startTime),
      endTime(other.endTime),
      commandPath(cloneOrNull(other.commandPath)),
      quietToXml(other.quietToXml) {}

// Swapping with a fresh result leaves the source empty but usable, with no command, protocol
// result or path and a zero duration.
CommandResult::CommandResult(CommandResult&& other) noexcept : CommandResult() { swap(other); }

CommandResult& CommandResult::operator=(const CommandResult& other) {
  // Everything that can throw happens while this copy is built. After the swap it holds the old
  // parts and destroys them on return.
  CommandResult copy(other);
  swap(copy);
  return *this;
}

CommandResult& CommandResult::operator=(CommandResult&& other) noexcept {
  // The extra object makes r = std::move(r) keep its contents: they move into it and are swapped
  // back. It also destroys the old parts here instead of leaving them in the source.
  CommandResult taken(std::move(other));
  swap(taken);
  return *this;
}

// Defined here because deleting the path needs the complete CommandPath type, which the header
// only declares.
CommandResult::~CommandResult() = default;

// A new field must be added both here and in the copy constructor, or assignments and moves will
// lose it.
void CommandResult::swap(CommandResult& other) noexcept {
  using std::swap;
  swap(command, other.command);
  swap(status, other.status);
  swap(inputPayload, other.inputPayload);
  swap(outputPayload, other.outputPayload);
  swap(protocolResult, other.protocolResult);
  swap(duration, other.duration);
  swap(startTime, other.startTime);
  swap(endTime, other.endTime);
  swap(commandPath, other.commandPath);
  swap(quietToXml, other.quietToXml);
}

// The clone is made before the old command is released, so passing this result's own command
// works.
void CommandResult::setCommand(const Command& value) { command = value.clone(); }

void CommandResult::setProtocolResult(const ProtocolResult& value) { protocolResult = value.clone(); }

void CommandResult::setCommandPath(const CommandPath& value) { commandPath = value.clone(); }

std::string CommandResult::toString() const {
  std::string text;
  if (command) text += command->toString() + "\n";
  appendPayload(text, "Input", inputPayload);
  if (protocolResult) text += protocolResult->toString() + "\n";
  appendPayload(text, "Output", outputPayload);
  // The qualified name is needed because the member toString hides the free functions of that
  // name.
  text += "Status Code: " + vesk::core::toString(status.getCode()) + "\n";
  text += "Status Category: " + vesk::core::toString(status.getCategory()) + "\n";
  text += "Status Message: " + status.getMessage() + "\n";
  std::ostringstream durationText;
  // The stream operator comes from posix_time_io; a duration of one second prints as 00:00:01.
  durationText << duration;
  text += "Duration: " + durationText.str() + "\n";
  // A result recorded for an unsupported command set has no path.
  if (commandPath) {
    text += "Command Path Name: " + commandPath->getName() + "\n";
    text += "Command Path Timeout (seconds): " + vesk::core::toString(commandPath->getTimeoutSeconds()) + "\n";
  }
  return text;
}

}  // namespace vesk::core
