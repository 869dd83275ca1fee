/*
 * Checks a command result that owns a command, a protocol result and a command path behind
 * base-class pointers and must clone them when it is copied or assigned. The fakes count their
 * live instances, and the fixture compares that count with zero after each test, so a leaked clone
 * fails the test that made it. Several tests start from one fully filled result, which accounts
 * for three live objects, and then copy, assign or strip it.
 */
#include "vesk/core/CommandResult.h"

#include <cstring>
#include <memory>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "support/DeviceModelFakes.h"
#include "vesk/core/KitStatus.h"

namespace {

using quillon::test::FakeCommand;
using quillon::test::FakePath;
using quillon::test::FakeProtocolResult;
using quillon::test::LiveCounts;
using vesk::core::CommandResult;
using vesk::core::Payload;

class CommandResultTest : public ::testing::Test {
 protected:
  // Locals of a test body are destroyed before TearDown runs, so a count above zero is a leak and
  // one below zero a double destruction.
  void TearDown() override { EXPECT_EQ(LiveCounts::all(), 0) << "a clone leaked or was destroyed twice"; }
};

CommandResult fullResult() {
  CommandResult result;
  // The setters receive temporaries that die at the end of their statement, so the result has to
  // keep clones.
  result.setCommand(FakeCommand("NVMe", "Identify", 6));
  result.setProtocolResult(FakeProtocolResult("completion queue entry"));
  result.setCommandPath(FakePath("nvme0"));
  result.setStatus(vesk::core::KitStatus::requestIsOutOfBounds());
  result.setDuration(boost::posix_time::milliseconds(1500));
  result.setStartTime(boost::posix_time::ptime(boost::gregorian::date(2024, 3, 5)));
  result.setQuietToXml(true);
  return result;
}

TEST_F(CommandResultTest, DefaultResultPrintsTheDocumentedText) {
  CommandResult result;
  result.setCommandPath(FakePath("nvme0"));
  // A command or protocol result that is not set leaves no line behind, while payloads are printed
  // even when empty.
  EXPECT_EQ(result.toString(),
            "Input Payload (0 bytes)\n\n\n"
            "Output Payload (0 bytes)\n\n\n"
            "Status Code: 0\nStatus Category: 0\nStatus Message: Completed successfully.\n"
            "Duration: 00:00:00\n"
            "Command Path Name: nvme0\n"
            "Command Path Timeout (seconds): 5\n");
}

TEST_F(CommandResultTest, ResultWithoutPathPrintsNoPathLines) {
  CommandResult result = fullResult();
  result.getCommandPath().reset();
  Payload input(3);
  // Exactly three bytes are copied, without the terminating null; 0x01 has no printable form and
  // shows as a dot in the text column.
  std::memcpy(input.getData(), "AB\x01", 3);
  result.setInputPayload(input);
  EXPECT_EQ(result.toString(),
            "NVMe Identify 6\n"
            "Input Payload (3 bytes)\n0000: 41 42 01  AB.\n\n"
            "completion queue entry\n"
            "Output Payload (0 bytes)\n\n\n"
            "Status Code: 14\nStatus Category: 0\nStatus Message: Request is out of bounds.\n"
            "Duration: 00:00:01.500000\n");
}

TEST_F(CommandResultTest, DefaultResultCopiesAsDefault) {
  const CommandResult copy(CommandResult{});
  EXPECT_FALSE(copy.getCommand());
  EXPECT_FALSE(copy.getProtocolResult());
  EXPECT_FALSE(copy.getCommandPath());
  EXPECT_EQ(copy.getStatus(), vesk::core::Status());
  EXPECT_EQ(copy.getInputPayload().getSize(), 0u);
  EXPECT_EQ(copy.getOutputPayload().getSize(), 0u);
  EXPECT_EQ(copy.getDuration(), boost::posix_time::time_duration(0, 0, 0));
  // Unset times hold the special not-a-date-time value, so they cannot be mistaken for a real
  // moment.
  EXPECT_TRUE(copy.getStartTime().is_not_a_date_time());
  EXPECT_TRUE(copy.getEndTime().is_not_a_date_time());
  EXPECT_FALSE(copy.isQuietToXml());
}

TEST_F(CommandResultTest, CopiesAreDeepAndIndependent) {
  // The original lives on the heap so that it can be destroyed halfway and the copy read
  // afterwards; the live count then has to drop from six to three.
  auto original = std::make_unique<CommandResult>(fullResult());
  const CommandResult copy(*original);
  EXPECT_NE(copy.getCommand().get(), original->getCommand().get());
  EXPECT_NE(copy.getProtocolResult().get(), original->getProtocolResult().get());
  EXPECT_NE(copy.getCommandPath().get(), original->getCommandPath().get());
  EXPECT_EQ(LiveCounts::commands(), 2);
  original.reset();
  EXPECT_EQ(LiveCounts::all(), 3);
  EXPECT_EQ(copy.toString().find("NVMe Identify 6"), 0u);
  EXPECT_EQ(copy.getCommandPath()->getName(), "nvme0");
  EXPECT_EQ(copy.getStatus().getCode(), 14);
  EXPECT_EQ(copy.getDuration(), boost::posix_time::milliseconds(1500));
  EXPECT_EQ(copy.getStartTime(), boost::posix_time::ptime(boost::gregorian::date(2024, 3, 5)));
  EXPECT_TRUE(copy.isQuietToXml());
}

TEST_F(CommandResultTest, AssignmentReplacesOwnedObjectsAndDropsThoseTheSourceLacks) {
  CommandResult target = fullResult();
  CommandResult source;
  source.setCommand(FakeCommand("ATA", "SmartRead", 0xB0));
  target = source;
  EXPECT_EQ(target.getCommand()->toString(), "ATA SmartRead 176");
  EXPECT_NE(target.getCommand().get(), source.getCommand().get());
  EXPECT_FALSE(target.getProtocolResult());
  EXPECT_FALSE(target.getCommandPath());
  EXPECT_FALSE(target.isQuietToXml());
  EXPECT_EQ(LiveCounts::commands(), 2);
  EXPECT_EQ(LiveCounts::protocolResults() + LiveCounts::paths(), 0);
}

TEST_F(CommandResultTest, SelfAssignmentKeepsEverything) {
  CommandResult result = fullResult();
  CommandResult& same = result;
  // An assignment that freed the target's objects before cloning the source's would lose them
  // here, as both are the same result.
  result = same;
  ASSERT_TRUE(result.getCommand());
  ASSERT_TRUE(result.getProtocolResult());
  ASSERT_TRUE(result.getCommandPath());
  EXPECT_EQ(result.getCommandPath()->getName(), "nvme0");
  EXPECT_EQ(LiveCounts::all(), 3);
}

TEST_F(CommandResultTest, AssignmentFromAResultWhoseCloneThrowsChangesNothing) {
  CommandResult target = fullResult();
  CommandResult source;
  FakeCommand failing("ATA", "SmartRead");
  source.setCommand(failing);
  // The flag is set on the stored command, since setCommand makes a clone itself and would throw
  // too early.
  static_cast<FakeCommand&>(*source.getCommand()).throwOnClone = true;
  // The clones must succeed before the target is touched; the checks below find its old command,
  // path and status still in place.
  EXPECT_THROW(target = source, vesk::core::Status);
  ASSERT_TRUE(target.getCommand());
  EXPECT_EQ(target.getCommand()->getName(), "Identify");
  ASSERT_TRUE(target.getCommandPath());
  EXPECT_EQ(target.getStatus().getCode(), 14);
}

TEST_F(CommandResultTest, PayloadsShareBytesButNotTheObject) {
  CommandResult result;
  Payload input(2);
  result.setInputPayload(input);
  *input.at(0) = 0x5A;
  EXPECT_EQ(*result.getInputPayload().at(0), 0x5A);
  // Giving input a new payload detaches it, and the result still refers to the two-byte buffer.
  input = Payload(8);
  EXPECT_EQ(result.getInputPayload().getSize(), 2u);
}

TEST_F(CommandResultTest, SetCommandStoresAnIndependentClone) {
  CommandResult result;
  FakeCommand command("NVMe", "Identify", 6);
  result.setCommand(command);
  command.opcode = 9;
  command.copy(FakeCommand("ATA", "Other"));
  EXPECT_EQ(result.getCommand()->toString(), "NVMe Identify 6");
}

}  // namespace
