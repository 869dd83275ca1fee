/*
 * Starts a command with default queue settings and copies those settings together with the Command
 * fields.
 */
#include "vesk/core/QueueableCommand.h"

namespace vesk::core {

QueueableCommand::QueueableCommand(const std::string& commandSet, const std::string& name)
    : Command(commandSet, name), queueSettings() {}

void QueueableCommand::copy(const QueueableCommand& other) {
  queueSettings = other.queueSettings;
  Command::copy(other);
}

}  // namespace vesk::core
