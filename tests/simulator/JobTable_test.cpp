/*
 * Drives the job table through its receive calls and checks the status, the reported size and the
 * buffer after each one. A job is added with its reply and, if wanted, a fault or generated
 * payloads, and is then fetched by its identifier. The size argument goes in as the buffer's
 * capacity and comes back as the reply's length, so it must be set again before each call. A
 * successful delivery removes the job, which is why the order of calls matters in each case.
 */
#include "simulator/JobTable.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "vesk/core/Strings.h"

namespace quillon::simulator {
namespace {

const std::string reply = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Object></Object>";

// One ReceiveXMLMessage call: the buffer capacity offered (-1 for no buffer) and what comes back.
struct Call {
  long long capacity;
  std::int32_t status;
  std::uint64_t size;
  bool bytesCopied;
};

struct ProtocolCase {
  const char* name;
  // How the job misbehaves; faultStatus is the status to return and matters here only with
  // ReceiveFault::status.
  ReceiveFault fault;
  std::int32_t faultStatus;
  std::vector<Call> calls;
};

// Names the case in test listings.
void PrintTo(const ProtocolCase& sample, std::ostream* out) { *out << sample.name; }

class ReceiveProtocol : public testing::TestWithParam<ProtocolCase> {};

TEST_P(ReceiveProtocol, AnswersEachCallInTurn) {
  const ProtocolCase& sample = GetParam();
  JobTable jobs;
  const std::uint64_t id = jobs.add(reply, sample.fault, sample.faultStatus);
  for (const Call& call : sample.calls) {
    // A negative capacity becomes a null pointer with size 0, the sizing call. The buffer starts
    // as zeros so that an untouched one can be told from a filled one.
    std::vector<std::uint8_t> buffer(call.capacity < 0 ? 0 : static_cast<std::size_t>(call.capacity), 0);
    std::uint64_t size = buffer.size();
    const std::int32_t status = jobs.receive(id, call.capacity < 0 ? nullptr : buffer.data(), &size);
    EXPECT_EQ(status, call.status);
    EXPECT_EQ(size, call.size);
    // rfind from position 0 asks whether the buffer starts with the reply, so the unused zeros at
    // the end of a larger buffer do not count as a difference.
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()).rfind(reply, 0) == 0, call.bytesCopied);
  }
}

// The same length in two types: unsigned to match the reported size, signed so that capacities can
// be written as exact - 1 beside the -1 for no buffer. Both rely on reply being defined earlier in
// this file, and so initialised first.
const auto length = static_cast<std::uint64_t>(reply.size());
const auto exact = static_cast<long long>(reply.size());

// Status 8 asks for a larger buffer and keeps the job, 0 delivers it, and 4 means there is no such
// job. After delivery the size still equals length only because the second call leaves the
// caller's value alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiveProtocol,
    testing::Values(
        ProtocolCase{"SizingThenExactBuffer", ReceiveFault::none, 0, {{-1, 8, length, false}, {exact, 0, length, true}}},
        ProtocolCase{"LargerBufferReportsReplyLength", ReceiveFault::none, 0, {{exact + 10, 0, length, true}}},
        ProtocolCase{"SmallBufferAsksAgain", ReceiveFault::none, 0, {{exact - 1, 8, length, false}, {exact, 0, length, true}}},
        ProtocolCase{"JobIsGoneAfterDelivery", ReceiveFault::none, 0, {{exact, 0, length, true}, {exact, 4, length, false}}},
        ProtocolCase{"ZeroWithoutBuffer", ReceiveFault::zeroWithoutBuffer, 0, {{-1, 0, length, false}}},
        ProtocolCase{"TooSmallTwice", ReceiveFault::tooSmallTwice, 0, {{-1, 8, length, false}, {exact, 8, length, false}}},
        ProtocolCase{"NegativeStatus", ReceiveFault::status, -1, {{-1, -1, 0, false}}}),
    [](const testing::TestParamInfo<ProtocolCase>& info) { return std::string(info.param.name); });

TEST(JobTable, RefusesUnknownJobsAndMissingSizeWithoutWriting) {
  JobTable jobs;
  const std::uint64_t id = jobs.add(reply);
  // An arbitrary value that no reply here has as its length, so any write to it would show.
  std::uint64_t size = 77;
  EXPECT_EQ(jobs.receive(id + 1, nullptr, &size), 4);
  EXPECT_EQ(size, 77u);
  EXPECT_EQ(jobs.receive(id, nullptr, nullptr), 6);
  EXPECT_EQ(jobs.pending(), 1u);
}

TEST(JobTable, KeepsEachReplyUnderItsOwnIdentifier) {
  JobTable jobs;
  const std::uint64_t first = jobs.add("first");
  const std::uint64_t second = jobs.add("second!");
  ASSERT_NE(first, second);
  std::string buffer(16, '\0');
  std::uint64_t size = buffer.size();
  ASSERT_EQ(jobs.receive(second, reinterpret_cast<std::uint8_t*>(buffer.data()), &size), 0);
  EXPECT_EQ(buffer.substr(0, size), "second!");
  // The previous call left 7, the length of "second!", in size; without the reset the table would
  // be told of a 7-byte buffer. Fetching in reverse order shows that jobs are found by identifier,
  // not by age.
  size = buffer.size();
  ASSERT_EQ(jobs.receive(first, reinterpret_cast<std::uint8_t*>(buffer.data()), &size), 0);
  EXPECT_EQ(buffer.substr(0, size), "first");
}

TEST(JobTable, WritesGeneratedPayloadsIntoTheReply) {
  JobTable jobs;
  // Each entry gives a position in the text and a byte count with a seed. Positions 6 and 15 are
  // the closing quotes in the text as passed in, so the second is not shifted by what the first
  // inserts. Three bytes add 6 hex digits and one byte adds 2, making 18 characters 26.
  const std::uint64_t id = jobs.add("<a v=\"\"/><b v=\"\"/>", ReceiveFault::none, 0, {{6, {3, 5}}, {15, {1, 5}}});
  std::uint64_t size = 0;
  ASSERT_EQ(jobs.receive(id, nullptr, &size), 8);
  ASSERT_EQ(size, 18u + 6 + 2);
  std::string buffer(size, '\0');
  ASSERT_EQ(jobs.receive(id, reinterpret_cast<std::uint8_t*>(buffer.data()), &size), 0);
  const std::string first = vesk::core::bytesToHex(generatedBytes({3, 5}).data(), 3);
  EXPECT_EQ(buffer, "<a v=\"" + first + "\"/><b v=\"" + first.substr(0, 2) + "\"/>")
      << "the same seed begins with the same bytes";
}

}  // namespace
}  // namespace quillon::simulator
