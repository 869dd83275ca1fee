/*
 * Checks the conversions between bytes and text: plain hex, hex values with a prefix, dumps with
 * offsets, parsing in both strict and lenient form, and copies to and from character buffers. Most
 * cases sit in tables, and output buffers start with a known fill so that untouched bytes can be
 * seen. Strict decoding reports a bad pair by returning false, while the lenient functions put
 * 0xFF in its place, log it and carry on.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Payload.h"
#include "vesk/core/Strings.h"

namespace vesk::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const Payload& payload) { return Bytes(payload.getData(), payload.getData() + payload.getSize()); }

Bytes countingFrom(std::uint8_t first, std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

TEST(StringsHex, BytesToHex) {
  const Bytes bytes{0x00, 0xAB, 0x0F};
  EXPECT_EQ(bytesToHex(bytes.data(), 3), "00AB0F");
  EXPECT_EQ(bytesToHex(Payload(bytes.data(), 3)), "00AB0F");
  EXPECT_EQ(bytesToHex(bytes.data(), 0), "");
  EXPECT_EQ(bytesToHex(Payload()), "");
}

TEST(StringsHex, BytesToHexValue) {
  struct Case {
    Bytes bytes;
    bool reverseOrder;
    std::string expected;
  };
  // Nine zero bytes shrink to "0x0", while eight or four keep all their digits. The last case has
  // nine bytes too, but one is not zero, so it is written in full.
  const Case cases[] = {
      {{0x12, 0x34}, false, "0x1234"},
      {{0x12, 0x34}, true, "0x3412"},
      {Bytes(9, 0), false, "0x0"},
      {Bytes(9, 0), true, "0x0"},
      {Bytes(8, 0), false, "0x0000000000000000"},
      {Bytes(4, 0), true, "0x00000000"},
      {{}, false, "0x"},
      {{1, 0, 0, 0, 0, 0, 0, 0, 0}, true, "0x000000000000000001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bytesToHexValue(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()), c.reverseOrder), c.expected);
    // The reversal works on a copy: the Payload's shared bytes stay as they were.
    const Payload payload(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
    EXPECT_EQ(bytesToHexValue(payload, c.reverseOrder), c.expected);
    EXPECT_EQ(bytesOf(payload), c.bytes);
  }
}

TEST(StringsHex, HexDumpLayout) {
  struct Case {
    Bytes bytes;
    std::uint32_t bytesPerLine;
    std::string expected;
  };
  // With 16 bytes per line a second space follows the eighth byte. Short lines are not padded, so
  // their text column moves left, and the last line has no line end. The text column shows 0x21
  // and 0x7E as characters, but a blank (0x20) and 0x7F as dots. A line length of zero gives an
  // empty dump.
  const Case cases[] = {
      {countingFrom(0x41, 20), 16,
       "0000: 41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP\n"
       "0010: 51 52 53 54  QRST"},
      {countingFrom(0x41, 16), 16, "0000: 41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP"},
      {countingFrom(0x41, 17), 16,
       "0000: 41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP\n0010: 51  Q"},
      {countingFrom(0x41, 9), 16, "0000: 41 42 43 44 45 46 47 48  49  ABCDEFGHI"},
      {{0x20, 0x7F, 0x80, 0xFF, 0x00, 0x21, 0x7E}, 3, "0000: 20 7F 80  ...\n0003: FF 00 21  ..!\n0006: 7E  ~"},
      {{}, 16, ""},
      {{0x41}, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hexDump(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()), c.bytesPerLine), c.expected);
    EXPECT_EQ(hexDump(Payload(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())), c.bytesPerLine),
              c.expected);
  }
}

TEST(StringsHex, HexDumpOffsetsGrowPastFourDigits) {
  // 65552 is 65536 + 16, so the dump has 4097 lines and the last one starts at offset 0x10000, the
  // first to need five digits. Line ends only separate lines, hence 4096 of them.
  const Payload payload(65552);
  const std::string dump = hexDump(payload, 16);
  const std::string lastLine = dump.substr(dump.rfind('\n') + 1);
  EXPECT_EQ(lastLine, "10000: 00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  ................");
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 4096);
}

TEST(StringsHex, HexToPayload) {
  struct Case {
    std::string text, separator;
    Bytes expected;
  };
  // An odd number of digits gives an empty result, also when it shows only after the separators
  // are gone: "0A 1" becomes "0A1". The pair "0x" or "0X" is not dropped but read as a zero byte,
  // even in the middle.
  const Case cases[] = {
      {"0A1B", "", {0x0A, 0x1B}},  {"0A:1B", ":", {0x0A, 0x1B}}, {"0a-:-1b", "-:-", {0x0A, 0x1B}},
      {"0A1", "", {}},             {"", "", {}},                 {"0x12", "", {0x00, 0x12}},
      {"0A 1", " ", {}},           {"AB0XcD", "", {0xAB, 0x00, 0xCD}},
  };
  for (const Case& c : cases) EXPECT_EQ(bytesOf(hexToPayload(c.text, c.separator)), c.expected) << c.text;
}

TEST(StringsHex, DecodeHexPairsTakesDigitsOnly) {
  struct Case {
    std::string text;
    bool whole;
    Bytes expected;  // when whole
  };
  const Case cases[] = {
      {"0123456789", true, {0x01, 0x23, 0x45, 0x67, 0x89}},
      {"ABCDEFabcdef", true, {0xAB, 0xCD, 0xEF, 0xAB, 0xCD, 0xEF}},
      {"00FFff7f", true, {0x00, 0xFF, 0xFF, 0x7F}},
      {"", true, {}},
      {"ABC", true, {0xAB}},  // the odd last digit is not read
  };
  for (const Case& c : cases) {
    // The caller provides the room, one byte for two characters. Rounding down matches the unread
    // odd digit: "ABC" gets one byte.
    Bytes bytes(c.text.size() / 2, 0x55);
    EXPECT_EQ(decodeHexPairs(c.text, bytes.data()), c.whole) << c.text;
    EXPECT_EQ(bytes, c.expected) << c.text;
  }
  // The neighbours of the digit ranges, a prefix, a blank, a zero byte and bytes above 0x7F, in
  // either place of a pair and after whole pairs.
  const std::vector<std::string> bads{"/", ":", "@", "G", "`", "g", "x", " ", std::string(1, '\0'), "\x80", "\xB0", "\xFF"};
  for (const std::string& bad : bads) {
    // Puts the bad character second in a pair, first in a pair, and first in the third pair after
    // two good ones.
    for (const std::string& text : {"0" + bad, bad + "0", "0A1B" + bad + "F"}) {
      Bytes bytes(text.size() / 2);
      EXPECT_FALSE(decodeHexPairs(text, bytes.data())) << testing::PrintToString(text);
    }
  }
}

TEST(StringsHex, BadPairsGiveFFAndOneRecordEach) {
  quillon::test::LogCapture capture;
  // The good pair before the bad one is kept, and only "ZZ" turns into 0xFF.
  EXPECT_EQ(bytesOf(hexToPayload("0AZZ", "")), (Bytes{0x0A, 0xFF}));
  const std::string once = capture.text();
  EXPECT_EQ(std::count(once.begin(), once.end(), '\n'), 1) << once;
  EXPECT_NE(once.find("[error]"), std::string::npos);

  Bytes destination(2, 0x55);
  // Bad pairs do not make the call fail: the result is still 0.
  EXPECT_EQ(hexToBuffer(destination.data(), 2, "G1G2"), 0);
  EXPECT_EQ(destination, (Bytes{0xFF, 0xFF}));
  const std::string thrice = capture.text();
  // The capture keeps earlier records, so this counts the one from "0AZZ" and the two from "G1G2".
  EXPECT_EQ(std::count(thrice.begin(), thrice.end(), '\n'), 3) << thrice;
}

TEST(StringsHex, HexToBuffer) {
  struct Case {
    std::string text;
    std::size_t destinationSize;
    std::int32_t result;
    Bytes expected;  // the destination afterwards; it starts as all 0x55
  };
  // The value is placed at the end of the destination, with zeros before it. "0x1" loses its
  // prefix, is completed to "01" and fills four bytes as 0, 0, 0, 1. Three bytes do not fit into
  // two, so "123456" gives 1 and leaves the fill untouched.
  const Case cases[] = {
      {"0x1", 4, 0, {0, 0, 0, 1}},
      {"0x1234", 4, 0, {0, 0, 0x12, 0x34}},
      {"123", 2, 0, {0x01, 0x23}},
      {"0X12", 2, 0, {0x00, 0x12}},  // only the lower-case prefix is removed
      {"123456", 2, 1, {0x55, 0x55}},
      {"", 2, 0, {0, 0}},
      {"0x", 0, 0, {}},
      {"ABCD", 2, 0, {0xAB, 0xCD}},
  };
  for (const Case& c : cases) {
    Bytes destination(c.destinationSize, 0x55);
    EXPECT_EQ(hexToBuffer(destination.data(), destination.size(), c.text), c.result) << c.text;
    EXPECT_EQ(destination, c.expected) << c.text;
  }
  EXPECT_EQ(hexToBuffer(nullptr, 4, "12"), 1);
}

TEST(StringsHex, CopyToBuffer) {
  struct Case {
    bool withBuffer;
    std::uint64_t size;
    std::int32_t code;
    std::string written;  // the buffer afterwards; it starts as all 'x'
  };
  // "abc" needs four bytes with its closing zero. The size is checked before the pointer: a null
  // buffer of size 0 gives 37, one of size 10 gives 36. Bytes after the closing zero are not
  // written.
  const Case cases[] = {
      {true, 4, 0, std::string("abc\0", 4)},
      {true, 6, 0, std::string("abc\0xx", 6)},
      {true, 3, 37, "xxx"},
      {false, 10, 36, ""},
      {false, 0, 37, ""},
  };
  for (const Case& c : cases) {
    std::string buffer(c.withBuffer ? c.size : 0, 'x');
    // A copy, because the call changes its size argument: it comes back as the 4 bytes needed, on
    // failure as well.
    std::uint64_t size = c.size;
    const Status status = copyToBuffer("abc", c.withBuffer ? buffer.data() : nullptr, size);
    EXPECT_EQ(status.getCode(), c.code) << c.size;
    EXPECT_EQ(status.getCategory(), 0);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(buffer, c.written);
  }
}

TEST(StringsHex, FromBuffer) {
  const char bytes[] = {'a', 'b', '\0', 'c', 'd'};
  EXPECT_EQ(fromBuffer(bytes, 5), "ab");
  // These two characters have no zero byte after them, so the given size is what ends the read.
  EXPECT_EQ(fromBuffer(bytes + 3, 2), "cd");
  EXPECT_EQ(fromBuffer(bytes, 1), "a");
  EXPECT_EQ(fromBuffer(nullptr, 5), "");
}

}  // namespace
}  // namespace vesk::core
