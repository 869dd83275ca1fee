/*
 * Drives AsyncEngine through TestEngine: add queues a command, a sender thread processes it and a
 * call-back thread completes it, and each Completion records what its call-back saw. The first add
 * starts the threads, stopThreads drains and joins them, and later adds merely queue until a
 * thread count is set again. Gates hold threads still so that queue bounds can be counted. The
 * remaining cases cover calls from the engine's own threads, destruction in different states, and
 * live counters that must return to zero.
 */
#include "vesk/core/AsyncEngine.h"

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "EngineFakes.h"

namespace vesk::core::enginetest {
namespace {

// Logging stays off unless a test captures it.
class QuietLog : public ::testing::Environment {
 public:
  void SetUp() override { initLogging(); }
};
// Registered during static initialization, so SetUp runs ahead of all tests. GoogleTest takes
// ownership of the environment and deletes it.
const ::testing::Environment* const quietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

using Completions = std::unique_ptr<Completion[]>;

// Each tag equals the index, so a test can pick out one command by its tag and compare outcomes
// against it. The array is made before the engine in these tests and so outlives the threads that
// write to it.
Completions makeCompletions(int count) {
  Completions done(new Completion[count]);
  for (int i = 0; i < count; ++i) done[i].tag = static_cast<std::uint64_t>(i);
  return done;
}

void addAll(AsyncEngine& engine, Completion* done, int count) {
  for (int i = 0; i < count; ++i) engine.add(makeCommand(done[i]));
}

int completedOnce(const Completion* done, int count) {
  int once = 0;
  // Exactly one call counts; a command completed twice is as wrong as one never completed.
  for (int i = 0; i < count; ++i) once += done[i].calls == 1 ? 1 : 0;
  return once;
}

int completedMoreThanOnce(const Completion* done, int count) {
  int more = 0;
  for (int i = 0; i < count; ++i) more += done[i].calls > 1 ? 1 : 0;
  return more;
}

// Adds done[from, to) on a thread of its own, counting the adds that returned.
class BackgroundAdder {
 public:
  BackgroundAdder(AsyncEngine& engine, Completion* done, int from, int to)
      : thread([this, &engine, done, from, to] {
          for (int i = from; i < to; ++i) {
            engine.add(makeCommand(done[i]));
            // Counted after add returns, so an add that is blocked on a full queue is not
            // included.
            ++added;
          }
        }) {}
  // Joins if the test has not done so, since destroying a joinable std::thread would terminate the
  // program.
  ~BackgroundAdder() {
    if (thread.joinable()) thread.join();
  }
  void join() { thread.join(); }

  // Declared ahead of the thread because members are initialized in that order: the thread's body
  // increments this counter and may run before the constructor ends.
  std::atomic<int> added{0};

 private:
  std::thread thread;
};

struct Shape {
  std::uint32_t senders;
  std::uint32_t callbacks;
};
// Also supplies the test names below, so Shape{4, 1} gives 4x1.
std::ostream& operator<<(std::ostream& out, const Shape& shape) {
  return out << shape.senders << "x" << shape.callbacks;
}

class EngineThroughput : public ::testing::TestWithParam<Shape> {};

TEST_P(EngineThroughput, EveryCommandIsCompletedOnceOffTheAddingThreadsWithItsOutcome) {
  const Shape shape = GetParam();
  constexpr int adderCount = 4;
  // The total is rebuilt from the share per thread, so a scaled count that does not divide by four
  // leaves no completion unused.
  const int perAdder = scaled(20000) / adderCount;
  const int total = perAdder * adderCount;
  Completions done = makeCompletions(total);
  auto engine = std::make_unique<TestEngine>(shape.senders, shape.callbacks);

  std::mutex addersMutex;
  // Starts with the main thread, which must not run a call-back either; the adding threads enter
  // themselves under the mutex.
  std::set<std::thread::id> adders{std::this_thread::get_id()};
  std::vector<std::thread> threads;
  for (int a = 0; a < adderCount; ++a) {
    threads.emplace_back([&, a] {
      {
        std::lock_guard<std::mutex> lock(addersMutex);
        adders.insert(std::this_thread::get_id());
      }
      // Every adder has a slice of its own, so no two share a Completion. With 5000 each, adder 2
      // fills 10000 to 14999.
      addAll(*engine, &done[a * perAdder], perAdder);
    });
  }
  for (auto& thread : threads) thread.join();
  // Has to come before the checks: once the threads are joined, the completions can be read
  // without a lock.
  ASSERT_TRUE(engine->stopThreads());

  int onAdder = 0, wrongOutcome = 0;
  for (int i = 0; i < total; ++i) {
    const Completion& c = done[i];
    onAdder += adders.count(c.thread) != 0 ? 1 : 0;
    // The expected code and duration are worked out from the tag, so an outcome handed to the
    // wrong command shows up.
    wrongOutcome += (c.statusCode != codeFor(c.tag) || c.duration != durationFor(c.tag) || c.dataTag != c.tag) ? 1 : 0;
  }
  EXPECT_EQ(completedOnce(done.get(), total), total);
  EXPECT_EQ(onAdder, 0);
  EXPECT_EQ(wrongOutcome, 0);
  EXPECT_EQ(engine->processed, total);
  EXPECT_EQ(engine->startingCalls, 1);
  EXPECT_EQ(engine->stoppedCalls, 1);
  const std::set<std::int32_t> slots = engine->slotsSeen();
  ASSERT_FALSE(slots.empty());
  EXPECT_GE(*slots.begin(), 0);
  EXPECT_LT(*slots.rbegin(), static_cast<std::int32_t>(shape.senders));
  // An upper bound, not an equality, because a sender may find no command left to process.
  EXPECT_LE(engine->sendersSeen().size(), shape.senders);
  EXPECT_EQ(FakeCommand::live, 0);
  engine.reset();
  EXPECT_EQ(TestEngine::live, 0);
}

INSTANTIATE_TEST_SUITE_P(SendersByCallbacks, EngineThroughput,
                         ::testing::Values(Shape{1, 1}, Shape{4, 1}, Shape{1, 4}, Shape{4, 4}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return ::testing::PrintToString(info.param);
                         });

TEST(EngineCycles, EveryStopCompletesWhatWasAccepted) {
  Watchdog watchdog("engine start/stop cycles");
  const int cycles = scaled(2000);
  int failedCycles = 0, firstFailed = -1;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    // Runs through all sizes from 1 to 200 in a scattered order, since 37 and 200 share no factor:
    // cycle 0 adds 1 command, cycle 1 adds 38 and cycle 6 adds 23.
    const int count = 1 + (cycle * 37) % 200;
    Completions done = makeCompletions(count);
    // Senders change with each cycle and call-back threads with every third, which gives all nine
    // pairs of 1 to 3. Cycle 4 has two of each.
    auto engine = std::make_unique<TestEngine>(1 + cycle % 3, 1 + (cycle / 3) % 3);
    addAll(*engine, done.get(), count);
    // Every other cycle leaves the stop to the engine's destructor.
    if (cycle % 2 == 0) engine->stopThreads();
    // Must precede the count, because in odd cycles this is what stops the engine and completes
    // the rest.
    engine.reset();
    if (completedOnce(done.get(), count) != count) {
      if (failedCycles++ == 0) firstFailed = cycle;
    }
    watchdog.progress();
  }
  EXPECT_EQ(failedCycles, 0) << "first failed cycle " << firstFailed;
  EXPECT_EQ(FakeCommand::live, 0);
  EXPECT_EQ(TestEngine::live, 0);
}

// Commands added while another thread stops the engine are either completed or queued for a
// restart; none starts threads after the stop, and none disappears uncounted.
TEST(EngineCycles, AddRacingAStopStartsNothingAfterItAndLosesNothingUncounted) {
  Watchdog watchdog("add racing stopThreads");
  LogCapture log;
  const int rounds = scaled(200);
  int uncounted = 0, restarted = 0;
  for (int round = 0; round < rounds; ++round) {
    constexpr int most = 300;
    Completions done = makeCompletions(most);
    std::atomic<int> accepted{0};
    log.clear();
    {
      TestEngine engine(2, 2);
      // Added before the race begins, so the threads have been started once and any further start
      // must come from an add after the stop.
      engine.add(makeCommand(done[0]));
      ++accepted;
      std::thread adder([&] {
        try {
          for (int i = 1; i < most; ++i) {
            engine.add(makeCommand(done[i]));
            ++accepted;
          }
        } catch (const Status&) {
          // full and no sender left: refused, the rest is not tried
        }
      });
      // Moves the stop from 0 to 950 microseconds after the adder's start, in steps of 50, so that
      // it falls at different points of the adding.
      std::this_thread::sleep_for(std::chrono::microseconds(50 * (round % 20)));
      engine.stopThreads();
      // The adder uses the engine and the completions, so it has to end before the block destroys
      // the engine.
      adder.join();
      restarted += engine.startingCalls != 1 ? 1 : 0;
    }
    const int completed = completedOnce(done.get(), most);
    // Read after the block, because the engine's destructor writes this record. The log is cleared
    // every round, so the number belongs to this engine.
    const int deleted = log.firstNumberBefore(" queued commands deleted with the engine without completion");
    // With 180 accepted, 150 completed and 30 deleted add up; any other sum means that a command
    // vanished or was counted twice.
    uncounted += completed + deleted != accepted ? 1 : 0;
    watchdog.progress();
  }
  EXPECT_EQ(restarted, 0);
  EXPECT_EQ(uncounted, 0);
  EXPECT_EQ(FakeCommand::live, 0);
}

TEST(EngineBackPressure, AddBlocksWhileSixtyFourCommandsWaitToBeSent) {
  constexpr int total = 70;
  Completions done = makeCompletions(total);
  TestEngine engine(1, 1);
  // Closed before the first add, so the sender takes command 0 and stops at the gate. That command
  // has then left the queue, and the next 64 adds fill it exactly.
  engine.senderGate.close();
  engine.add(makeCommand(done[0]));
  ASSERT_TRUE(waitUntil([&] { return engine.senderGate.waiting() == 1; }));

  BackgroundAdder adder(engine, done.get(), 1, total);
  EXPECT_TRUE(waitUntil([&] { return adder.added == 64; }));
  // Gives a wrongly admitted 65th add time to return, as the count alone could have been read too
  // early.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(adder.added, 64) << "the 65th add must wait for room";

  engine.senderGate.open();
  adder.join();
  // The adder started at index 1, so it made 69 of the 70 adds.
  EXPECT_EQ(adder.added, total - 1);
  ASSERT_TRUE(engine.stopThreads());
  EXPECT_EQ(completedOnce(done.get(), total), total);
}

TEST(EngineBackPressure, AtMostOneHundredTwentyEightCommandsWaitForCompletion) {
  constexpr int total = 200;
  Completions done = makeCompletions(total);
  // Starts closed and holds the single call-back thread inside the first command's call-back. It
  // is declared before the engine, so it is still there while the engine's threads finish.
  Gate callbackGate(false);
  done[0].hold = &callbackGate;
  TestEngine engine(1, 1);

  BackgroundAdder adder(engine, done.get(), 0, total);
  // Settles with one command in its call-back, 128 waiting for completion, one held by the
  // sender and 64 waiting to be sent.
  // The sender counts the 130th command only after taking it, so wait for both counts before
  // giving a faulty bound time to let more through.
  EXPECT_TRUE(waitUntil([&] { return adder.added == 194 && engine.processed == 130; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // One in the call-back, 128 waiting for completion and one held by the sender make 130
  // processed; the 64 still queued bring the accepted adds to 194.
  EXPECT_EQ(engine.processed, 130);
  EXPECT_EQ(adder.added, 194);

  callbackGate.open();
  adder.join();
  ASSERT_TRUE(engine.stopThreads());
  EXPECT_EQ(completedOnce(done.get(), total), total);
}

struct OwnThreadCall : Named {
  bool fromCallback;  // else from processCommand
  bool (*call)(TestEngine&);  // true when the call took effect
  const char* record;
};

bool stopFromOwnThread(TestEngine& engine) { return engine.stopThreads(); }
bool setSendersFromOwnThread(TestEngine& engine) {
  // Differs from the 2 the engine is built with, so reading the count back shows whether the
  // setter took effect.
  engine.setSenderThreadCount(5);
  return engine.getSenderThreadCount() == 5;
}
bool setCallbacksFromOwnThread(TestEngine& engine) {
  engine.setCallbackThreadCount(5);
  return engine.getCallbackThreadCount() == 5;
}

class EngineOwnThreadCalls : public ::testing::TestWithParam<OwnThreadCall> {};

TEST_P(EngineOwnThreadCalls, FailWithoutJoiningAndTheOwnerStopsLater) {
  const OwnThreadCall call = GetParam();
  Watchdog watchdog(call.name, std::chrono::seconds(30));
  LogCapture log;
  constexpr int total = 10;
  constexpr std::uint64_t misusingTag = 3;
  Completions done = makeCompletions(total);
  TestEngine engine(2, 2);
  // -1 until the call has been made, then 0 if it was refused or 1 if it took effect.
  std::atomic<int> tookEffect{-1};
  // Both hooks are set before the first add, so no engine thread is running while they are
  // assigned.
  if (call.fromCallback) {
    done[misusingTag].action = [&] { tookEffect = call.call(engine) ? 1 : 0; };
  } else {
    engine.instead = [&](std::unique_ptr<AsyncEngineCommand>& command) {
      if (command->getTag() == misusingTag) tookEffect = call.call(engine) ? 1 : 0;
    };
  }
  addAll(engine, done.get(), total);
  ASSERT_TRUE(waitUntil([&] { return tookEffect != -1; }));
  EXPECT_EQ(tookEffect, 0);

  // The refused call must leave the engine working, so the owner can still stop it and all ten
  // commands complete.
  ASSERT_TRUE(engine.stopThreads());
  EXPECT_EQ(completedOnce(done.get(), total), total);
  // Counts the owner's stop alone: a refused stop must not reach the stopped hook.
  EXPECT_EQ(engine.stoppedCalls, 1);
  EXPECT_EQ(engine.getSenderThreadCount(), 2u);
  EXPECT_EQ(engine.getCallbackThreadCount(), 2u);
  EXPECT_EQ(log.count(call.record), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Misuse, EngineOwnThreadCalls,
    ::testing::Values(
        OwnThreadCall{{"StopFromCallback"}, true, stopFromOwnThread,
                      "Cannot stop the engine's threads from one of its own threads"},
        OwnThreadCall{{"StopFromProcessCommand"}, false, stopFromOwnThread,
                      "Cannot stop the engine's threads from one of its own threads"},
        OwnThreadCall{{"SenderCountFromCallback"}, true, setSendersFromOwnThread,
                      "Cannot change the thread count from one of the engine's own threads"},
        OwnThreadCall{{"CallbackCountFromProcessCommand"}, false, setCallbacksFromOwnThread,
                      "Cannot change the thread count from one of the engine's own threads"}), ByName());

struct ThreadCounts {
  std::uint32_t constructedSenders, constructedCallbacks;
  int setSenders, setCallbacks;  // -1: setter not called
  std::uint32_t senders, callbacks;
};

class EngineThreadCounts : public ::testing::TestWithParam<ThreadCounts> {};

TEST_P(EngineThreadCounts, ZeroCountsAsOneAndTheCountStartsThatManyThreads) {
  const ThreadCounts counts = GetParam();
  LogCapture log;
  TestEngine engine(counts.constructedSenders, counts.constructedCallbacks);
  // Set before any add, so no threads are running yet and the counts apply to the first start.
  if (counts.setSenders >= 0) engine.setSenderThreadCount(static_cast<std::uint32_t>(counts.setSenders));
  if (counts.setCallbacks >= 0) engine.setCallbackThreadCount(static_cast<std::uint32_t>(counts.setCallbacks));
  EXPECT_EQ(engine.getSenderThreadCount(), counts.senders);
  EXPECT_EQ(engine.getCallbackThreadCount(), counts.callbacks);

  constexpr int total = 20;
  Completions done = makeCompletions(total);
  addAll(engine, done.get(), total);
  ASSERT_TRUE(engine.stopThreads());
  EXPECT_EQ(completedOnce(done.get(), total), total);
  // Idle threads write this record too, so the count is that of the threads started, not of those
  // that got work.
  EXPECT_EQ(log.count("ioSender: I am an IO sender thread and I have started"), static_cast<int>(counts.senders));
  EXPECT_EQ(log.count("ioCallback: I am an IO callback thread and I have started"),
            static_cast<int>(counts.callbacks));
}

// The fields are constructed, set and expected counts. In {2, 2, 0, -1, 1, 2} the sender setter
// gets 0, which becomes 1, and the call-back count stays at 2.
INSTANTIATE_TEST_SUITE_P(Counts, EngineThreadCounts,
                         ::testing::Values(ThreadCounts{0, 0, -1, -1, 1, 1}, ThreadCounts{3, 2, -1, -1, 3, 2},
                                           ThreadCounts{2, 2, 0, -1, 1, 2}, ThreadCounts{2, 2, -1, 0, 2, 1},
                                           ThreadCounts{1, 1, 3, 4, 3, 4}));

TEST(EngineLifecycle, StartsOnFirstAddQueuesWhileStoppedAndRestartsAfterASetter) {
  LogCapture log;
  TestEngine engine(3, 1);
  constexpr int total = 5;
  Completions done = makeCompletions(total);
  addAll(engine, done.get(), total);
  EXPECT_EQ(engine.startingCalls, 1);
  ASSERT_TRUE(engine.stopThreads());
  EXPECT_EQ(log.count("add: Sender and callback threads not created. Doing so now."), 1);
  EXPECT_EQ(engine.stoppedCalls, 1);
  EXPECT_EQ(completedOnce(done.get(), total), total);
  // The newline ends each pattern, so slot 1 cannot also match a longer number that begins with 1.
  for (const char* leaving : {"ioSender: Leaving sender thread: slot 0\n", "ioSender: Leaving sender thread: slot 1\n",
                              "ioSender: Leaving sender thread: slot 2\n", "ioCallback: Leaving callback thread: slot 0\n"}) {
    EXPECT_EQ(log.count(leaving), 1) << leaving;
  }

  // Stopped: queued, not started.
  Completion late;
  engine.add(makeCommand(late));
  EXPECT_EQ(engine.startingCalls, 1);
  // On a stopped engine the setter runs the stopped hook once more and starts nothing itself, but
  // it lets the next add start threads.
  engine.setCallbackThreadCount(2);
  EXPECT_EQ(engine.stoppedCalls, 2);
  EXPECT_EQ(late.calls, 0);

  Completion next;
  engine.add(makeCommand(next));
  EXPECT_EQ(engine.startingCalls, 2);
  ASSERT_TRUE(engine.stopThreads());
  EXPECT_EQ(log.count("add: Sender and callback threads not created. Doing so now."), 2);
  // The command queued while the engine was stopped was kept through the setter and is completed
  // after the restart.
  EXPECT_EQ(late.calls, 1);
  EXPECT_EQ(next.calls, 1);
  // Sender slot 0 left in both runs, but call-back slot 1 exists in the second run alone, after
  // the count was raised to 2.
  EXPECT_EQ(log.count("ioSender: Leaving sender thread: slot 0\n"), 2);
  EXPECT_EQ(log.count("ioCallback: Leaving callback thread: slot 1\n"), 1);
}

TEST(EngineLifecycle, StoppingAnEngineThatNeverStartedCallsTheHookEveryTime) {
  TestEngine engine(2, 2);
  // Succeeds with no threads to join and still leaves the engine stopped, so a later add would
  // queue without starting any.
  EXPECT_TRUE(engine.stopThreads());
  EXPECT_TRUE(engine.stopThreads());
  EXPECT_EQ(engine.stoppedCalls, 2);
  EXPECT_EQ(engine.startingCalls, 0);
}

TEST(EngineMisuse, AFullQueueThatNoSenderWillEmptyRefusesTheCommand) {
  constexpr int total = 65;
  Completions done = makeCompletions(total);
  TestEngine engine(1, 1);
  // Stopping first keeps the adds below from starting threads, so the 64 commands stay in the
  // queue and fill it.
  ASSERT_TRUE(engine.stopThreads());
  addAll(engine, done.get(), total - 1);
  auto extra = makeCommand(done[total - 1]);
  try {
    engine.add(std::move(extra));
    ADD_FAILURE() << "add waited on or took a full queue with no sender";
  } catch (const Status& status) {
    EXPECT_TRUE(status.is(StatusCategory::kit, 14)) << status.toString();
  }
  // std::move alone takes nothing, so the pointer is still set unless add took ownership before it
  // threw.
  ASSERT_NE(extra, nullptr) << "a refused command stays with the caller";

  // The same count as before, but the call ends the stopped state. The next add meets a queue that
  // is still full, so it must start the threads to get room.
  engine.setSenderThreadCount(1);
  engine.add(std::move(extra));
  ASSERT_TRUE(engine.stopThreads());
  EXPECT_EQ(completedOnce(done.get(), total), total);
}

TEST(EngineMisuse, ACommandThatProcessingTookAwayIsSkipped) {
  LogCapture log;
  constexpr int total = 5;
  Completions done = makeCompletions(total);
  TestEngine engine(1, 1);
  // Resetting the pointer leaves the sender nothing to pass on. It must skip that command and
  // carry on with tags 3 and 4.
  engine.instead = [](std::unique_ptr<AsyncEngineCommand>& command) {
    if (command->getTag() == 2) command.reset();
  };
  addAll(engine, done.get(), total);
  ASSERT_TRUE(engine.stopThreads());
  EXPECT_EQ(completedOnce(done.get(), total), total - 1);
  EXPECT_EQ(done[2].calls, 0);
  EXPECT_EQ(log.count("ioSender: processCommand left no command to complete"), 1);
  EXPECT_EQ(FakeCommand::live, 0);
}

struct Destruction : Named {
  bool stopFirst;        // queue commands on a stopped engine, then destroy it
  // Taken from the total for the expected completions: 5 - 5 = 0 when stopped first, 5 - 0 = 5
  // when left running.
  int deletedUncompleted;
  const char* record;
};

class EngineDestruction : public ::testing::TestWithParam<Destruction> {};

TEST_P(EngineDestruction, LeavesNoThreadAndCountsWhatItDeletes) {
  const Destruction c = GetParam();
  Watchdog watchdog(c.name, std::chrono::seconds(30));
  LogCapture log;
  constexpr int total = 5;
  Completions done = makeCompletions(total);
  {
    // With the flag false, TestEngine does not stop the threads itself, so AsyncEngine's own
    // destructor meets them in the state the case sets up.
    TestEngine engine(2, 2, /*stopWhenDestroyed=*/false);
    if (c.stopFirst) {
      ASSERT_TRUE(engine.stopThreads());
      addAll(engine, done.get(), total);
    } else {
      addAll(engine, done.get(), total);
      // Waits until all five are completed, so the engine is destroyed with its threads running
      // but no command pending.
      ASSERT_TRUE(waitUntil([&] { return completedOnce(done.get(), total) == total; }));
    }
  }
  EXPECT_EQ(completedOnce(done.get(), total), total - c.deletedUncompleted);
  EXPECT_EQ(completedMoreThanOnce(done.get(), total), 0);
  EXPECT_EQ(log.count(c.record), 1);
  EXPECT_EQ(FakeCommand::live, 0);
  EXPECT_EQ(TestEngine::live, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Destroyed, EngineDestruction,
    ::testing::Values(Destruction{{"QueuedWhileStopped"}, true, 5,
                                  "5 queued commands deleted with the engine without completion"},
                      Destruction{{"RunningWithoutStop"}, false, 0,
                                  "Engine destroyed with its threads running; stopping them"}), ByName());

// The last owner of the engine is dropped on one of its own threads; the engine must neither
// join that thread nor leave any other running.
struct OwnThreadDestruction : Named {
  bool fromCallback;  // else from processCommand
};

class EngineOwnThreadDestruction : public ::testing::TestWithParam<OwnThreadDestruction> {};

TEST_P(EngineOwnThreadDestruction, CompletesEveryCommandOnceAndLeavesNoThreadBehind) {
  const OwnThreadDestruction c = GetParam();
  Watchdog watchdog(c.name, std::chrono::seconds(30));
  LogCapture log;
  constexpr int total = 20;
  Completions done = makeCompletions(total);
  // The hooks share the holder, not the engine: resetting the inner pointer destroys the engine,
  // while the holder stays valid for the test and the lambda.
  auto owner = std::make_shared<std::unique_ptr<TestEngine>>(std::make_unique<TestEngine>(1, 2));
  TestEngine& engine = **owner;
  // The last command drops the owner, once the sender has nothing else to do.
  if (c.fromCallback) {
    done[total - 1].action = [owner] { owner->reset(); };
  } else {
    engine.instead = [owner](std::unique_ptr<AsyncEngineCommand>& command) {
      if (command->getTag() == total - 1) owner->reset();
    };
  }
  // Keeps the sender from the last command until all have been added, since that command destroys
  // the engine that addAll is using. Twenty commands fit in the queue, so addAll does not block on
  // the closed gate.
  engine.senderGate.close();
  addAll(engine, done.get(), total);
  engine.senderGate.open();

  // The thread that destroyed the engine finishes alone and cannot be joined here, so the test
  // polls the static live counters. It no longer uses the engine reference, which may dangle by
  // now.
  ASSERT_TRUE(waitUntil([&] { return TestEngine::live == 0 && FakeCommand::live == 0; }));
  EXPECT_EQ(completedOnce(done.get(), total), total);
  EXPECT_EQ(log.count("Engine destroyed on one of its own threads; that thread finishes alone"), 1);
  // The destructor still tries to stop the threads, is refused on its own thread, and must report
  // that once.
  EXPECT_EQ(log.count("Cannot stop the engine's threads from one of its own threads"), 1);
}

INSTANTIATE_TEST_SUITE_P(Dropped, EngineOwnThreadDestruction,
                         ::testing::Values(OwnThreadDestruction{{"InCallback"}, true},
                                           OwnThreadDestruction{{"InProcessCommand"}, false}), ByName());

}  // namespace
}  // namespace vesk::core::enginetest
