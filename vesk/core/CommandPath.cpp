/*
 * Carries what concrete command paths have in common: a shared connection, a time-out and an
 * engine owned by one path alone. Connection calls are forwarded, or answered with a status of
 * their own when there is no connection. Since copies share the connection, closing it through one
 * path closes it for the others.
 */
#include "vesk/core/CommandPath.h"

#include <utility>

#include "vesk/core/KitStatus.h"

namespace vesk::core {

CommandPath::CommandPath(const std::shared_ptr<Connection>& connection, const std::string& name)
    : connection(connection), name(name) {}

CommandPath::CommandPath(const CommandPath& other)
    : connection(other.connection),
      name(other.name),
      asyncEngine(other.asyncEngine ? other.asyncEngine->clone() : nullptr),
      timeout(other.timeout) {}

CommandPath::~CommandPath() { replaceEngine(nullptr); }

void CommandPath::replaceEngine(std::unique_ptr<AsyncEngine> engine) {
  if (asyncEngine) asyncEngine->stopThreads();
  asyncEngine = std::move(engine);
}

// 1500000000 ns give 1 + 1 = 2 seconds, and exactly 5000000000 ns give 5. Testing the remainder
// avoids an addition to the time-out that could overflow.
std::uint64_t CommandPath::getTimeoutSeconds() const {
  // Whole-number arithmetic rounds up exactly for every time-out, where a double would not.
  return timeout / nanosecondsPerSecond + (timeout % nanosecondsPerSecond != 0 ? 1 : 0);
}

Status CommandPath::openConnection() {
  if (!connection) return KitStatus::thereWasNoConnectionToOpen();
  return connection->open();
}

Status CommandPath::closeConnection() {
  if (!connection) return KitStatus::thereWasNoConnectionToClose();
  return connection->close();
}

bool CommandPath::isConnectionOpen() { return connection && connection->isOpen(); }

Status CommandPath::checkPartitions() {
  if (!connection) return KitStatus::deviceHasNoPartitions();
  return connection->checkPartitions();
}

// When the other path has no engine, this one keeps its own.
void CommandPath::copy(const CommandPath& other) {
  if (&other == this) return;
  name = other.getName();
  timeout = other.getTimeout();
  connection = other.connection;
  // The old engine is stopped only once its replacement exists.
  if (other.asyncEngine) replaceEngine(other.asyncEngine->clone());
}

}  // namespace vesk::core
