/*
 * Checks AsyncEngineCommand without an engine: what it holds after construction and what complete
 * hands to the command's call-back. The call-back finds its Seen record through the context number
 * in the settings and copies the settings there, so a test can look at them afterwards. The
 * parameterized cases cover commands for which complete must call nothing.
 */
#include "vesk/core/AsyncEngineCommand.h"

#include <gtest/gtest.h>

#include "EngineFakes.h"

namespace vesk::core::enginetest {
namespace {

// A command the engine cannot complete.
class PlainCommand : public Command {
 public:
  PlainCommand() : Command("plain", "PlainCommand") {}
  std::unique_ptr<Command> clone() const override { return std::make_unique<PlainCommand>(*this); }
  std::string toString() const override { return "PlainCommand"; }
  std::unique_ptr<xml::XmlElement> toXml() const override { return nullptr; }  // the engine never asks
};

// What the call-back saw, kept past the record's life.
struct Seen {
  int calls = 0;
  QueueSettings settings;
};

void keepSettings(QueueSettings* settings) {
  // The context is a plain number that carries the address of the Seen, so that object must
  // outlive any call of complete.
  auto* seen = reinterpret_cast<Seen*>(static_cast<std::uintptr_t>(settings->context));
  ++seen->calls;
  seen->settings = *settings;
}

FakeCommand reportingTo(Seen& seen) {
  FakeCommand command;
  QueueSettings& s = command.getQueueSettings();
  s.context = reinterpret_cast<std::uintptr_t>(&seen);
  s.callback = keepSettings;
  // Three different values, so that a mixed-up order would show.
  s.userValue1 = 11;
  s.userValue2 = 22;
  s.userValue3 = 33;
  return command;
}

TEST(AsyncEngineCommand, StartsWithSuccessAndNoDuration) {
  Payload payload(16);
  FakeCommand command;
  AsyncEngineCommand engineCommand(5, command, payload, 9);
  EXPECT_EQ(engineCommand.getTag(), 5u);
  EXPECT_EQ(engineCommand.getContext(), 9u);
  EXPECT_EQ(engineCommand.getDuration(), 0.0);
  EXPECT_TRUE(engineCommand.getStatus().is(StatusCategory::kit, 0));
  EXPECT_EQ(engineCommand.getStatus().getMessage(), "Completed successfully.");
  // Equal addresses prove sharing; equal bytes would not.
  EXPECT_EQ(engineCommand.getPayload().getData(), payload.getData()) << "the payload shares the caller's bytes";
}

TEST(AsyncEngineCommand, HoldsItsOwnClone) {
  Seen seen;
  FakeCommand command = reportingTo(seen);
  AsyncEngineCommand engineCommand(1, command, Payload(), 0);
  // Changes the caller's command after construction. Had engineCommand kept a reference to it,
  // complete would find no call-back and seen.calls would stay 0.
  command.getQueueSettings().callback = nullptr;
  command.getQueueSettings().userValue1 = 99;

  engineCommand.complete();
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.settings.userValue1, 11);
  EXPECT_NE(engineCommand.getCommand().get(), &command);
}

TEST(AsyncEngineCommand, CompleteHandsOnCodeDurationAndSharedBytes) {
  Seen seen;
  // The temporary command dies with this statement, so completion relies on the clone held inside.
  AsyncEngineCommand engineCommand(1, reportingTo(seen), Payload(), 0);
  engineCommand.getStatus().set(StatusCategory::feature, 52, "feature failure");
  engineCommand.setDuration(2.75);
  engineCommand.setPayload(Payload(8));

  engineCommand.complete();
  ASSERT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.settings.statusCode, 52u);
  EXPECT_EQ(seen.settings.duration, 2.75);
  EXPECT_EQ(seen.settings.userValue1, 11);
  EXPECT_EQ(seen.settings.userValue2, 22);
  EXPECT_EQ(seen.settings.userValue3, 33);
  ASSERT_EQ(seen.settings.data.getSize(), 8u);
  // Written after completion through the engine command's payload and read back through the
  // settings, which shows that both refer to the same bytes.
  engineCommand.getPayload().getData()[7] = 0x5a;
  EXPECT_EQ(seen.settings.data.getData()[7], 0x5a);
}

struct Skipped : Named {
  // Run after the outcome is set and just before complete, to spoil the one thing the case is
  // about.
  void (*prepare)(AsyncEngineCommand& command);
  const char* record;  // empty: no record expected
};

class AsyncEngineCommandSkips : public ::testing::TestWithParam<Skipped> {};

TEST_P(AsyncEngineCommandSkips, LeavesTheSettingsAndCallsNothing) {
  const Skipped c = GetParam();
  LogCapture log;
  Seen seen;
  AsyncEngineCommand engineCommand(1, reportingTo(seen), Payload(), 0);
  // The outcome differs from the defaults in all three parts, so settings still at 0, 0.0 and size
  // 0 afterwards prove that complete did not write them.
  engineCommand.getStatus().set(StatusCategory::feature, 52, "feature failure");
  engineCommand.setDuration(1.0);
  engineCommand.setPayload(Payload(8));
  c.prepare(engineCommand);

  engineCommand.complete();
  EXPECT_EQ(seen.calls, 0);
  // Null both when the command was reset and when it is a PlainCommand, which has no settings to
  // check. The block thus matters for the NoCallback case.
  if (auto* held = dynamic_cast<QueueableCommand*>(engineCommand.getCommand().get())) {
    const QueueSettings& s = held->getQueueSettings();
    EXPECT_EQ(s.statusCode, 0u);
    EXPECT_EQ(s.duration, 0.0);
    EXPECT_EQ(s.data.getSize(), 0u);
  }
  if (*c.record != '\0') {
    EXPECT_EQ(log.count(c.record), 1) << log.text();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AsyncEngineCommandSkips,
    ::testing::Values(
        Skipped{{"NoCallback"},
                [](AsyncEngineCommand& c) {
                  // Has to change the held clone, as the command passed to the constructor is
                  // already gone.
                  dynamic_cast<QueueableCommand&>(*c.getCommand()).getQueueSettings().callback = nullptr;
                },
                ""},
        Skipped{{"NoCommand"}, [](AsyncEngineCommand& c) { c.getCommand().reset(); },
                "complete: No command to complete"},
        Skipped{{"NotQueueable"}, [](AsyncEngineCommand& c) { c.getCommand() = std::make_unique<PlainCommand>(); },
                "complete: Command PlainCommand cannot be queued; no completion"}), ByName());

}  // namespace
}  // namespace vesk::core::enginetest
