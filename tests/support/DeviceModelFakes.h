#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "vesk/core/AsyncEngine.h"
#include "vesk/core/AttributeMap.h"
#include "vesk/core/Command.h"
#include "vesk/core/CommandPath.h"
#include "vesk/core/CommandResult.h"
#include "vesk/core/Connection.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/Device.h"
#include "vesk/core/ProductIdentifier.h"
#include "vesk/core/ProtocolIdentifier.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/XmlObject.h"

namespace quillon::test {

// Live-object counters, so tests can see that copies are deep and nothing leaks or dies twice.
struct LiveCounts {
  static std::atomic<int>& commands() {
    static std::atomic<int> count{0};
    return count;
  }
  static std::atomic<int>& protocolResults() {
    static std::atomic<int> count{0};
    return count;
  }
  static std::atomic<int>& paths() {
    static std::atomic<int> count{0};
    return count;
  }
  static int all() { return commands() + protocolResults() + paths(); }
};

class FakeCommand : public vesk::core::Command {
 public:
  FakeCommand(const std::string& commandSet, const std::string& name, int opcode = 0)
      : Command(commandSet, name), opcode(opcode) {
    ++LiveCounts::commands();
  }
  FakeCommand(const FakeCommand& other) : Command(other), opcode(other.opcode), throwOnClone(other.throwOnClone) {
    ++LiveCounts::commands();
  }
  ~FakeCommand() override { --LiveCounts::commands(); }

  std::unique_ptr<vesk::core::Command> clone() const override {
    if (throwOnClone) throw vesk::core::KitStatus::requestIsOutOfBounds();
    return std::make_unique<FakeCommand>(*this);
  }
  std::string toString() const override { return getCommandSet() + " " + getName() + " " + std::to_string(opcode); }
  std::unique_ptr<vesk::core::xml::XmlElement> toXml() const override {
    auto object = std::make_unique<vesk::core::xml::XmlObject>();
    object->setAttribute("category", "command");
    object->setAttribute("name", getName());
    return object;
  }

  int opcode;
  bool throwOnClone = false;
};

class FakeProtocolResult : public vesk::core::ProtocolResult {
 public:
  explicit FakeProtocolResult(std::string text) : text(std::move(text)) { ++LiveCounts::protocolResults(); }
  FakeProtocolResult(const FakeProtocolResult& other) : ProtocolResult(other), text(other.text) {
    ++LiveCounts::protocolResults();
  }
  ~FakeProtocolResult() override { --LiveCounts::protocolResults(); }
  std::unique_ptr<vesk::core::ProtocolResult> clone() const override {
    return std::make_unique<FakeProtocolResult>(*this);
  }
  std::string toString() const override { return text; }
  std::unique_ptr<vesk::core::xml::XmlElement> toXml() const override {
    auto object = std::make_unique<vesk::core::xml::XmlObject>();
    object->setAttribute("category", "protocolResult");
    object->setAttribute("value", text);
    return object;
  }

  std::string text;
};

// A connection that remembers whether it is open and answers partition checks as told.
class FakeConnection : public vesk::core::Connection {
 public:
  explicit FakeConnection(vesk::core::Status partitions = vesk::core::KitStatus::deviceHasNoPartitions())
      : partitions(std::move(partitions)) {}
  vesk::core::Status open() override {
    opened = true;
    return vesk::core::Status();
  }
  vesk::core::Status close() override {
    opened = false;
    return vesk::core::Status();
  }
  bool isOpen() override { return opened; }
  vesk::core::Status checkPartitions() override { return partitions; }
  std::unique_ptr<vesk::core::Connection> clone() const override { return std::make_unique<FakeConnection>(*this); }

  std::atomic<bool> opened{false};
  vesk::core::Status partitions;

  FakeConnection(const FakeConnection& other) : Connection(other), opened(other.opened.load()), partitions(other.partitions) {}
};

// What a FakePath's send saw; shared by the path and its clones, and safe to update from many threads.
struct SendLog {
  std::atomic<int> sends{0};
  std::mutex mutex;
  vesk::core::AttributeMap attributes;
  vesk::core::Payload payload;
  std::string commandName;
};

// A path whose send answers with the given status and echoes the payload as its output.
class FakePath : public vesk::core::CommandPath {
 public:
  FakePath(const std::string& name, std::shared_ptr<vesk::core::Connection> connection = nullptr)
      : CommandPath(connection, name), log(std::make_shared<SendLog>()) {
    ++LiveCounts::paths();
  }
  FakePath(const FakePath& other)
      : CommandPath(other), log(other.log), answer(other.answer), deviceFits(other.deviceFits) {
    ++LiveCounts::paths();
  }
  ~FakePath() override { --LiveCounts::paths(); }

  std::unique_ptr<vesk::core::CommandPath> clone() const override { return std::make_unique<FakePath>(*this); }
  vesk::core::CommandResult send(const vesk::core::Command& command, const vesk::core::Payload& payload,
                                 const vesk::core::AttributeMap& attributes) override {
    {
      std::lock_guard<std::mutex> lock(log->mutex);
      log->attributes = attributes;
      log->payload = payload;
      log->commandName = command.getName();
    }
    ++log->sends;
    vesk::core::CommandResult result;
    result.setCommand(command);
    result.setStatus(answer);
    result.setInputPayload(payload);
    result.setOutputPayload(payload);
    return result;
  }
  bool checkDevice(const vesk::core::AttributeMap&) override { return deviceFits; }

  std::shared_ptr<SendLog> log;
  vesk::core::Status answer;
  bool deviceFits = true;
};

// An engine that does nothing with its commands but counts its stops into a counter that
// outlives it; clones count into the same one. It leaves stopping to its owner, so the count
// shows how often the owner stopped it.
class CountingEngine : public vesk::core::AsyncEngine {
 public:
  explicit CountingEngine(std::shared_ptr<std::atomic<int>> stops)
      : AsyncEngine(1, 1), stops(std::move(stops)) {}
  std::unique_ptr<vesk::core::AsyncEngine> clone() const override { return std::make_unique<CountingEngine>(stops); }

  std::shared_ptr<std::atomic<int>> stops;

 protected:
  void onThreadsStarting() override {}
  void onThreadsStopped() override { ++*stops; }
  void processCommand(std::int32_t, std::unique_ptr<vesk::core::AsyncEngineCommand>&) override {}
};

// What an identifier of the tests does: writes "<name>:<serial number of the device>", and
// ":indexed" when the device has an "Index", into a shared journal, and may set one attribute.
using Journal = std::shared_ptr<std::vector<std::string>>;

struct IdentifyRecorder {
  std::string name;
  Journal journal;
  std::shared_ptr<vesk::core::Attribute> sets;

  vesk::core::Status record(vesk::core::Device& device) const {
    journal->push_back(name + ":" +
                       vesk::core::attributeText(device.getAttributes(), vesk::core::attributes::SerialNumber()) +
                       (device.hasAttribute(vesk::core::attributes::Index()) ? ":indexed" : ""));
    if (sets) device.setAttribute(*sets);
    return vesk::core::KitStatus::requestIsOutOfBounds();  // ignored by the device
  }
};

class RecordingProtocolIdentifier : public vesk::core::ProtocolIdentifier {
 public:
  explicit RecordingProtocolIdentifier(IdentifyRecorder recorder) : recorder(std::move(recorder)) {}
  vesk::core::Status identify(vesk::core::Device& device) override { return recorder.record(device); }
  std::unique_ptr<vesk::core::ProtocolIdentifier> clone() const override {
    return std::make_unique<RecordingProtocolIdentifier>(*this);
  }
  IdentifyRecorder recorder;
};

class RecordingProductIdentifier : public vesk::core::ProductIdentifier {
 public:
  RecordingProductIdentifier(IdentifyRecorder recorder, std::uint8_t priority = defaultPriority)
      : ProductIdentifier(priority), recorder(std::move(recorder)) {}
  vesk::core::Status identify(vesk::core::Device& device) override { return recorder.record(device); }
  std::unique_ptr<vesk::core::ProductIdentifier> clone() const override {
    return std::make_unique<RecordingProductIdentifier>(*this);
  }
  IdentifyRecorder recorder;
};

// A device with a serial number, so journals and lookups can tell devices apart.
inline vesk::core::Device deviceWithSerial(const std::string& serial) {
  vesk::core::Device device;
  device.setAttribute(vesk::core::Attribute(vesk::core::attributes::SerialNumber(), serial));
  return device;
}

}  // namespace quillon::test
