#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include "vesk/core/AsyncEngineCommand.h"

namespace vesk::core {

// Runs commands asynchronously: sender threads take commands from a bounded send queue and hand
// each to processCommand, then to a bounded call-back queue, whose threads complete and delete it.
// The threads start on the first add and run until stopThreads; a stop drains both queues, so
// every command queued while threads run is completed exactly once. A concrete engine calls
// stopThreads in its own destructor.
class AsyncEngine {
 public:
  static constexpr std::size_t sendQueueLimit = 64;
  static constexpr std::size_t callbackQueueLimit = 128;

  // A count of 0 gives one thread of that kind.
  AsyncEngine(std::uint32_t senderThreadCount, std::uint32_t callbackThreadCount);
  // Stops and joins whatever threads are still running; commands still queued are deleted
  // without completion and counted in a warning record.
  virtual ~AsyncEngine();
  AsyncEngine(const AsyncEngine&) = delete;
  AsyncEngine& operator=(const AsyncEngine&) = delete;

  virtual std::unique_ptr<AsyncEngine> clone() const = 0;

  // Takes the command and queues it for sending; the first call starts the threads. Blocks while
  // 64 commands wait to be sent. When it throws (a thread that cannot be created, or the status
  // requestIsOutOfBounds for a full queue that no sender will empty) the command stays with the
  // caller. After stopThreads it queues without starting threads, until a count setter is called.
  void add(std::unique_ptr<AsyncEngineCommand>&& command);
  // Stops and joins every thread once both queues are drained, then calls onThreadsStopped.
  // False, with nothing changed, when called on one of the engine's own threads.
  bool stopThreads();

  std::uint32_t getSenderThreadCount() const { return senderThreadCount; }
  std::uint32_t getCallbackThreadCount() const { return callbackThreadCount; }
  // Stop the threads and store the count (0 as 1); the next add starts threads with it.
  // Ignored, with an error record, on one of the engine's own threads.
  void setSenderThreadCount(std::uint32_t count);
  void setCallbackThreadCount(std::uint32_t count);

 protected:
  // Called by the first add on its own thread, before any engine thread exists.
  virtual void onThreadsStarting() = 0;
  // Called by stopThreads and the count setters after every thread was joined.
  virtual void onThreadsStopped() = 0;
  // Does the command's work on a sender thread and records the outcome (status, payload,
  // duration) in it. Must not throw, and leaves the command in the handle.
  virtual void processCommand(std::int32_t slot, std::unique_ptr<AsyncEngineCommand>& command) = 0;

 private:
  using CommandQueue = std::deque<std::unique_ptr<AsyncEngineCommand>>;
  using ThreadList = std::vector<std::unique_ptr<boost::thread>>;

  void ioSender(std::int32_t slot);
  void ioCallback(std::int32_t slot);
  void startThreads();
  void stopLocked();
  void joinThreads();
  void joinAll(ThreadList& threads);
  void setThreadCount(std::atomic<std::uint32_t>& field, std::uint32_t count);
  bool onOwnThread() const;

  std::atomic<std::uint32_t> senderThreadCount;
  std::atomic<std::uint32_t> callbackThreadCount;
  std::atomic<bool> senderRunning{false};
  std::atomic<bool> callbackRunning{false};
  ThreadList senderThreads;
  ThreadList callbackThreads;
  CommandQueue sendQueue;
  CommandQueue callbackQueue;
  boost::mutex sendMutex;
  boost::condition_variable sendQueueNotEmpty;
  boost::condition_variable sendQueueNotFull;
  boost::mutex callbackMutex;
  boost::condition_variable callbackQueueNotFull;
  boost::condition_variable callbackQueueNotEmpty;
  std::atomic<bool> stopped{false};

  // Serialises starting and stopping; never held while waiting on a queue, never taken by the
  // engine's own threads.
  boost::mutex stateMutex;
  // Sender threads that have not left yet; guarded by sendMutex.
  std::size_t activeSenders = 0;
  // Set while the engine is destroyed with threads still running: senders take nothing more
  // and hand on what they hold without waiting for room.
  std::atomic<bool> discarding{false};
};

}  // namespace vesk::core
