#include "vesk/core/AsyncEngine.h"

#include <string>

#include <boost/chrono/duration.hpp>
#include <boost/thread/lock_guard.hpp>

#include "vesk/core/KitStatus.h"
#include "vesk/core/Logging.h"

namespace vesk::core {
namespace {

// The engine whose thread this is, if any. Cleared when the engine is destroyed on this very
// thread, which then finishes what it holds without touching the engine again.
struct EngineThread {
  const AsyncEngine* engine = nullptr;
  bool orphaned = false;
};
thread_local EngineThread engineThread;

const boost::chrono::milliseconds senderWait(500);

// Changes a flag that waiters test under the mutex, so no waiter misses the announcement.
template <class Change>
void announce(boost::mutex& mutex, boost::condition_variable& condition, Change change) {
  {
    boost::lock_guard<boost::mutex> lock(mutex);
    change();
  }
  condition.notify_all();
}

std::uint32_t atLeastOne(std::uint32_t count) { return count == 0 ? 1 : count; }

}  // namespace

AsyncEngine::AsyncEngine(std::uint32_t senderThreadCount, std::uint32_t callbackThreadCount)
    : senderThreadCount(atLeastOne(senderThreadCount)), callbackThreadCount(atLeastOne(callbackThreadCount)) {}

AsyncEngine::~AsyncEngine() {
  try {
    boost::lock_guard<boost::mutex> lock(stateMutex);
    if (onOwnThread()) {
      VESK_LOG(Severity::error, "Engine destroyed on one of its own threads; that thread finishes alone");
    }
    if (!senderThreads.empty() || !callbackThreads.empty()) {
      VESK_LOG(Severity::warning, "Engine destroyed with its threads running; stopping them");
      // processCommand can no longer be called: senders leave what is queued and hand on what they hold.
      announce(sendMutex, sendQueueNotEmpty, [this] { discarding = true; });
      announce(callbackMutex, callbackQueueNotFull, [] {});
      joinThreads();
    }
    const std::size_t left = sendQueue.size() + callbackQueue.size();
    if (left != 0) {
      VESK_LOG(Severity::warning,
               std::to_string(left) + " queued commands deleted with the engine without completion");
    }
  } catch (...) {
    VESK_LOG(Severity::error, "Stopping the engine's threads failed during destruction");
  }
}

void AsyncEngine::add(std::unique_ptr<AsyncEngineCommand>&& command) {
  if (!command) {
    VESK_LOG(Severity::error, "No command to add");
    return;
  }
  // The engine's own threads exist already and must not wait for a stop that is joining them.
  if (!onOwnThread() && !senderRunning && !stopped) {
    boost::lock_guard<boost::mutex> lock(stateMutex);
    if (!senderRunning && !stopped) {
      VESK_LOG(Severity::debug, "Sender and callback threads not created. Doing so now.");
      startThreads();
    }
  }
  {
    boost::unique_lock<boost::mutex> lock(sendMutex);
    while (sendQueue.size() >= sendQueueLimit) {
      if (activeSenders == 0) throw KitStatus::requestIsOutOfBounds();
      sendQueueNotFull.wait(lock);
    }
    sendQueue.push_back(std::move(command));
  }
  sendQueueNotEmpty.notify_one();
}

bool AsyncEngine::stopThreads() {
  if (onOwnThread()) {
    VESK_LOG(Severity::error, "Cannot stop the engine's threads from one of its own threads");
    return false;
  }
  boost::lock_guard<boost::mutex> lock(stateMutex);
  stopLocked();
  return true;
}

void AsyncEngine::setSenderThreadCount(std::uint32_t count) { setThreadCount(senderThreadCount, count); }

void AsyncEngine::setCallbackThreadCount(std::uint32_t count) { setThreadCount(callbackThreadCount, count); }

void AsyncEngine::setThreadCount(std::atomic<std::uint32_t>& field, std::uint32_t count) {
  if (onOwnThread()) {
    VESK_LOG(Severity::error, "Cannot change the thread count from one of the engine's own threads");
    return;
  }
  boost::lock_guard<boost::mutex> lock(stateMutex);
  stopLocked();
  stopped = false;
  field = atLeastOne(count);
}

void AsyncEngine::startThreads() {
  const std::uint32_t senders = senderThreadCount;
  const std::uint32_t callbacks = callbackThreadCount;
  // Counted before they run, so that other adds wait for them instead of refusing a full queue.
  announce(sendMutex, sendQueueNotFull, [&] { activeSenders += senders; });
  senderRunning = true;
  callbackRunning = true;
  try {
    onThreadsStarting();
    senderThreads.reserve(senders);
    callbackThreads.reserve(callbacks);
    for (std::uint32_t slot = 0; slot < senders; ++slot) {
      senderThreads.push_back(
          std::make_unique<boost::thread>(&AsyncEngine::ioSender, this, static_cast<std::int32_t>(slot)));
    }
    for (std::uint32_t slot = 0; slot < callbacks; ++slot) {
      callbackThreads.push_back(
          std::make_unique<boost::thread>(&AsyncEngine::ioCallback, this, static_cast<std::int32_t>(slot)));
    }
  } catch (...) {
    // Back to Idle: the threads made so far leave, and the command stays with the caller.
    announce(sendMutex, sendQueueNotFull, [&] { activeSenders -= senders - senderThreads.size(); });
    joinThreads();
    throw;
  }
}

void AsyncEngine::stopLocked() {
  stopped = true;
  joinThreads();
  onThreadsStopped();
}

// The senders are joined before the call-back threads are told to stop, so every command a
// draining sender hands on is still completed.
void AsyncEngine::joinThreads() {
  announce(sendMutex, sendQueueNotEmpty, [this] { senderRunning = false; });
  joinAll(senderThreads);
  announce(callbackMutex, callbackQueueNotEmpty, [this] { callbackRunning = false; });
  joinAll(callbackThreads);
}

void AsyncEngine::joinAll(ThreadList& threads) {
  for (auto& thread : threads) {
    if (thread->get_id() == boost::this_thread::get_id()) {
      thread->detach();
      engineThread = EngineThread{nullptr, true};
    } else {
      thread->join();
    }
  }
  threads.clear();
}

bool AsyncEngine::onOwnThread() const { return engineThread.engine == this; }

void AsyncEngine::ioSender(std::int32_t slot) {
  engineThread.engine = this;
  VESK_LOG(Severity::debug, "I am an IO sender thread and I have started");
  for (;;) {
    std::unique_ptr<AsyncEngineCommand> command;
    {
      boost::unique_lock<boost::mutex> lock(sendMutex);
      while (sendQueue.empty() && senderRunning) sendQueueNotEmpty.wait_for(lock, senderWait);
      if (discarding || sendQueue.empty()) {
        --activeSenders;
        break;
      }
      command = std::move(sendQueue.front());
      sendQueue.pop_front();
    }
    sendQueueNotFull.notify_one();
    processCommand(slot, command);
    if (engineThread.orphaned) {
      // The engine went during processCommand; no call-back thread is left to complete it.
      VESK_LOG(Severity::debug, "Leaving sender thread: slot " + std::to_string(slot));
      if (command) command->complete();
      return;
    }
    if (!command) {
      VESK_LOG(Severity::error, "processCommand left no command to complete");
      continue;
    }
    {
      boost::unique_lock<boost::mutex> lock(callbackMutex);
      while (callbackQueue.size() >= callbackQueueLimit && !discarding) callbackQueueNotFull.wait(lock);
      callbackQueue.push_back(std::move(command));
    }
    callbackQueueNotEmpty.notify_one();
  }
  sendQueueNotEmpty.notify_all();
  sendQueueNotFull.notify_all();  // an add waiting for room learns that no sender is left
  VESK_LOG(Severity::debug, "Leaving sender thread: slot " + std::to_string(slot));
}

void AsyncEngine::ioCallback(std::int32_t slot) {
  engineThread.engine = this;
  VESK_LOG(Severity::debug, "I am an IO callback thread and I have started");
  for (;;) {
    std::unique_ptr<AsyncEngineCommand> command;
    {
      boost::unique_lock<boost::mutex> lock(callbackMutex);
      while (callbackQueue.empty() && callbackRunning) callbackQueueNotEmpty.wait(lock);
      if (callbackQueue.empty()) break;
      command = std::move(callbackQueue.front());
      callbackQueue.pop_front();
    }
    callbackQueueNotFull.notify_one();
    command->complete();
    if (engineThread.orphaned) {
      VESK_LOG(Severity::debug, "Leaving callback thread: slot " + std::to_string(slot));
      return;
    }
    command.reset();
  }
  callbackQueueNotEmpty.notify_all();
  VESK_LOG(Severity::debug, "Leaving callback thread: slot " + std::to_string(slot));
}

}  // namespace vesk::core
