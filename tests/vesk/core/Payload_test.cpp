/*
 * Checks a byte buffer whose copies share one block: writes through one copy show in the others,
 * while reset and append detach only the object they are called on. Small helpers turn byte lists
 * into Payloads and back, so contents are compared as vectors. The last group makes allocations
 * fail, partly in a child process with little address space, and checks that a failure is logged
 * and leaves a usable object.
 */
#include "vesk/core/Payload.h"

#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/Sanitizers.h"
#include "vesk/core/Logging.h"
#include "vesk/core/Status.h"

namespace vesk::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

Payload payloadOf(const Bytes& bytes) { return Payload(bytes.data(), static_cast<std::uint32_t>(bytes.size())); }

Bytes bytesOf(const Payload& payload) {
  // Size zero is handled apart because an empty Payload may have a null data pointer or a real
  // one; both give an empty list.
  return payload.getSize() == 0 ? Bytes() : Bytes(payload.getData(), payload.getData() + payload.getSize());
}

std::uintptr_t address(const Payload& payload) { return reinterpret_cast<std::uintptr_t>(payload.getData()); }

TEST(Payload, NewBlocksAreAlignedAndZero) {
  const Payload none;
  EXPECT_EQ(none.getSize(), 0u);
  EXPECT_EQ(none.getData(), nullptr);
  EXPECT_TRUE(none.isAllZero());
  EXPECT_EQ(none, Payload());

  const Payload eight(8);
  EXPECT_EQ(bytesOf(eight), Bytes(8, 0));
  // No alignment was given, so this is the default of 4096.
  EXPECT_EQ(address(eight) % 4096, 0u);
  EXPECT_TRUE(eight.isAllZero());

  const Payload aligned(16, 64);
  EXPECT_EQ(address(aligned) % 64, 0u);
  EXPECT_EQ(bytesOf(aligned), Bytes(16, 0));

  // Unlike the default-made Payload above, this one has a data pointer. The two still compare
  // equal because their contents are both empty.
  const Payload empty(0);  // made through the allocation
  EXPECT_EQ(empty.getSize(), 0u);
  EXPECT_NE(empty.getData(), nullptr);
  EXPECT_EQ(empty, none);

  EXPECT_EQ(bytesOf(payloadOf({1, 2, 3})), (Bytes{1, 2, 3}));
  // A null source with a size gives that many zero bytes.
  EXPECT_EQ(bytesOf(Payload(nullptr, 3)), Bytes(3, 0));
}

TEST(Payload, CopiesShareBytesUntilResetOrAppend) {
  Payload first(4);
  Payload copy(first);
  Payload assigned;
  assigned = first;
  Payload& alias = assigned;
  assigned = alias;  // assigning a Payload to itself changes nothing
  *first.getData() = 1;
  // Both writes go to the one block that first, copy and assigned share, so they show up in the
  // other two below.
  first.getData()[3] = 0xAB;
  EXPECT_EQ(copy.getData(), first.getData());
  EXPECT_EQ(bytesOf(copy), (Bytes{1, 0, 0, 0xAB}));
  EXPECT_EQ(bytesOf(assigned), (Bytes{1, 0, 0, 0xAB}));

  // Gives up only this object's hold on the block; the copies keep it alive.
  first.reset();
  EXPECT_EQ(first.getSize(), 0u);
  EXPECT_EQ(first.getData(), nullptr);
  EXPECT_EQ(bytesOf(copy), (Bytes{1, 0, 0, 0xAB}));
}

TEST(Payload, AppendMakesANewBlock) {
  struct Case {
    Bytes start, added;
    bool nullSource;
    Bytes expected;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, {5, 6}, false, {1, 2, 3, 4, 5, 6}},
      {{1, 2}, {}, false, {1, 2}},        // still a new block
      {{}, {7, 8}, false, {7, 8}},
      {{1}, {9, 9, 9}, true, {1, 0, 0, 0}},  // a null source adds zeros
  };
  for (const Case& c : cases) {
    Payload payload = c.start.empty() ? Payload() : payloadOf(c.start);
    // This copy also keeps the old block allocated, so the new block cannot reuse its address and
    // the pointer comparison below is reliable.
    const Payload before = payload;
    EXPECT_TRUE(payload.append(c.nullSource ? nullptr : c.added.data(), static_cast<std::uint32_t>(c.added.size())));
    EXPECT_EQ(bytesOf(payload), c.expected);
    EXPECT_EQ(address(payload) % 4096, 0u);
    EXPECT_NE(payload.getData(), before.getData());
    EXPECT_EQ(bytesOf(before), c.start) << "a copy made before keeps its bytes";
  }

  Payload twice = payloadOf({1, 2});
  // The source is the object being changed, so its old bytes must stay readable until they are in
  // the new block.
  EXPECT_TRUE(twice.append(twice));
  EXPECT_EQ(bytesOf(twice), (Bytes{1, 2, 1, 2}));

  Payload oddAlignment(3, 16);
  // The alignment of 16 is not carried over: the new block gets the default alignment.
  EXPECT_TRUE(oddAlignment.append(payloadOf({4})));
  EXPECT_EQ(address(oddAlignment) % 4096, 0u);
}

TEST(Payload, AppendPastFourGibibytesIsRefused) {
  Payload payload = payloadOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  const std::uint8_t* data = payload.getData();
  // 16 + 0xFFFFFFF0 is exactly 2^32, one more than a 32-bit size can hold; unchecked, the sum
  // would wrap to 0. The null source spares the test a buffer of that size.
  EXPECT_FALSE(payload.append(nullptr, 0xFFFFFFF0u));
  EXPECT_EQ(payload.getData(), data);
  EXPECT_EQ(payload.getSize(), 16u);
}

TEST(Payload, AtChecksTheIndex) {
  Payload payload = payloadOf({1, 2, 3, 4});
  const Payload& constant = payload;
  EXPECT_EQ(payload.at(3), payload.getData() + 3);
  EXPECT_EQ(constant.at(0), constant.getData());
  // 4 is the first index past the end and 0xFFFFFFFF the largest possible one.
  for (std::uint32_t index : {4u, 0xFFFFFFFFu}) {
    try {
      payload.at(index);
      // Reached only when at() did not throw. ADD_FAILURE records the failure and lets the loop go
      // on.
      ADD_FAILURE() << "index " << index << " was accepted";
    } catch (const Status& status) {
      EXPECT_TRUE(status.is(0, 14));
      EXPECT_EQ(status.getMessage(), "Request is out of bounds.");
    }
    EXPECT_THROW(constant.at(index), Status);
  }
  EXPECT_THROW(Payload().at(0), Status);
}

TEST(Payload, CopyFromKeepsTheSize) {
  struct Case {
    Bytes other;
    bool fits;
    Bytes expected;
  };
  // A source that is too long is still copied as far as it fits: of six bytes the first four
  // arrive, and the result is false. A shorter source leaves the tail alone.
  const Case cases[] = {
      {{7, 8}, true, {7, 8, 3, 4}},
      {{5, 6, 7, 8, 9, 10}, false, {5, 6, 7, 8}},
      {{}, true, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    Payload target = payloadOf({1, 2, 3, 4});
    EXPECT_EQ(target.copyFrom(c.other.empty() ? Payload() : payloadOf(c.other)), c.fits);
    EXPECT_EQ(bytesOf(target), c.expected);
  }
  Payload none;
  EXPECT_FALSE(none.copyFrom(payloadOf({1})));
  EXPECT_EQ(none.getSize(), 0u);

  Payload shared = payloadOf({1, 2, 3});
  const Payload copy = shared;
  // zeroFill writes into the shared block rather than a new one, so the copy becomes zero too.
  shared.zeroFill();
  EXPECT_TRUE(copy.isAllZero());
  // Without a block there is nothing to fill, and the call must simply return.
  Payload().zeroFill();
}

TEST(Payload, ListConcatenates) {
  // Both kinds of empty Payload, with and without a block, add nothing to the result.
  const Payload joined({payloadOf({1, 2, 3}), Payload(), Payload(0), payloadOf({4, 5})});
  EXPECT_EQ(bytesOf(joined), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(address(joined) % 4096, 0u);

  // Naming the vector type selects the list constructor. An empty list still gives a data pointer,
  // unlike a default-made Payload.
  const Payload none(std::vector<Payload>{});
  EXPECT_EQ(none.getSize(), 0u);
  EXPECT_NE(none.getData(), nullptr);
}

TEST(Payload, Equality) {
  struct Case {
    Bytes a, b;
    bool equal;
  };
  // The size counts as well as the bytes: three zeros differ from two zeros.
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3}, true},
      {{1, 2, 3}, {1, 2, 4}, false},
      {{1, 2, 3}, {1, 2, 3, 0}, false},
      {{0, 0, 0}, {0, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(payloadOf(c.a) == payloadOf(c.b), c.equal);
    EXPECT_EQ(payloadOf(c.a) != payloadOf(c.b), !c.equal);
  }
  EXPECT_FALSE(payloadOf({0, 0, 1}).isAllZero());
  EXPECT_FALSE(payloadOf({1, 0, 0}).isAllZero());
}

// Runs body in a child whose address space is limited to 1 GiB, so large allocations fail.
int withSmallAddressSpace(const std::function<int()>& body) {
  return quillon::test::runInChild([&body] {
    // Both the soft and the hard limit are set to 2^30 bytes.
    const rlimit small{std::uint64_t{1} << 30, std::uint64_t{1} << 30};
    // 100 means that the limit could not be set. The bodies below return at most 1 + 2 + 4 = 7, so
    // the two cannot be confused.
    return setrlimit(RLIMIT_AS, &small) == 0 ? body() : 100;
  });
}

class PayloadAllocationFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body does not run.
    if (quillon::test::kSanitizedBuild) GTEST_SKIP() << "sanitizers stop on failed allocations";
    initLogging();  // set up and off: the fatal site writes only its standard-error line
  }
};

TEST_F(PayloadAllocationFailure, CreateBufferLogsAndGivesNothing) {
  testing::internal::CaptureStderr();
  // 2^62 bytes is the 4611686018427387904 in the message. It is beyond what a process can address,
  // so no limited child is needed.
  const Payload::Block block = Payload::createBuffer(std::uint64_t{1} << 62, 4096);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[fatal] Payload.cpp(52) createBuffer: Unable to allocate data with a size of 4611686018427387904 and "
            "alignment of 4096");
  EXPECT_EQ(block, nullptr);
}

TEST_F(PayloadAllocationFailure, PayloadIsEmpty) {
  testing::internal::CaptureStderr();
  // 0xF0000000 bytes, or 3.75 GiB, could succeed in the parent, hence the limited child. Its
  // findings come back as bits of the exit status: 1 for a wrong size, 2 for a data pointer, 4 for
  // an accepted index.
  const int failures = withSmallAddressSpace([] {
    const Payload payload(0xF0000000u);
    int result = 0;
    if (payload.getSize() != 0) result |= 1;
    if (payload.getData() != nullptr) result |= 2;
    try {
      payload.at(0);
      result |= 4;
    } catch (const Status&) {
    }
    return result;
  });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[fatal] Payload.cpp(52) createBuffer: Unable to allocate data with a size of 4026531840 and alignment "
            "of 4096");
  EXPECT_EQ(failures, 0);
}

TEST_F(PayloadAllocationFailure, AppendKeepsTheOldBytes) {
  testing::internal::CaptureStderr();
  const int failures = withSmallAddressSpace([] {
    Payload payload = payloadOf({1, 2, 3});
    const std::uint8_t* data = payload.getData();
    int result = 0;
    // 3 + 0xF0000000 still fits in 32 bits, so the size limit does not refuse this and the
    // allocation itself has to fail.
    if (payload.append(nullptr, 0xF0000000u)) result |= 1;
    if (payload.getData() != data) result |= 2;
    if (bytesOf(payload) != Bytes{1, 2, 3}) result |= 4;
    return result;
  });
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace vesk::core
