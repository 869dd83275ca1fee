#pragma once

#include <atomic>
#include <chrono>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "vesk/core/AsyncEngine.h"
#include "vesk/core/Logging.h"
#include "vesk/core/QueueableCommand.h"
#include "vesk/core/XmlElement.h"

namespace vesk::core::enginetest {

// A case of a parameterised test, printed and named by its name.
struct Named {
  const char* name;
};
inline std::ostream& operator<<(std::ostream& out, const Named& named) { return out << named.name; }
struct ByName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

// Counts shrink twentyfold for the run under valgrind.
inline int scaled(int count) {
  return std::getenv("VESK_ENGINE_TESTS_REDUCED") != nullptr ? count / 20 : count;
}

// Polls until the predicate holds; false after the deadline.
inline bool waitUntil(const std::function<bool()>& predicate,
                      std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Ends the process when the watched loop makes no progress for too long: a hang fails the test
// instead of stalling the run.
class Watchdog {
 public:
  explicit Watchdog(std::string what, std::chrono::seconds limit = std::chrono::seconds(60))
      : what(std::move(what)), limit(limit), thread([this] { watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    changed.notify_all();
    thread.join();
  }
  void progress() { ++steps; }

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(mutex);
    long seen = -1;
    while (!done) {
      long now = steps;
      if (now == seen) {
        std::fprintf(stderr, "watchdog: %s made no progress for %lld s (step %ld)\n", what.c_str(),
                     static_cast<long long>(limit.count()), now);
        std::abort();
      }
      seen = now;
      changed.wait_for(lock, limit);
    }
  }
  std::string what;
  std::chrono::seconds limit;
  std::atomic<long> steps{0};
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  std::thread thread;
};

// Lets threads through only while open; counts those waiting.
class Gate {
 public:
  explicit Gate(bool open = true) : isOpen(open) {}
  void pass() {
    std::unique_lock<std::mutex> lock(mutex);
    ++waiters;
    changed.notify_all();
    changed.wait(lock, [this] { return isOpen; });
    --waiters;
  }
  void open() { set(true); }
  void close() { set(false); }
  int waiting() {
    std::lock_guard<std::mutex> lock(mutex);
    return waiters;
  }

 private:
  // Notifies under the lock: a thread let through may destroy the gate's owner.
  void set(bool value) {
    std::lock_guard<std::mutex> lock(mutex);
    isOpen = value;
    changed.notify_all();
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool isOpen;
  int waiters = 0;
};

class FakeCommand : public QueueableCommand {
 public:
  static std::atomic<int> live;
  explicit FakeCommand(const std::string& commandSet = "fake", const std::string& name = "FakeCommand")
      : QueueableCommand(commandSet, name) {
    ++live;
  }
  FakeCommand(const FakeCommand& other) : QueueableCommand(other) { ++live; }
  ~FakeCommand() override { --live; }
  std::unique_ptr<Command> clone() const override { return std::make_unique<FakeCommand>(*this); }
  std::string toString() const override { return "FakeCommand"; }
  std::unique_ptr<xml::XmlElement> toXml() const override { return nullptr; }  // the engine never asks
};
inline std::atomic<int> FakeCommand::live{0};

// What one command's call-back saw. calls is written last, so a reader that sees it sees the rest.
struct Completion {
  std::uint64_t tag = 0;
  std::thread::id thread;
  std::uint32_t statusCode = 0;
  double duration = 0.0;
  std::uint64_t dataTag = 0;
  Gate* hold = nullptr;
  std::function<void()> action;
  std::atomic<int> calls{0};
};

// What the test engine records for a tag: the code, duration and bytes the call-back must see.
inline std::uint32_t codeFor(std::uint64_t tag) { return static_cast<std::uint32_t>(tag % 251 + 1); }
inline double durationFor(std::uint64_t tag) { return static_cast<double>(tag) + 0.25; }
inline Payload dataFor(std::uint64_t tag) {
  Payload payload(sizeof tag);
  std::memcpy(payload.getData(), &tag, sizeof tag);
  return payload;
}

inline void recordCompletion(QueueSettings* settings) {
  auto* completion = reinterpret_cast<Completion*>(static_cast<std::uintptr_t>(settings->context));
  completion->thread = std::this_thread::get_id();
  completion->statusCode = settings->statusCode;
  completion->duration = settings->duration;
  if (settings->data.getSize() == sizeof completion->dataTag) {
    std::memcpy(&completion->dataTag, settings->data.getData(), sizeof completion->dataTag);
  }
  if (completion->action) completion->action();
  if (completion->hold != nullptr) completion->hold->pass();
  ++completion->calls;
}

inline std::unique_ptr<AsyncEngineCommand> makeCommand(Completion& completion) {
  FakeCommand command;
  QueueSettings settings;
  settings.context = reinterpret_cast<std::uintptr_t>(&completion);
  settings.callback = recordCompletion;
  command.setQueueSettings(settings);
  return std::make_unique<AsyncEngineCommand>(completion.tag, command, Payload(), 0);
}

// A concrete engine that records the outcome each tag calls for, with hooks for the tests.
class TestEngine : public AsyncEngine {
 public:
  static std::atomic<int> live;
  TestEngine(std::uint32_t senders, std::uint32_t callbacks, bool stopWhenDestroyed = true)
      : AsyncEngine(senders, callbacks), stopWhenDestroyed(stopWhenDestroyed) {
    ++live;
  }
  ~TestEngine() override {
    if (stopWhenDestroyed) stopThreads();
    --live;
  }
  std::unique_ptr<AsyncEngine> clone() const override {
    return std::make_unique<TestEngine>(getSenderThreadCount(), getCallbackThreadCount(), stopWhenDestroyed);
  }

  std::set<std::int32_t> slotsSeen() {
    std::lock_guard<std::mutex> lock(mutex);
    return slots;
  }
  std::set<std::thread::id> sendersSeen() {
    std::lock_guard<std::mutex> lock(mutex);
    return senders;
  }

  std::atomic<int> startingCalls{0};
  std::atomic<int> stoppedCalls{0};
  std::atomic<int> processed{0};
  Gate senderGate;
  // Runs instead of the recording work when set; may destroy the engine as its last act.
  std::function<void(std::unique_ptr<AsyncEngineCommand>&)> instead;

 protected:
  void onThreadsStarting() override { ++startingCalls; }
  void onThreadsStopped() override { ++stoppedCalls; }
  void processCommand(std::int32_t slot, std::unique_ptr<AsyncEngineCommand>& command) override {
    senderGate.pass();
    {
      std::lock_guard<std::mutex> lock(mutex);
      slots.insert(slot);
      senders.insert(std::this_thread::get_id());
    }
    ++processed;
    if (instead) {
      instead(command);
      return;
    }
    const std::uint64_t tag = command->getTag();
    command->getStatus().set(StatusCategory::feature, static_cast<std::int32_t>(codeFor(tag)), "recorded");
    command->setDuration(durationFor(tag));
    command->setPayload(dataFor(tag));
  }

 private:
  bool stopWhenDestroyed;
  std::mutex mutex;
  std::set<std::int32_t> slots;
  std::set<std::thread::id> senders;
};
inline std::atomic<int> TestEngine::live{0};

// Sends the kit log to memory for one test.
class LogCapture {
 public:
  LogCapture() {
    initLogging();
    setSeverityLevel(0);
    enableMemoryLog();
    clearMemoryLog();
    enableLogging();
  }
  ~LogCapture() {
    disableLogging();
    disableMemoryLog();
  }
  std::string text() { return getMemoryLog()->str(); }
  void clear() { clearMemoryLog(); }
  // The number written right before the text in the first record holding it; 0 without one.
  int firstNumberBefore(const std::string& part) {
    const std::string log = text();
    const auto at = log.find(part);
    if (at == std::string::npos) return 0;
    auto start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(log[start - 1]))) --start;
    return std::stoi(log.substr(start, at - start));
  }
  int count(const std::string& part) {
    const std::string log = text();
    int found = 0;
    for (auto at = log.find(part); at != std::string::npos; at = log.find(part, at + part.size())) ++found;
    return found;
  }
};

}  // namespace vesk::core::enginetest
