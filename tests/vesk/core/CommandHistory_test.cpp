/*
 * Checks a bounded first-in, first-out store of command results. A table of step sequences covers
 * adding, trimming and clearing, and further tests cover reading an empty history, the
 * independence of stored results and copies, and calls back into the history while commands are
 * cloned or destroyed. Results are told apart by status code, so a history's content can be
 * compared as a list of integers.
 */
#include "vesk/core/CommandHistory.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/DeviceModelFakes.h"
#include "vesk/core/KitStatus.h"

namespace {

using quillon::test::FakeCommand;
using quillon::test::LiveCounts;
using vesk::core::CommandHistory;
using vesk::core::CommandResult;

// A result told apart by its status code.
CommandResult tagged(int tag) {
  CommandResult result;
  result.setStatus(vesk::core::Status(0, tag, "tag"));
  result.setCommand(FakeCommand("NVMe", "Tag", tag));
  return result;
}

// Lists the codes from oldest to newest, the order in which the history holds its entries.
std::vector<int> tags(const CommandHistory& history) {
  std::vector<int> seen;
  for (const auto& entry : history.getEntries()) seen.push_back(entry->getStatus().getCode());
  return seen;
}

struct FifoCase {
  // Also becomes part of the test's name, so it must be unique and consist of letters and digits.
  const char* name;
  std::function<void(CommandHistory&)> steps;
  std::vector<int> expected;
};

// Lets GoogleTest print a case by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const FifoCase& c) { return out << c.name; }

class CommandHistoryFifo : public ::testing::TestWithParam<FifoCase> {};

TEST_P(CommandHistoryFifo, KeepsTheNewestResultsInOrder) {
  {
    // Lives in an inner block so that it is destroyed before the live objects are counted below.
    CommandHistory history;
    GetParam().steps(history);
    EXPECT_EQ(tags(history), GetParam().expected);
    EXPECT_EQ(history.size(), GetParam().expected.size());
    // Both reads throw on an empty history, so they are skipped when nothing should remain.
    if (!GetParam().expected.empty()) {
      EXPECT_EQ(history.getOldest().getStatus().getCode(), GetParam().expected.front());
      EXPECT_EQ(history.getNewest().getStatus().getCode(), GetParam().expected.back());
    }
  }
  EXPECT_EQ(LiveCounts::all(), 0);
}

void addTags(CommandHistory& history, std::initializer_list<int> list) {
  for (int tag : list) history.add(tagged(tag));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandHistoryFifo,
    ::testing::Values(
        FifoCase{"DefaultKeepsOne", [](CommandHistory& h) { addTags(h, {1, 2}); }, {2}},
        FifoCase{"BoundThreeDropsTheOldest",
                 [](CommandHistory& h) {
                   h.setMaxSize(3);
                   addTags(h, {1, 2, 3, 4});
                 },
                 {2, 3, 4}},
        FifoCase{"LoweringTheBoundTrimsFromTheFront",
                 [](CommandHistory& h) {
                   h.setMaxSize(3);
                   addTags(h, {1, 2, 3, 4});
                   // Trims at once, without waiting for the next add: 2, 3, 4 becomes 4.
                   h.setMaxSize(1);
                 },
                 {4}},
        FifoCase{"RaisingTheBoundLetsItGrow",
                 [](CommandHistory& h) {
                   h.setMaxSize(2);
                   addTags(h, {1, 2, 3});
                   // Entries 2 and 3 are held here. With room for four, 4 and 5 fit, and 6 pushes
                   // out 2.
                   h.setMaxSize(4);
                   addTags(h, {4, 5, 6});
                 },
                 {3, 4, 5, 6}},
        FifoCase{"ZeroRecordsNothing",
                 [](CommandHistory& h) {
                   addTags(h, {1});
                   // Drops the stored result as well, and later adds leave nothing behind.
                   h.setMaxSize(0);
                   addTags(h, {2, 3});
                 },
                 {}},
        FifoCase{"RemoveOldestAndClear",
                 [](CommandHistory& h) {
                   h.setMaxSize(3);
                   addTags(h, {1, 2, 3});
                   h.removeOldest();
                   h.clear();
                   // Removing from an empty history must do nothing.
                   h.removeOldest();
                   addTags(h, {7});
                 },
                 {7}}),
    [](const ::testing::TestParamInfo<FifoCase>& info) { return std::string(info.param.name); });

TEST(CommandHistory, NewHistoryKeepsOneResult) { EXPECT_EQ(CommandHistory().getMaxSize(), 1u); }

TEST(CommandHistory, EmptyHistoryThrowsTheEmptyStatus) {
  const CommandHistory history;
  // The two getters share one signature, so a list of member pointers can test both.
  for (auto read : {&CommandHistory::getOldest, &CommandHistory::getNewest}) {
    try {
      (history.*read)();
      ADD_FAILURE() << "no status thrown";
    } catch (const vesk::core::Status& status) {
      EXPECT_EQ(status.getCategory(), 0);
      EXPECT_EQ(status.getCode(), 13);
      EXPECT_EQ(status.getMessage(), "Device's command history is empty.");
    }
  }
}

TEST(CommandHistory, StoredResultsAreIndependentOfTheCallersAndOfCopies) {
  CommandHistory history;
  history.setMaxSize(5);
  CommandResult result = tagged(1);
  history.add(result);
  result.setStatus(vesk::core::Status(0, 9, "changed"));
  EXPECT_EQ(history.getNewest().getStatus().getCode(), 1);

  CommandHistory copy(history);
  copy.add(tagged(2));
  EXPECT_EQ(tags(history), std::vector<int>{1});
  EXPECT_EQ(tags(copy), (std::vector<int>{1, 2}));
  EXPECT_EQ(copy.getMaxSize(), 5u);
  // Different addresses show that copying a history duplicates its entries instead of sharing
  // them.
  EXPECT_NE(copy.getEntries().front().get(), history.getEntries().front().get());

  CommandHistory assigned;
  assigned = copy;
  // Self-assignment must not clear the entries before they are copied.
  assigned = assigned;
  EXPECT_EQ(tags(assigned), (std::vector<int>{1, 2}));
}

// A command whose clone and destruction call back into the history, as an engine stop or a
// user hook may do. Under the history's own mutex this would deadlock.
class ReentrantCommand : public FakeCommand {
 public:
  ReentrantCommand(CommandHistory& history, int tag) : FakeCommand("NVMe", "Reentrant", tag), history(&history) {}
  ReentrantCommand(const ReentrantCommand& other) : FakeCommand(other), history(other.history) { touch(); }
  ~ReentrantCommand() override { touch(); }
  std::unique_ptr<vesk::core::Command> clone() const override { return std::make_unique<ReentrantCommand>(*this); }

 private:
  void touch() const {
    // Removing an entry may destroy another ReentrantCommand, whose destructor lands here again.
    // The flag, shared by all instances on a thread, stops that recursion.
    static thread_local bool inside = false;
    if (inside) return;
    inside = true;
    history->removeOldest();  // locks, then drops an entry of its own after unlocking
    inside = false;
  }
  // Not owned; the history must outlive the commands that point to it.
  CommandHistory* history;
};

TEST(CommandHistory, NoCloneOrDestructionRunsUnderTheLock) {
  CommandHistory history;
  history.setMaxSize(2);
  // Runs on a second thread so that this one can notice a deadlock by timeout.
  auto run = std::async(std::launch::async, [&] {
    for (int tag = 0; tag < 4; ++tag) {
      CommandResult result;
      result.setCommand(ReentrantCommand(history, tag));
      history.add(result);
      history.add(tagged(100 + tag));
      history.getNewest();
      history.getOldest();
      history.setMaxSize(1);
      history.setMaxSize(2);
    }
    // Destroys the remaining commands while the history they call back into is still alive.
    history.clear();
  });
  if (run.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    std::fprintf(stderr, "the history called out under its own lock and deadlocked\n");
    // A plain test failure would hang, because the destructor of a future from std::async waits
    // for its task to finish.
    std::abort();
  }
  // Rethrows an exception from the worker, which would otherwise go unnoticed.
  run.get();
  EXPECT_EQ(history.size(), 0u);
}

}  // namespace
