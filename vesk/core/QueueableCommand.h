#pragma once

#include <cstdint>
#include <string>

#include "vesk/core/Command.h"
#include "vesk/core/Payload.h"

namespace vesk::core {

struct QueueSettings;

// Completion call-back of a queued command. The record lives only until the call-back returns.
using QueueCallback = void (*)(QueueSettings* settings);

// What a queued command carries for its completion: the caller's call-back and context, and the
// fields that completion fills in. Copies share the bytes of data.
struct QueueSettings {
  std::uint64_t context = 0;
  QueueCallback callback = nullptr;
  std::uint32_t statusCode = 0;
  Payload data;
  std::int32_t userValue1 = 0;
  std::int32_t userValue2 = 0;
  double duration = 0.0;
  std::int32_t userValue3 = 0;
};

// A command that the asynchronous engine can queue. Concrete commands make clone() carry the
// queue settings, since completion reports through the clone the engine holds.
class QueueableCommand : public Command {
 public:
  QueueableCommand(const std::string& commandSet, const std::string& name);
  ~QueueableCommand() override = default;

  const QueueSettings& getQueueSettings() const { return queueSettings; }
  QueueSettings& getQueueSettings() { return queueSettings; }
  void setQueueSettings(const QueueSettings& settings) { queueSettings = settings; }

  using Command::copy;
  // Takes over the queue settings, then the base fields.
  virtual void copy(const QueueableCommand& other);

 protected:
  QueueableCommand(const QueueableCommand&) = default;
  QueueableCommand& operator=(const QueueableCommand&) = default;

 private:
  QueueSettings queueSettings;
};

}  // namespace vesk::core
