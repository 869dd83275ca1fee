#pragma once

#include <cstdint>
#include <memory>

#include "vesk/core/Command.h"
#include "vesk/core/Payload.h"
#include "vesk/core/Status.h"

namespace vesk::core {

// The unit the asynchronous engine queues: a clone of the caller's command with the payload,
// status and duration that processing records, handed on to the command's call-back by complete().
class AsyncEngineCommand {
 public:
  AsyncEngineCommand(std::uint64_t tag, const Command& command, const Payload& payload, std::uint64_t context);
  virtual ~AsyncEngineCommand() = default;
  AsyncEngineCommand(const AsyncEngineCommand&) = delete;
  AsyncEngineCommand& operator=(const AsyncEngineCommand&) = delete;

  std::uint64_t getContext() const { return context; }
  std::uint64_t getTag() const { return tag; }
  std::unique_ptr<Command>& getCommand() { return command; }
  const std::unique_ptr<Command>& getCommand() const { return command; }
  Payload& getPayload() { return payload; }
  void setPayload(const Payload& value) { payload = value; }
  double getDuration() const { return duration; }
  void setDuration(double value) { duration = value; }
  Status& getStatus() { return status; }
  const Status& getStatus() const { return status; }

  // Fills the held command's queue settings with the payload, status code and duration and calls
  // its call-back. A held command that is missing or cannot be queued is skipped with an error
  // record; a null call-back leaves the settings unchanged.
  void complete();

 private:
  std::uint64_t context;
  std::uint64_t tag;
  std::unique_ptr<Command> command;
  Payload payload;
  double duration = 0.0;
  Status status;
};

}  // namespace vesk::core
