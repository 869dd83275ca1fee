/*
 * Pins down how text becomes numbers and numbers become text: which strings pass as hexadecimal,
 * numeric, decimal or boolean, what the integer and floating-point readers give for odd, empty or
 * oversized input, and how values are padded, grouped and scaled for display. The cases sit in
 * tables that a loop feeds to the functions. The hexToInt tests share a fixture that captures the
 * log, because that reader reports bad text there, while stringToInt has to stay silent. The two
 * also answer differently to text that holds no number: stringToInt gives 0, hexToInt gives all
 * bits set.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "vesk/core/Logging.h"
#include "vesk/core/Strings.h"

namespace vesk::core {
namespace {

// kU64Max doubles as the pattern with all 64 bits set, so kU64Max - 4 in the tables below is what
// -5 looks like in an unsigned 64-bit type.
constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();

// The four predicates overlap, so each row states all of them. A true answer does not promise a
// digit to read: the empty string passes as hexadecimal and decimal, "0x" as hexadecimal, and a
// lone "-" or "." as decimal. isNumeric is the strict one, refusing the empty string, signs and
// points.
TEST(StringsNumbers, Validators) {
  struct Case {
    std::string text;
    bool hex, numeric, decimal, boolean;
  };
  const Case cases[] = {
      {"", true, false, true, false},        {"0x", true, false, false, false},
      {"0X", true, false, false, false},     {"0x1f", true, false, false, false},
      {"1F", true, false, false, false},     {"abc", true, false, false, false},
      {"1e5", true, false, false, false},    {"0xG1", false, false, false, false},
      {"0x1G", false, false, false, false},  {"0x0x1", false, false, false, false},
      {"G", false, false, false, false},     {"-1", false, false, true, false},
      {"+1", false, false, false, false},    {"007", true, true, true, false},
      {"01", true, true, true, false},       {"0", true, true, true, true},
      {"1", true, true, true, true},         {"1 2", false, false, false, false},
      {" 1", false, false, false, false},    {" ", false, false, false, false},
      {"1.5", false, false, true, false},    {"-0.25", false, false, true, false},
      {"-", false, false, true, false},      {".", false, false, true, false},
      {"1.2.3", false, false, false, false}, {"true", false, false, false, true},
      {"TRUE", false, false, false, true},   {"False", false, false, false, true},
      {"yes", false, false, false, false},   {"truee", false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isHexString(c.text), c.hex) << '"' << c.text << '"';
    EXPECT_EQ(isNumeric(c.text), c.numeric) << '"' << c.text << '"';
    EXPECT_EQ(isDecimal(c.text), c.decimal) << '"' << c.text << '"';
    EXPECT_EQ(isBoolean(c.text), c.boolean) << '"' << c.text << '"';
  }
  // isTrue is narrower than isBoolean: "1" is a boolean text but not a true one. Letter case is
  // ignored, yet a trailing blank spoils the match.
  EXPECT_TRUE(isTrue("TRUE"));
  EXPECT_TRUE(isTrue("tRuE"));
  EXPECT_FALSE(isTrue("1"));
  EXPECT_FALSE(isTrue("true "));
  EXPECT_EQ(boolToString(true), "True");
  EXPECT_EQ(boolToString(false), "False");
}

// Plain digits are read as decimal, other text that is hexadecimal throughout is read in base 16,
// and what remains gives its leading decimal number, or 0 without one. So "1A" is 26 but "10h" is
// 10, and "0x1G" is 0 because the decimal read stops at the x.
TEST(StringsNumbers, StringToIntDispatch) {
  struct Case {
    std::string text;
    std::int64_t expected;
  };
  // The two bases treat the top bit differently. Decimal 9223372036854775808 is one too many and
  // stops at kI64Max, while 0x8000000000000000 is taken as a bit pattern and becomes kI64Min.
  const Case cases[] = {
      {"42", 42},
      {"010", 10},  // decimal digits are decimal, never hexadecimal
      {"0x10", 16},
      {"0X10", 16},
      {"1A", 26},
      {"1a", 26},
      {"abc", 0xABC},
      {"10h", 10},  // not hexadecimal: the decimal prefix
      {"12.5", 12},
      {"-5", -5},
      {"+7", 7},
      {" 42", 42},
      {"", 0},
      {"   ", 0},
      {"x", 0},
      {"0x", 0},
      {"-0x10", 0},
      {"0x1G", 0},
      {"9223372036854775807", kI64Max},
      {"9223372036854775808", kI64Max},
      {"99999999999999999999999", kI64Max},
      {"-9223372036854775808", kI64Min},
      {"-9223372036854775809", kI64Min},
      {"7fffffffffffffff", kI64Max},
      {"0x8000000000000000", kI64Min},  // hexadecimal is the two's complement pattern
      {"FFFFFFFFFFFFFFFF", -1},
      {"1FFFFFFFFFFFFFFFF", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(stringToInt<std::int64_t>(c.text), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(stringToInt("0x10"), 16);  // the signed 64-bit form is the default
}

// The same text is read at four widths, because the limit that applies is the one of the target
// type and not that of 64 bits.
TEST(StringsNumbers, StringToIntWidths) {
  struct Case {
    std::string text;
    std::uint64_t u64;
    std::uint32_t u32;
    std::uint16_t u16;
    std::int32_t i32;
  };
  // A negative decimal wraps in an unsigned type as long as its magnitude fits: "-5" gives 0xFFFB
  // in 16 bits. When the magnitude does not fit, as with "-70000", the result is all bits set.
  // Signed types stop at their nearest limit instead, so "-2147483649" gives kI32Min.
  const Case cases[] = {
      {"-1", kU64Max, 0xFFFFFFFFu, 0xFFFF, -1},
      {"-5", kU64Max - 4, 0xFFFFFFFBu, 0xFFFB, -5},
      {"70000", 70000, 70000, 0xFFFF, 70000},
      {"-70000", kU64Max - 69999, 0xFFFFFFFFu - 69999, 0xFFFF, -70000},
      {"100000000", 100000000, 100000000, 0xFFFF, 100000000},
      {"4294967296", 4294967296, 0xFFFFFFFFu, 0xFFFF, kI32Max},
      {"-2147483649", kU64Max - 2147483648u, 2147483647u, 0xFFFF, kI32Min},
      {"0x1FFFF", 0x1FFFF, 0x1FFFF, 0xFFFF, 0x1FFFF},
      // Hexadecimal too wide for the type gives all bits set, never a cut value.
      {"0x12345", 0x12345, 0x12345, 0xFFFF, 0x12345},
      {"0x100000000", 0x100000000, 0xFFFFFFFFu, 0xFFFF, -1},
      {"FFFFFFFF", 0xFFFFFFFF, 0xFFFFFFFFu, 0xFFFF, -1},
      {"7FFF", 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stringToInt<std::uint64_t>(c.text), c.u64) << c.text;
    EXPECT_EQ(stringToInt<std::uint32_t>(c.text), c.u32) << c.text;
    EXPECT_EQ(stringToInt<std::uint16_t>(c.text), c.u16) << c.text;
    EXPECT_EQ(stringToInt<std::int32_t>(c.text), c.i32) << c.text;
  }
}

// googletest builds a new fixture object for each test, so the capture starts before the test body
// and ends after it.
class HexToIntTest : public ::testing::Test {
 protected:
  // Counts newlines, which equals the number of records only while a message stays on one line.
  // Both iterators have to come from the same string, hence the local one.
  std::size_t records() const {
    const std::string text = log.text();
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }
  quillon::test::LogCapture log;
};

// Invalid text and text too wide for the type both give all bits set, so only the log tells them
// apart. The row 0xdeadBEEF shows that the 8-bit result is not a cut value, since its low byte is
// 0xEF and 0xFF is expected.
TEST_F(HexToIntTest, ValuesAndRecords) {
  struct Case {
    std::string text;
    std::uint64_t u64;
    std::uint8_t u8;
    std::int64_t i64;
    bool logged;
  };
  const Case cases[] = {
      {"FF", 0xFF, 0xFF, 0xFF, false},
      {"1FF", 0x1FF, 0xFF, 0x1FF, false},
      {"0xdeadBEEF", 0xDEADBEEF, 0xFF, 0xDEADBEEF, false},
      {"", 0, 0, 0, false},
      {"0x", 0, 0, 0, false},
      {"0x07", 7, 7, 7, false},
      {"FFFFFFFFFFFFFFFF", kU64Max, 0xFF, -1, false},
      {"10000000000000000", kU64Max, 0xFF, -1, false},
      {"ZZ", kU64Max, 0xFF, -1, true},
      {"-1", kU64Max, 0xFF, -1, true},
      {" 1", kU64Max, 0xFF, -1, true},
  };
  for (const Case& c : cases) {
    // Without this, records from earlier rows would add to the count checked below.
    clearMemoryLog();
    EXPECT_EQ(hexToInt<std::uint64_t>(c.text), c.u64) << c.text;
    EXPECT_EQ(hexToInt<std::uint8_t>(c.text), c.u8) << c.text;
    EXPECT_EQ(hexToInt<std::int64_t>(c.text), c.i64) << c.text;
    // A bad text is read three times above, once per width, and each read writes one record.
    EXPECT_EQ(records(), c.logged ? 3u : 0u) << c.text << "\n" << log.text();
  }
  EXPECT_EQ(hexToInt<std::uint16_t>("ZZ"), 0xFFFF);
  EXPECT_EQ(hexToInt<std::uint32_t>("ZZ"), 0xFFFFFFFFu);
}

// The expected record includes the place in Strings.h that writes it, so moving that statement
// within the header changes this text as well.
TEST_F(HexToIntTest, RecordText) {
  clearMemoryLog();
  hexToInt<std::uint32_t>("not hex");
  const std::string text = log.text();
  // Has to stop the test on failure, because substr throws std::out_of_range when the text is
  // shorter than 15 characters.
  ASSERT_EQ(records(), 1u) << text;
  // Past the "HH:MM:SS:ffffff" time stamp.
  EXPECT_EQ(text.substr(15), " [error] Strings.h(632) hexToInt: ERROR!!! String is not a valid hexadecimal number\n");
}

// stringToInt falls back to a decimal read when text is not hexadecimal, and that must not leave
// the error record hexToInt writes. The count is taken after the loop, so a record from any of
// these texts fails the test.
TEST_F(HexToIntTest, StringToIntNeverLogs) {
  for (const char* text : {"10h", "12.5", "", "   ", "-5", "0x10"}) stringToInt<std::int64_t>(text);
  EXPECT_EQ(records(), 0u) << log.text();
}

// hexTextToU64 is more lenient than hexToInt: it skips a leading blank, stops at the first
// character that is no digit ("12g" gives 0x12) and returns 0 when nothing can be read.
TEST(StringsNumbers, OtherReads) {
  struct HexCase {
    std::string text;
    std::uint64_t expected;
  };
  const HexCase hexCases[] = {
      {"ff", 0xFF}, {"0x10", 0x10}, {" 10", 0x10},       {"-1", kU64Max},
      {"zz", 0},    {"", 0},        {"12g", 0x12},       {"10000000000000000", kU64Max},
  };
  for (const HexCase& c : hexCases) EXPECT_EQ(hexTextToU64(c.text), c.expected) << c.text;

  struct DoubleCase {
    std::string text;
    double expected;
  };
  const double largest = std::numeric_limits<double>::max();
  const DoubleCase doubleCases[] = {
      {"1.5", 1.5}, {" -2.5e2x", -250.0}, {"", 0.0},     {"abc", 0.0},        {".5", 0.5},     {"5.", 5.0},
      {"+3", 3.0},  {"1e", 1.0},          {"0x10", 0.0}, {"1e999", largest},  {"-1e999", -largest}, {".", 0.0},
  };
  for (const DoubleCase& c : doubleCases) EXPECT_DOUBLE_EQ(toDouble(c.text), c.expected) << c.text;
}

// Width is a minimum and never shortens a number. The fill goes in front of the sign, so -5 at
// width 4 is "00-5". toHexString widens signed values to 64 bits first, which turns an 8-bit -1
// into sixteen F digits, while an unsigned 32-bit value keeps eight.
TEST(StringsNumbers, Formatting) {
  struct Case {
    std::string actual;
    std::string expected;
  };
  // In formatSize the first flag chooses powers of 1000 over powers of 1024, and the second drops
  // the fraction without rounding: 1.5 TB becomes "1 TB". With a fraction the value is rounded, so
  // 1048575 shows as "1.00 MB". Units run from MB to PB, hence "0.00 MB" for zero and "1024.00 PB"
  // for 2^60.
  const Case cases[] = {
      {toString(std::uint8_t{65}), "65"},
      {toString(std::int8_t{-128}), "-128"},
      {toString(std::int32_t{-5}, 4), "00-5"},
      {toString(7, 3), "007"},
      {toString(123456, 3), "123456"},
      {toString(5, -3), "5"},
      {toString(std::uint16_t{65535}, 6), "065535"},
      {toString(kU64Max), "18446744073709551615"},
      {toString(static_cast<unsigned long long>(kU64Max)), "18446744073709551615"},
      {toString(kI64Min), "-9223372036854775808"},
      {toHexString(10, 4), "000A"},
      {toHexString(255, 4), "00FF"},
      {toHexString(0, 2), "00"},
      {toHexString(std::uint8_t{0xAB}, 0), "AB"},
      {toHexString(kU64Max, 4), "FFFFFFFFFFFFFFFF"},
      {toHexString(std::int8_t{-1}, 2), "FFFFFFFFFFFFFFFF"},
      {toHexString(std::int32_t{-2}, 0), "FFFFFFFFFFFFFFFE"},
      {toHexString(std::uint32_t{0xFFFFFFFF}, 0), "FFFFFFFF"},
      {toString(3.14159, 0, 2), "3.14"},
      {toString(2.7, 0, 0), "3"},
      {toString(-1.5, 6, 1), "00-1.5"},
      {toString(1.25, 6, 2, ' '), "  1.25"},
      {toString(1e20, 0, 1), "100000000000000000000.0"},
      {insertSeparators("1234567", ',', 3), "1,234,567"},
      {insertSeparators("123456", ',', 3), "123,456"},
      {insertSeparators("-123456", ',', 3), "-,123,456"},  // the sign counts as a character
      {insertSeparators("abcdef", '.', 2), "ab.cd.ef"},
      {insertSeparators("123", ',', 3), "123"},
      {insertSeparators("12", ',', 3), "12"},
      {insertSeparators("abcd", ',', 0), "abcd"},
      {insertSeparators("abcd", ',', -1), "abcd"},
      {formatSize(1ull << 30, false, false), "1.00 GB"},
      {formatSize(1500000000000ull, true, false), "1.50 TB"},
      {formatSize(1500000000000ull, true, true), "1 TB"},
      {formatSize(1500000000000ull, false, false), "1.36 TB"},
      {formatSize(0, false, false), "0.00 MB"},
      {formatSize(1048575, false, false), "1.00 MB"},
      {formatSize(999999, true, true), "0 MB"},
      {formatSize(1ull << 50, false, false), "1.00 PB"},
      {formatSize(1ull << 60, false, false), "1024.00 PB"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

}  // namespace
}  // namespace vesk::core
