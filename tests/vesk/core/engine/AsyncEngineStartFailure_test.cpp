// A failed thread creation is provoked by standing in for pthread_create; the sanitizers bring
// their own, so these cases run in the plain builds only.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

#include <boost/thread/exceptions.hpp>
#include <gtest/gtest.h>

#include "EngineFakes.h"

namespace {
// Creations still allowed before the next one fails; negative: no failure armed.
std::atomic<int> creationsBeforeFailure{-1};
}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*),
                              void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  int left = creationsBeforeFailure.load();
  while (left >= 0 && !creationsBeforeFailure.compare_exchange_weak(left, left - 1)) {
  }
  if (left == 0) return EAGAIN;
  return create(thread, attributes, body, argument);
}

namespace vesk::core::enginetest {
namespace {

struct StartFailure {
  int failingCreation;  // 0-based, over three senders then two call-back threads
  int sendersStarted;
  int callbacksStarted;
};

class EngineStartFailure : public ::testing::TestWithParam<StartFailure> {};

TEST_P(EngineStartFailure, RollsBackAndLeavesTheCommandWithTheCaller) {
  const StartFailure c = GetParam();
  LogCapture log;
  TestEngine engine(3, 2);
  Completion first, second;
  auto command = makeCommand(first);

  creationsBeforeFailure = c.failingCreation;
  EXPECT_THROW(engine.add(std::move(command)), boost::thread_resource_error);
  creationsBeforeFailure = -1;
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(engine.startingCalls, 1);
  EXPECT_EQ(log.count("I am an IO sender thread and I have started"), c.sendersStarted);
  EXPECT_EQ(log.count("Leaving sender thread"), c.sendersStarted);
  EXPECT_EQ(log.count("I am an IO callback thread and I have started"), c.callbacksStarted);
  EXPECT_EQ(log.count("Leaving callback thread"), c.callbacksStarted);

  // Back to Idle: the next add starts the threads and both commands are completed.
  engine.add(std::move(command));
  engine.add(makeCommand(second));
  EXPECT_EQ(engine.startingCalls, 2);
  ASSERT_TRUE(engine.stopThreads());
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(log.count("I am an IO sender thread and I have started"), c.sendersStarted + 3);
}

INSTANTIATE_TEST_SUITE_P(Creations, EngineStartFailure,
                         ::testing::Values(StartFailure{0, 0, 0}, StartFailure{2, 2, 0}, StartFailure{4, 3, 1}));

}  // namespace
}  // namespace vesk::core::enginetest

#endif
