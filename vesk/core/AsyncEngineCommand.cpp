/*
 * Keeps its own clone of a command together with the outcome of running it, and reports that
 * outcome through the clone's queue settings.
 */
#include "vesk/core/AsyncEngineCommand.h"

#include "vesk/core/Logging.h"
#include "vesk/core/QueueableCommand.h"

namespace vesk::core {

AsyncEngineCommand::AsyncEngineCommand(std::uint64_t tag, const Command& command, const Payload& payload,
                                       std::uint64_t context)
    : context(context), tag(tag), command(command.clone()), payload(payload) {}

void AsyncEngineCommand::complete() {
  // The cast of a null pointer is null too, so a missing command and one that cannot be queued
  // share the branch below.
  auto* queueable = dynamic_cast<QueueableCommand*>(command.get());
  if (queueable == nullptr) {
    VESK_LOG(Severity::error, command ? "Command " + command->getName() + " cannot be queued; no completion"
                                      : std::string("No command to complete"));
    return;
  }
  QueueSettings& settings = queueable->getQueueSettings();
  if (settings.callback == nullptr) return;
  settings.data = payload;
  settings.statusCode = static_cast<std::uint32_t>(status.getCode());
  settings.duration = duration;
  settings.callback(&settings);
}

}  // namespace vesk::core
