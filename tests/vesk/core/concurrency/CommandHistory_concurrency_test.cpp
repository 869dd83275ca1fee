/*
 * Lets eight threads add to one CommandHistory while they also read its newest entry, then checks
 * the bound, that entries are distinct and that nothing leaks. Each of the 8000 adds carries its
 * own status code, t * 1000 + i.
 */
#include "vesk/core/CommandHistory.h"

#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/DeviceModelFakes.h"

namespace {

using quillon::test::FakeCommand;
using quillon::test::FakePath;
using quillon::test::LiveCounts;
using vesk::core::CommandHistory;
using vesk::core::CommandResult;

TEST(CommandHistoryConcurrency, ManyWritersLeaveExactlyTheBound) {
  constexpr int threads = 8;
  constexpr int addsEach = 1000;
  {
    // Lives in an inner block so that the history and its entries are gone before the live objects
    // are counted.
    CommandHistory history;
    history.setMaxSize(100);
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
      writers.emplace_back([&history, t] {
        CommandResult result;
        result.setCommandPath(FakePath("nvme" + std::to_string(t)));
        for (int i = 0; i < addsEach; ++i) {
          result.setCommand(FakeCommand("NVMe", "Write", t * addsEach + i));
          result.setStatus(vesk::core::Status(0, t * addsEach + i, "tag"));
          history.add(result);
          if (i % 100 == 0) history.getNewest();
        }
      });
    }
    for (auto& writer : writers) writer.join();
    ASSERT_EQ(history.size(), 100u);
    std::set<int> seen;
    // Each writer reuses one result object, so 100 different codes also show that entries do not
    // share it.
    for (const auto& entry : history.getEntries()) seen.insert(entry->getStatus().getCode());
    EXPECT_EQ(seen.size(), 100u);
  }
  EXPECT_EQ(LiveCounts::all(), 0);
}

}  // namespace
