/*
 * Pins byte-level helpers with small literal buffers: swapping and cleaning text, reversing,
 * little-endian reads and writes, rounding byte counts up to dwords, and copying a 16-byte
 * identifier. Each test builds its own data, and the edge cases sit beside the ordinary ones:
 * null, empty, odd, too long and too short input.
 */
#include "vesk/core/Bytes.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vesk::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes trade places in pairs, and those outside the printable range kept become blanks. The cases
// mark its upper edge: 'z' (0x7A) stays, while 0x7B turns into 0x20.
TEST(Bytes, SwapAtaString) {
  struct Case {
    Bytes input, expected;
  };
  const Case cases[] = {
      {{'O', 'D', 'E', 'M'}, {'D', 'O', 'M', 'E'}},
      {{0x41, 0x7E, 0x00, 0x42}, {0x20, 0x41, 0x42, 0x20}},
      {{'!', 'z', 0x7B, 0x7F, 0xFF, 0x20}, {'z', '!', 0x20, 0x20, 0x20, 0x20}},
      {{'B', 'A', 0x01}, {'A', 'B', 0x20}},  // an odd last byte stays in place, cleaned
      {{}, {}},
  };
  for (const Case& c : cases) {
    Bytes bytes = c.input;
    swapAtaString(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_EQ(bytes, c.expected);
  }
  // A null pointer must be ignored even with a length that is not zero.
  swapAtaString(nullptr, 4);

  std::string text = "MOTS";
  swapAtaString(text);
  EXPECT_EQ(text, "OMST");
  // The length is passed because the constructor would otherwise stop at the first NUL. The six
  // NULs become blanks and the size stays 20.
  std::string field("SERIAL  NUMBER\0\0\0\0\0\0", 20);
  swapAtaString(field);
  EXPECT_EQ(field, "ESIRLA  UNBMRE      ");
  EXPECT_EQ(field.size(), 20u);
}

TEST(Bytes, ReverseAndSwap) {
  Bytes five = {1, 2, 3, 4, 5};
  reverseBytes(five.data(), five.size());
  EXPECT_EQ(five, (Bytes{5, 4, 3, 2, 1}));
  Bytes four = {1, 2, 3, 4};
  reverseBytes(four.data(), four.size());
  EXPECT_EQ(four, (Bytes{4, 3, 2, 1}));
  Bytes one = {7};
  reverseBytes(one.data(), 1);
  reverseBytes(one.data(), 0);
  EXPECT_EQ(one, Bytes{7});

  EXPECT_EQ(byteSwap32(0x11223344u), 0x44332211u);
  EXPECT_EQ(byteSwap64(0x0102030405060708ull), 0x0807060504030201ull);
}

TEST(Bytes, LittleEndianReads) {
  const Bytes buffer = {0x78, 0x56, 0x34, 0x12, 0x01, 0x02, 0x03, 0xF0, 0xDE, 0xBC, 0x9A};
  EXPECT_EQ(readLe32(buffer.data(), 0), 305419896u);
  EXPECT_EQ(readLe16(buffer.data(), 2), 0x1234);
  EXPECT_EQ(readLe16(buffer.data(), 1), 0x3456);  // offsets need not be even
  EXPECT_EQ(readU16(buffer.data(), 1), 0x3456);   // the machine order is little-endian here
  // Offset 4, size 3: the bytes 01 02 03 give 0x030201, which is 197121.
  EXPECT_EQ(readLe(buffer.data(), 4, 3), 197121u);
  EXPECT_EQ(readLe(buffer.data(), 4, 0), 0u);
  // Offset 3 plus 8 bytes ends exactly at the end of the 11-byte buffer.
  EXPECT_EQ(readLe64(buffer.data(), 3), 0x9ABCDEF003020112ull);
  EXPECT_EQ(readLe(buffer.data(), 3, 8), readLe64(buffer.data(), 3));
  try {
    readLe(buffer.data(), 0, 9);
    ADD_FAILURE() << "size 9 was read";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Specified buffer size larger than size of UINT_64 type");
  }
}

// A write returns the offset plus its width minus one, so 4 bytes at offset 4 give 7. Bytes 2 and
// 3 are not written and must stay 0.
TEST(Bytes, LittleEndianWritesReturnTheLastIndex) {
  Bytes buffer(16, 0);
  EXPECT_EQ(writeLe16(0xBEEF, buffer.data(), 0), 1u);
  EXPECT_EQ(writeLe32(305419896u, buffer.data(), 4), 7u);
  EXPECT_EQ(writeLe64(0x0102030405060708ull, buffer.data(), 8), 15u);
  const Bytes expected = {0xEF, 0xBE, 0, 0, 0x78, 0x56, 0x34, 0x12, 8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(buffer, expected);
}

TEST(Bytes, DwordCounts) {
  struct Case {
    std::uint32_t bytes;
    // Signed, since zero bytes give -1 for the count minus one.
    std::int64_t minusOne, count;
  };
  const Case cases[] = {
      {0, -1, 0},       {1, 0, 1},       {4, 0, 1},
      {5, 1, 2},        {4096, 1023, 1024},
      {16777216, 4194303, 4194304},
      {16777217, 4194303, 4194304},  // single precision rounds the byte count down to 2^24
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dwordCountMinusOne(c.bytes), c.minusOne) << c.bytes;
    EXPECT_EQ(dwordCount(c.bytes), c.count) << c.bytes;
  }
}

// Lengths below 16, negative ones included, fill the 16 bytes with 0xFF; longer sources are cut to
// 16.
TEST(Bytes, CopyIdentifier16) {
  Bytes source(20);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i + 1);
  struct Case {
    std::int32_t length;
    bool copied;
  };
  for (const Case c : {Case{15, false}, Case{-1, false}, Case{16, true}, Case{20, true}}) {
    // The seventeenth byte is a guard that reveals a write past the identifier.
    Bytes destination(17, 0);
    EXPECT_EQ(copyIdentifier16(destination.data(), source.data(), c.length), destination.data());
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(destination[i], c.copied ? source[i] : 0xFF) << c.length;
    EXPECT_EQ(destination[16], 0) << "byte after the identifier";
  }
}

}  // namespace
}  // namespace vesk::core
