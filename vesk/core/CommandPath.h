#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vesk/core/AsyncEngine.h"
#include "vesk/core/AttributeMap.h"
#include "vesk/core/Command.h"
#include "vesk/core/CommandResult.h"
#include "vesk/core/Connection.h"
#include "vesk/core/Payload.h"
#include "vesk/core/Status.h"

namespace vesk::core {

// One route by which a device's commands reach it: a connection shared with every copy of the
// path, a time-out, and optionally an engine that runs the commands on worker threads. Concrete
// paths say how a command is sent and which devices they can serve.
class CommandPath {
 public:
  static constexpr std::uint64_t nanosecondsPerSecond = 1000000000ULL;
  static constexpr std::uint64_t defaultTimeout = 5 * nanosecondsPerSecond;

  CommandPath(const std::shared_ptr<Connection>& connection, const std::string& name);
  // Stops the engine's threads, which completes what it still holds, before deleting it.
  virtual ~CommandPath();

  virtual std::string getName() const { return name; }
  virtual void setTimeout(std::uint32_t seconds) { timeout = seconds * nanosecondsPerSecond; }
  virtual void setTimeout(std::uint64_t nanoseconds) { timeout = nanoseconds; }
  virtual Status closeConnection();
  virtual Status close() { return closeConnection(); }
  virtual std::unique_ptr<CommandPath> clone() const = 0;
  virtual CommandResult send(const Command& command, const Payload& payload, const AttributeMap& attributes) = 0;
  virtual bool checkDevice(const AttributeMap& attributes) = 0;
  // Takes over the name, the time-out and a share of the connection, and a clone of the other's
  // engine when it has one (this path's own engine is then stopped and deleted).
  virtual void copy(const CommandPath& other);

  std::uint64_t getTimeout() const { return timeout; }
  // Whole seconds, rounded up.
  std::uint64_t getTimeoutSeconds() const;
  std::shared_ptr<Connection>& getConnection() { return connection; }
  const std::shared_ptr<Connection>& getConnection() const { return connection; }
  std::unique_ptr<AsyncEngine>& getAsyncEngine() { return asyncEngine; }
  const std::unique_ptr<AsyncEngine>& getAsyncEngine() const { return asyncEngine; }

  Status openConnection();
  bool isConnectionOpen();
  Status checkPartitions();

 protected:
  // For a concrete path's clone: the base fields of other, with a clone of its engine.
  CommandPath(const CommandPath& other);
  CommandPath& operator=(const CommandPath&) = delete;

 private:
  void replaceEngine(std::unique_ptr<AsyncEngine> engine);

  std::shared_ptr<Connection> connection;
  std::string name;
  std::unique_ptr<AsyncEngine> asyncEngine;
  std::uint64_t timeout = defaultTimeout;
};

}  // namespace vesk::core
