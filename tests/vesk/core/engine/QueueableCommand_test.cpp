/*
 * Checks the settings a new queueable command starts with and what each way of transferring one
 * command to another carries over. Each parameterised case pairs a transfer function with two
 * flags saying whether settings and names must arrive, and one test body runs them all on a filled
 * source and a differently named target. Where settings do arrive, the payload bytes must be
 * shared, not duplicated.
 */
#include "vesk/core/QueueableCommand.h"

#include <gtest/gtest.h>

#include "EngineFakes.h"

namespace vesk::core::enginetest {
namespace {

// Gives the settings a recognisable non-null callback; the tests compare its address and do not
// call it.
void noOp(QueueSettings*) {}

TEST(QueueableCommand, StartsWithEmptySettings) {
  FakeCommand command;
  const QueueSettings& s = command.getQueueSettings();
  EXPECT_EQ(s.context, 0u);
  EXPECT_EQ(s.callback, nullptr);
  EXPECT_EQ(s.statusCode, 0u);
  EXPECT_EQ(s.data.getSize(), 0u);
  EXPECT_EQ(s.data.getData(), nullptr);
  EXPECT_EQ(s.userValue1, 0);
  EXPECT_EQ(s.userValue2, 0);
  EXPECT_EQ(s.userValue3, 0);
  EXPECT_EQ(s.duration, 0.0);
}

struct TakeOver : Named {
  void (*apply)(FakeCommand& target, const FakeCommand& source);
  bool takesSettings;
  bool takesNames;
};

class QueueableCommandTakeOver : public ::testing::TestWithParam<TakeOver> {};

TEST_P(QueueableCommandTakeOver, CopiesWhatItShouldAndSharesTheBytes) {
  const TakeOver c = GetParam();
  FakeCommand source("set A", "first");
  QueueSettings& s = source.getQueueSettings();
  s.context = 0x1122334455667788u;
  s.callback = noOp;
  s.statusCode = 7;
  s.data = Payload(4);
  s.userValue1 = -1;
  s.userValue2 = 2;
  s.duration = 1.5;
  s.userValue3 = 3;
  FakeCommand target("set B", "second");

  c.apply(target, source);

  const QueueSettings& t = target.getQueueSettings();
  EXPECT_EQ(target.getCommandSet(), c.takesNames ? "set A" : "set B");
  EXPECT_EQ(target.getName(), c.takesNames ? "first" : "second");
  // The target never had settings of its own, so without a transfer it must still show the
  // defaults.
  if (!c.takesSettings) {
    EXPECT_EQ(t.callback, nullptr);
    EXPECT_EQ(t.data.getSize(), 0u);
    return;
  }
  EXPECT_EQ(t.context, s.context);
  EXPECT_EQ(t.callback, s.callback);
  EXPECT_EQ(t.statusCode, 7u);
  EXPECT_EQ(t.userValue1, -1);
  EXPECT_EQ(t.userValue2, 2);
  EXPECT_EQ(t.duration, 1.5);
  EXPECT_EQ(t.userValue3, 3);
  ASSERT_EQ(t.data.getSize(), 4u);
  // Written through the source after the transfer and read through the target: a deep copy would
  // not show 0xab at index 2.
  s.data.getData()[2] = 0xab;
  EXPECT_EQ(target.getQueueSettings().data.getData()[2], 0xab);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QueueableCommandTakeOver,
    ::testing::Values(
        TakeOver{{"SetQueueSettings"},
                 [](FakeCommand& t, const FakeCommand& s) { t.setQueueSettings(s.getQueueSettings()); }, true, false},
        TakeOver{{"CopyAsQueueable"}, [](FakeCommand& t, const FakeCommand& s) { t.copy(s); }, true, true},
        TakeOver{{"CopyAsCommand"}, [](FakeCommand& t, const FakeCommand& s) { t.copy(static_cast<const Command&>(s)); },
                 false, true},
        TakeOver{{"Clone"},
                 [](FakeCommand& t, const FakeCommand& s) {
                   // clone() returns a plain Command, so the cast is needed to pick the copy that
                   // takes the settings as well.
                   std::unique_ptr<Command> clone = s.clone();
                   t.copy(dynamic_cast<const QueueableCommand&>(*clone));
                 },
                 true, true}), ByName());

}  // namespace
}  // namespace vesk::core::enginetest
