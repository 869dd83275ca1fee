/*
 * Exercises the timeout arithmetic, connection sharing, copying and shutdown of a command path
 * through a fake path type. A path shares its connection with its copies but owns its engine: copy
 * and clone hand on the same connection object, while an engine is cloned and the one it replaces
 * is stopped. Stops are counted in a shared atomic that outlives the engines, so it can be read
 * after an engine is gone. The last test depends on its order: queue commands behind a closed
 * gate, destroy the path on another thread, then open the gate.
 */
#include "vesk/core/CommandPath.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <ostream>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "support/DeviceModelFakes.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/engine/EngineFakes.h"

namespace {

using quillon::test::CountingEngine;
using quillon::test::FakeConnection;
using quillon::test::FakePath;
using vesk::core::CommandPath;

struct TimeoutCase {
  const char* name;
  // The argument type picks the unit: a 32-bit value is in seconds, a 64-bit one in nanoseconds.
  // The calls in the table therefore spell out their integer type.
  std::function<void(CommandPath&)> set;
  std::uint64_t nanoseconds;
  std::uint64_t seconds;
};

std::ostream& operator<<(std::ostream& out, const TimeoutCase& c) { return out << c.name; }

class CommandPathTimeout : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(CommandPathTimeout, StoresNanosecondsAndRoundsSecondsUp) {
  FakePath path("nvme0");
  GetParam().set(path);
  EXPECT_EQ(path.getTimeout(), GetParam().nanoseconds);
  EXPECT_EQ(path.getTimeoutSeconds(), GetParam().seconds);
}

// Seconds are rounded up, so 1500000000 ns reads as 2 and 5000000001 ns as 6, while 0 stays 0. The
// largest cases guard against overflow: 4294967295 s times 1000000000 needs 64-bit arithmetic, and
// adding 999999999 to UINT64_MAX before dividing would wrap instead of giving 18446744074.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandPathTimeout,
    ::testing::Values(
        TimeoutCase{"Default", [](CommandPath&) {}, 5000000000ULL, 5},
        TimeoutCase{"SevenSeconds", [](CommandPath& p) { p.setTimeout(std::uint32_t{7}); }, 7000000000ULL, 7},
        TimeoutCase{"OneAndAHalfSeconds", [](CommandPath& p) { p.setTimeout(std::uint64_t{1500000000}); },
                    1500000000ULL, 2},
        TimeoutCase{"OneNanosecondPastFive", [](CommandPath& p) { p.setTimeout(std::uint64_t{5000000001}); },
                    5000000001ULL, 6},
        TimeoutCase{"OneNanosecond", [](CommandPath& p) { p.setTimeout(std::uint64_t{1}); }, 1, 1},
        TimeoutCase{"ZeroSeconds", [](CommandPath& p) { p.setTimeout(std::uint32_t{0}); }, 0, 0},
        TimeoutCase{"LargestSeconds", [](CommandPath& p) { p.setTimeout(std::uint32_t{4294967295U}); },
                    4294967295000000000ULL, 4294967295ULL},
        TimeoutCase{"LargestNanoseconds", [](CommandPath& p) { p.setTimeout(UINT64_MAX); }, UINT64_MAX,
                    18446744074ULL}),
    [](const ::testing::TestParamInfo<TimeoutCase>& info) { return std::string(info.param.name); });

// With no connection these calls must answer with a status rather than dereference a null pointer,
// and the path counts as not open.
TEST(CommandPath, WithoutConnectionAnswersTheNoConnectionStatuses) {
  FakePath path("nvme0");
  EXPECT_EQ(path.openConnection(), vesk::core::KitStatus::thereWasNoConnectionToOpen());
  EXPECT_EQ(path.closeConnection(), vesk::core::KitStatus::thereWasNoConnectionToClose());
  EXPECT_EQ(path.close().getCode(), 53);
  EXPECT_EQ(path.checkPartitions(), vesk::core::KitStatus::deviceHasNoPartitions());
  EXPECT_FALSE(path.isConnectionOpen());
}

TEST(CommandPath, CopiesShareOneConnectionAndPassItsAnswersOn) {
  auto connection = std::make_shared<FakeConnection>(vesk::core::KitStatus::deviceHasOneOrMorePartitions());
  FakePath path("nvme0", connection);
  const std::unique_ptr<CommandPath> copy = path.clone();
  EXPECT_TRUE(path.openConnection() == vesk::core::Status());
  EXPECT_TRUE(copy->isConnectionOpen());
  // Closing through the copy must show on the original, which holds only if both refer to one
  // connection object.
  copy->close();
  EXPECT_FALSE(path.isConnectionOpen());
  EXPECT_EQ(copy->getConnection(), connection);
  EXPECT_EQ(path.checkPartitions().getCode(), 2);
}

TEST(CommandPath, CopyTakesNameTimeoutAndConnection) {
  auto connection = std::make_shared<FakeConnection>();
  FakePath source("sata1", connection);
  source.setTimeout(std::uint32_t{9});
  FakePath target("nvme0");
  target.copy(source);
  EXPECT_EQ(target.getName(), "sata1");
  EXPECT_EQ(target.getTimeout(), 9000000000ULL);
  EXPECT_EQ(target.getConnection(), connection);
}

TEST(CommandPath, CopyFromAPathWithoutEngineKeepsTheOwnEngine) {
  auto stops = std::make_shared<std::atomic<int>>(0);
  FakePath target("nvme0");
  target.getAsyncEngine() = std::make_unique<CountingEngine>(stops);
  // The raw pointer serves for comparison: the same address and zero stops show that the engine
  // was left alone.
  vesk::core::AsyncEngine* own = target.getAsyncEngine().get();
  target.copy(FakePath("sata1"));
  EXPECT_EQ(target.getAsyncEngine().get(), own);
  EXPECT_EQ(*stops, 0);
}

TEST(CommandPath, CopyFromAPathWithEngineStopsTheOldAndClonesTheOther) {
  auto oldStops = std::make_shared<std::atomic<int>>(0);
  auto otherStops = std::make_shared<std::atomic<int>>(0);
  FakePath target("nvme0");
  target.getAsyncEngine() = std::make_unique<CountingEngine>(oldStops);
  FakePath source("sata1");
  source.getAsyncEngine() = std::make_unique<CountingEngine>(otherStops);
  target.copy(source);
  ASSERT_TRUE(target.getAsyncEngine());
  EXPECT_NE(target.getAsyncEngine().get(), source.getAsyncEngine().get());
  // Both engines hold the same counter object, which shows that the new engine is a clone of the
  // source's and not a fresh one.
  EXPECT_EQ(static_cast<CountingEngine&>(*target.getAsyncEngine()).stops, otherStops);
  EXPECT_EQ(*oldStops, 1);
  EXPECT_EQ(*otherStops, 0);
  // Copying from itself keeps the engine it has.
  vesk::core::AsyncEngine* engine = target.getAsyncEngine().get();
  // Replacing the old engine before looking at the source would destroy the very engine that is to
  // be cloned.
  target.copy(target);
  EXPECT_EQ(target.getAsyncEngine().get(), engine);
}

TEST(CommandPath, CloneGetsItsOwnEngine) {
  auto stops = std::make_shared<std::atomic<int>>(0);
  FakePath path("nvme0");
  path.getAsyncEngine() = std::make_unique<CountingEngine>(stops);
  const std::unique_ptr<CommandPath> clone = path.clone();
  ASSERT_TRUE(clone->getAsyncEngine());
  EXPECT_NE(clone->getAsyncEngine().get(), path.getAsyncEngine().get());
}

TEST(CommandPath, DestroyingThePathCompletesQueuedCommandsAndStopsTheEngineOnce) {
  using vesk::core::enginetest::Completion;
  using vesk::core::enginetest::Gate;
  constexpr int count = 100;
  auto stops = std::make_shared<std::atomic<int>>(0);
  auto path = std::make_unique<FakePath>("nvme0");
  path->getAsyncEngine() = std::make_unique<CountingEngine>(stops);
  // The gate starts closed and is shared by the commands, so the first call-back blocks and the
  // other 99 stay queued.
  Gate hold(false);
  std::unique_ptr<Completion[]> done(new Completion[count]);
  for (int i = 0; i < count; ++i) {
    done[i].tag = static_cast<std::uint64_t>(i);
    done[i].hold = &hold;
    path->getAsyncEngine()->add(vesk::core::enginetest::makeCommand(done[i]));
  }
  // The call-back thread waits at the gate with the other commands still queued behind it.
  ASSERT_TRUE(vesk::core::enginetest::waitUntil([&] { return hold.waiting() == 1; }));
  // Destruction runs on its own thread because it may wait for the queue to drain; resetting on
  // this thread with the gate still closed could block the test for good.
  std::thread destroyer([&] { path.reset(); });
  hold.open();
  destroyer.join();
  int once = 0;
  // Testing for exactly one call catches both a command dropped at shutdown and one completed
  // twice.
  for (int i = 0; i < count; ++i) once += done[i].calls == 1 ? 1 : 0;
  EXPECT_EQ(once, count);
  EXPECT_EQ(*stops, 1);
}

}  // namespace
