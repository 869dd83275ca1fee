// Builds a device manager with two finders, sends 1,000 commands through a path whose engine
// runs them on worker threads, and prints the device list and the command history as XML.
// Exits with 1 when what it sees is not what it sent.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "vesk/core/AsyncEngine.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/CommandPath.h"
#include "vesk/core/DeviceManager.h"
#include "vesk/core/Logging.h"
#include "vesk/core/QueueableCommand.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/core/XmlList.h"
#include "vesk/core/XmlObject.h"

namespace {

using namespace vesk::core;

// Gives the abstract command base the clone, text and XML forms it needs. The text joins set and
// name, so the command main() sends reads "NVMe Read".
class WalkCommand : public QueueableCommand {
 public:
  WalkCommand(const std::string& commandSet, const std::string& name) : QueueableCommand(commandSet, name) {}
  std::unique_ptr<Command> clone() const override { return std::make_unique<WalkCommand>(*this); }
  std::string toString() const override { return getCommandSet() + " " + getName(); }
  std::unique_ptr<xml::XmlElement> toXml() const override {
    auto object = std::make_unique<xml::XmlObject>();
    object->setAttribute(XmlVocabulary::category, "command");
    object->setAttribute(XmlVocabulary::name, getName());
    return object;
  }
};

// Returns each command's payload with its first byte inverted.
class EchoEngine : public AsyncEngine {
 public:
  // Two sender threads and one callback thread.
  EchoEngine() : AsyncEngine(2, 1) {}
  // Threads must stop here, while processCommand is still this class's override; once the base
  // destructor runs, a worker could no longer reach it.
  ~EchoEngine() override { stopThreads(); }
  std::unique_ptr<AsyncEngine> clone() const override { return std::make_unique<EchoEngine>(); }

 protected:
  void onThreadsStarting() override {}
  void onThreadsStopped() override {}
  void processCommand(std::int32_t, std::unique_ptr<AsyncEngineCommand>& command) override {
    // The answer gets its own buffer. Payload copies can share bytes, and inverting in place could
    // change the input that send() later stores in the result.
    Payload answer(command->getPayload().getSize());
    answer.copyFrom(command->getPayload());
    // An empty payload has no first byte to touch. A first byte of 0x05 comes back as 0xFA, which
    // main() checks as the complement of what it sent.
    if (answer.getSize() != 0) *answer.getData() ^= 0xFF;
    command->setPayload(answer);
    // Held in seconds; send() scales it by 1e6 to get microseconds.
    command->setDuration(0.000250);
  }
};

// Meeting point between a waiting send() and the engine's callback. The mutex guards the other
// fields, and done tells the waiter that the rest has been filled in.
struct Completion {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  std::uint32_t code = 0;
  Payload data;
  double duration = 0.0;
};

// Runs as the queued command's callback. It turns the context number back into the record's
// address, so that record must still exist when the engine gets here.
void complete(QueueSettings* settings) {
  auto* completion = reinterpret_cast<Completion*>(static_cast<std::uintptr_t>(settings->context));
  // Notified under the lock: the sender destroys the record as soon as it sees it done.
  std::lock_guard<std::mutex> lock(completion->mutex);
  completion->code = settings->statusCode;
  completion->data = settings->data;
  completion->duration = settings->duration;
  completion->done = true;
  completion->changed.notify_all();
}

// Sends through its engine and waits for the completion.
class EnginePath : public CommandPath {
 public:
  // The accessor's result is assignable, which is how the path comes to own its engine.
  explicit EnginePath(const std::string& name) : CommandPath(nullptr, name) {
    getAsyncEngine() = std::make_unique<EchoEngine>();
  }
  // Written out because the atomic counter cannot be copied; a copied path numbers its tags from 0
  // again.
  EnginePath(const EnginePath& other) : CommandPath(other) {}
  std::unique_ptr<CommandPath> clone() const override { return std::make_unique<EnginePath>(*this); }
  bool checkDevice(const AttributeMap&) override { return true; }

  // Makes the asynchronous engine look like a blocking call: queue one command, sleep until
  // complete() has filled the record, then build the result from it.
  CommandResult send(const Command& command, const Payload& payload, const AttributeMap&) override {
    Completion completion;
    // The argument is known only as a Command, while queue settings belong to a QueueableCommand,
    // so set and name move into a new one.
    WalkCommand queued(command.getCommandSet(), command.getName());
    QueueSettings settings;
    // The record is a local variable whose address travels as a number. That holds only because
    // this function does not return before the callback has finished with it.
    settings.context = reinterpret_cast<std::uintptr_t>(&completion);
    settings.callback = complete;
    queued.setQueueSettings(settings);
    getAsyncEngine()->add(std::make_unique<AsyncEngineCommand>(nextTag++, queued, payload, 0));
    std::unique_lock<std::mutex> lock(completion.mutex);
    // The callback may run before this wait begins. done is then already true and the wait returns
    // at once; the predicate also covers spurious wake-ups.
    completion.changed.wait(lock, [&] { return completion.done; });

    CommandResult result;
    result.setCommand(command);
    // Code 0 borrows the message of a default Status; any other code gets one fixed text.
    result.setStatus(Status(StatusCategory::kit, static_cast<std::int32_t>(completion.code),
                            completion.code == 0 ? Status().getMessage() : "Command failed."));
    result.setInputPayload(payload);
    result.setOutputPayload(completion.data);
    result.setDuration(boost::posix_time::microseconds(static_cast<std::int64_t>(completion.duration * 1e6)));
    return result;
  }

 private:
  // Atomic, so concurrent sends on one path still draw distinct tags.
  std::atomic<std::uint64_t> nextTag{0};
};

Device makeDevice(const std::string& path, const std::string& serial) {
  Device device;
  device.setAttribute(Attribute(attributes::DevicePath(), path));
  device.setAttribute(Attribute(attributes::SerialNumber(), serial));
  device.setAttribute(Attribute(attributes::MaximumLBA(), 999ULL));
  return device;
}

// Reports two drives. Only the first gets a command path, a command set and a history, so it is
// the one main() can send to; the second carries attributes alone.
class DirectFinder : public DeviceFinder {
 public:
  DirectFinder() : DeviceFinder("direct") {}
  std::unique_ptr<DeviceFinder> clone() const override { return std::make_unique<DirectFinder>(*this); }
  void find(FoundDevices& devices) override {
    auto device = std::make_unique<Device>(makeDevice("/dev/nvme0", "S1"));
    device->addCommandPath(std::make_shared<EnginePath>("nvme0"));
    device->setCommandSet("NVMe", "nvme0");
    // Kept far below the 1,000 commands sent, so that main() can see the history stop at its
    // bound.
    device->setCommandHistoryMaxSize(16);
    AttributeMap partition;
    partition.setAttribute(Attribute(attributes::Path(), "/dev/nvme0n1p1"));
    device->addPartition(partition);
    devices.push_back(std::move(device));
    devices.push_back(std::make_unique<Device>(makeDevice("/dev/nvme1", "S2")));
  }
};

// Finds the first drive a second time behind an adapter; the scan drops that entry.
class AdapterFinder : public DeviceFinder {
 public:
  AdapterFinder() : DeviceFinder("adapter") {}
  std::unique_ptr<DeviceFinder> clone() const override { return std::make_unique<AdapterFinder>(*this); }
  void find(FoundDevices& devices) override { devices.push_back(std::make_unique<Device>(makeDevice("LSI:0", "S1"))); }
};

// Returns the exit code, so a failed check in main() can report and leave in one statement.
int fail(const std::string& what) {
  std::cerr << "device_model_walk: " << what << "\n";
  return 1;
}

}  // namespace

int main() {
  initLogging();  // off, as in the tool
  DeviceManager manager;
  manager.addFinder(DirectFinder());
  manager.addFinder(AdapterFinder());
  manager.setIdentifyDevices(true);
  manager.scan();
  // The finders push three entries, two of them with serial S1, so two must remain.
  if (manager.getDevices().size() != 2) return fail("the adapter entry was not removed");

  const std::shared_ptr<Device> device = manager.GetDevice(Attribute(attributes::Index(), std::string("0")));
  if (!device) return fail("device 0 not found");
  const WalkCommand read("NVMe", "Read");
  for (int i = 0; i < 1000; ++i) {
    Payload payload(16);
    *payload.getData() = static_cast<std::uint8_t>(i);
    const CommandResult result = device->sendCommand(read, payload);
    // The status is tested first, so the output is not read after a failed command. ~i is an int,
    // hence the cast: for i = 5 it is -6, which becomes 0xFA. From i = 256 on the byte values
    // repeat.
    if (result.getStatus().getCode() != 0 || *result.getOutputPayload().getData() != static_cast<std::uint8_t>(~i)) {
      return fail("command " + std::to_string(i) + " came back wrong");
    }
  }
  // The device was given only the NVMe set. The exact code is compared, so a refusal for another
  // reason also fails.
  if (device->sendCommand(WalkCommand("ATA", "Identify")).getStatus().getCode() != 35) {
    return fail("an unserved command set was not refused");
  }
  if (device->getCommandHistory().size() != 16) return fail("the history is not at its bound");

  // Printed only once the checks have passed, so a failed run leaves standard output empty.
  std::cout << toXmlString(*XmlConverter::deviceListToXml(manager)) << "\n";
  std::cout << toXmlString(*XmlConverter::commandHistoryToXml(device->getCommandHistory())) << "\n";
  return 0;
}
