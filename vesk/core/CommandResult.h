#pragma once

#include <memory>
#include <string>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "vesk/core/Command.h"
#include "vesk/core/Payload.h"
#include "vesk/core/Status.h"

namespace vesk::core {

class CommandPath;

// The record of one sent command. A value with deep copies: the command, protocol result and
// command path are clones owned by the result; only the payload bytes are shared between copies.
class CommandResult {
 public:
  CommandResult();
  CommandResult(const CommandResult& other);
  CommandResult(CommandResult&& other) noexcept;
  // All or nothing: a clone that throws leaves this result as it was; r = r keeps everything.
  CommandResult& operator=(const CommandResult& other);
  CommandResult& operator=(CommandResult&& other) noexcept;
  ~CommandResult();

  void swap(CommandResult& other) noexcept;

  void setCommand(const Command& value);
  void setStatus(const Status& value) { status = value; }
  void setInputPayload(const Payload& value) { inputPayload = value; }
  void setOutputPayload(const Payload& value) { outputPayload = value; }
  void setProtocolResult(const ProtocolResult& value);
  void setDuration(const boost::posix_time::time_duration& value) { duration = value; }
  void setStartTime(const boost::posix_time::ptime& value) { startTime = value; }
  void setEndTime(const boost::posix_time::ptime& value) { endTime = value; }
  void setCommandPath(const CommandPath& value);
  void setQuietToXml(bool value) { quietToXml = value; }

  std::unique_ptr<Command>& getCommand() { return command; }
  const std::unique_ptr<Command>& getCommand() const { return command; }
  std::unique_ptr<ProtocolResult>& getProtocolResult() { return protocolResult; }
  const std::unique_ptr<ProtocolResult>& getProtocolResult() const { return protocolResult; }
  std::unique_ptr<CommandPath>& getCommandPath() { return commandPath; }
  const std::unique_ptr<CommandPath>& getCommandPath() const { return commandPath; }
  Status& getStatus() { return status; }
  const Status& getStatus() const { return status; }
  Payload& getInputPayload() { return inputPayload; }
  const Payload& getInputPayload() const { return inputPayload; }
  Payload& getOutputPayload() { return outputPayload; }
  const Payload& getOutputPayload() const { return outputPayload; }
  boost::posix_time::time_duration& getDuration() { return duration; }
  const boost::posix_time::time_duration& getDuration() const { return duration; }
  boost::posix_time::ptime getStartTime() const { return startTime; }
  boost::posix_time::ptime getEndTime() const { return endTime; }
  bool isQuietToXml() const { return quietToXml; }

  // The command, both payloads with their hex dumps, the protocol result, the status, the
  // duration and, when the result has one, the command path's name and time-out.
  std::string toString() const;

 private:
  std::unique_ptr<Command> command;
  Status status;
  Payload inputPayload;
  Payload outputPayload;
  std::unique_ptr<ProtocolResult> protocolResult;
  boost::posix_time::time_duration duration;
  boost::posix_time::ptime startTime;
  boost::posix_time::ptime endTime;
  std::unique_ptr<CommandPath> commandPath;
  bool quietToXml = false;
};

}  // namespace vesk::core
