/*
 * Checks the raw memory helpers: a bounded copy that reports refusals by a result code, a fill
 * with zeros and a string clear that keeps its storage. The refusal cases need the logging fixture
 * because an oversized copy also writes a fatal line. The other tests make no refused call and do
 * without it.
 */
#include "vesk/core/Memory.h"

#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "vesk/core/Logging.h"

namespace vesk::core {
namespace {

// Logging set up and off: a fatal site writes only its standard-error line.
class MemoryCopy : public ::testing::Test {
 protected:
  void SetUp() override { initLogging(); }
};

TEST_F(MemoryCopy, RefusesWhatDoesNotFit) {
  struct Case {
    std::uint64_t destinationSize, sourceSize;
    bool nullDestination, nullSource;
    std::int32_t expected;
    std::string standardError;
  };
  const std::string oversize =
      "[fatal] Memory.cpp(36) memCopy: Invalid call to memCopy: source size (8) is greater than destination size (4)";
  // A size of zero is accepted with valid pointers but not with a null destination. A null pointer
  // with fitting sizes is refused without a log line.
  const Case cases[] = {
      {16, 16, false, false, 0, ""},
      {16, 4, false, false, 0, ""},
      {0, 0, false, false, 0, ""},
      {4, 8, false, false, 34, oversize},
      {4, 8, true, false, 22, oversize},  // the size check comes first and is logged
      {4, 8, false, true, 22, oversize},
      {0, 0, true, false, 22, ""},
      {16, 4, false, true, 22, ""},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 16> destination;
    // 0xEE does not occur in the source, which holds 0 to 15, so an untouched byte can be told
    // from a copied one.
    destination.fill(0xEE);
    std::array<std::uint8_t, 16> source;
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i);

    testing::internal::CaptureStderr();
    const std::int32_t result = memCopy(c.nullDestination ? nullptr : destination.data(), c.destinationSize,
                                        c.nullSource ? nullptr : source.data(), c.sourceSize);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.standardError);
    EXPECT_EQ(result, c.expected);
    // A refused copy must leave the whole destination at 0xEE. For sizes 16 and 4, bytes 0 to 3
    // are copied and bytes 4 to 15 keep the fill.
    const std::uint64_t copied = result == 0 ? c.sourceSize : 0;
    for (std::size_t i = 0; i < destination.size(); ++i) {
      EXPECT_EQ(destination[i], i < copied ? source[i] : 0xEE) << "byte " << i;
    }
  }
}

TEST(Memory, CopyOverlapping) {
  std::string forward = "abcdefgh";
  // The target starts inside the source. A plain copy from low to high addresses would read bytes
  // it had already overwritten and give "abababab".
  EXPECT_EQ(memCopy(&forward[2], 6, &forward[0], 6), 0);
  EXPECT_EQ(forward, "ababcdef");
  std::string backward = "abcdefgh";
  EXPECT_EQ(memCopy(&backward[0], 6, &backward[2], 6), 0);
  EXPECT_EQ(backward, "cdefghgh");
}

TEST(Memory, ZeroAndClear) {
  std::array<std::uint8_t, 8> bytes;
  bytes.fill(0x5A);
  memZero(bytes.data(), 0);
  EXPECT_EQ(bytes[0], 0x5A);
  // Clears offsets 1 to 5. The bytes on both sides, 0 and 6, show that the fill stays within its
  // range.
  memZero(bytes.data() + 1, 5);
  const std::array<std::uint8_t, 8> expected = {0x5A, 0, 0, 0, 0, 0, 0x5A, 0x5A};
  EXPECT_EQ(bytes, expected);

  std::string text(100, 'x');
  const std::size_t capacity = text.capacity();
  clearString(text);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text.capacity(), capacity);
  const char* storage = text.data();
  // The text has its old length again, so it fits the kept capacity, and an unchanged data pointer
  // shows that nothing was allocated anew.
  text.append(100, 'y');
  EXPECT_EQ(text.data(), storage);
}

}  // namespace
}  // namespace vesk::core
