/*
 * Covers the string helpers that work on characters and pieces: splitting and joining, removal of
 * unwanted characters, conversion between narrow and wide strings, version comparison and the XML
 * text of a property tree. The checks are independent of each other, apart from the round trips,
 * which join and split, or widen and narrow, and expect the input back.
 */
#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include "vesk/core/Strings.h"

namespace vesk::core {
namespace {

using Pieces = std::vector<std::string>;

// Each character of the delimiters separates by itself, and n separators give n + 1 pieces, empty
// ones included. Empty text therefore gives one empty piece, and blanks around a piece are kept.
TEST(StringsSplit, SplitString) {
  struct Case {
    std::string text, delimiters;
    Pieces expected;
  };
  const Case cases[] = {
      {"a,b", ",", {"a", "b"}},
      {"a,,b", ",", {"a", "", "b"}},
      {"a,", ",", {"a", ""}},
      {",a", ",", {"", "a"}},
      {"", ",", {""}},
      {"a;b,c", ";,", {"a", "b", "c"}},
      {"a,b", "", {"a,b"}},
      {"1~2~3", "~", {"1", "2", "3"}},
      {" a , b ", ",", {" a ", " b "}},
      // Delimiters count up to their first zero byte.
      {"a,b;c", std::string(",\0;", 3), {"a", "b;c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitString(c.text, c.delimiters), c.expected) << c.text;
  EXPECT_EQ(splitString(std::wstring(L"x~~y"), std::wstring(L"~")), (std::vector<std::wstring>{L"x", L"", L"y"}));
}

TEST(StringsSplit, Join) {
  EXPECT_EQ(join({"a", "b", "c"}, "~"), "a~b~c");
  EXPECT_EQ(join({"x"}, "~"), "x");
  EXPECT_EQ(join({}, "~"), "");
  EXPECT_EQ(join({"", ""}, "~"), "~");
  EXPECT_EQ(join({"/opt/a", "/opt/b"}, ""), "/opt/a/opt/b");
  // Splitting undoes joining, empty items included.
  const Pieces items{"", "a", "", "b", ""};
  // The round trip needs at least one item: an empty list joins to "", which splits into one empty
  // piece.
  EXPECT_EQ(splitString(join(items, "~"), "~"), items);
}

// Bytes from 0x80 up count as non-printable too, so accented letters vanish instead of being
// replaced.
TEST(StringsSplit, TrimNonPrintable) {
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"\t SSD \n", "SSD"},
      {"caf\xE9s", "cafs"},
      {"   ", ""},
      {"", ""},
      {"a b", "a b"},
      {" \x7F a\x01 b\r ", "a b"},  // blanks that end up at the ends only after removal are trimmed too
      {std::string("x\0y", 3), "xy"},
      {"~!", "~!"},
  };
  for (const Case& c : cases) EXPECT_EQ(trimNonPrintable(c.text), c.expected) << c.text;
  EXPECT_TRUE(isNonPrintable('\x7F'));
  EXPECT_TRUE(isNonPrintable('\x80'));
  EXPECT_TRUE(isNonPrintable('\x1F'));
  EXPECT_FALSE(isNonPrintable(' '));
  EXPECT_FALSE(isNonPrintable('~'));
}

TEST(StringsSplit, RemoveDigitsAndReverse) {
  EXPECT_EQ(removeDigits("ab12c3"), "abc");
  EXPECT_EQ(removeDigits("123"), "");
  for (const auto& [text, reversed] : std::vector<std::pair<std::string, std::string>>{
           {"abc", "cba"}, {"abcd", "dcba"}, {"", ""}, {"x", "x"}}) {
    std::string changed = text;
    reverseString(changed);
    EXPECT_EQ(changed, reversed);
  }
}

// Widening keeps the sign of the char: 0xE9 becomes 233 - 256 = -23 and not the code of a letter.
// Narrowing keeps the low byte, so 0x141 becomes 0x41, which is "A".
TEST(StringsSplit, WidenAndNarrow) {
  const std::wstring wide = widen("A\xE9");
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[0], L'A');
  EXPECT_EQ(static_cast<long>(wide[1]), -23);
  EXPECT_EQ(narrow(wide), "A\xE9");
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  EXPECT_EQ(narrow(widen(everyByte)), everyByte);
  EXPECT_EQ(narrow(std::wstring(1, static_cast<wchar_t>(0x141))), "A");
}

// Fields are compared as numbers, so 2 is below 10. A missing, empty or unreadable field counts as
// 0, letters may make a field hexadecimal ("10a" is 266), and 99999 stops at 65535. An empty
// version on either side gives false.
TEST(StringsSplit, IsVersionLessOrEqual) {
  struct Case {
    std::string first, second;
    bool expected;
  };
  const Case cases[] = {
      {"1.2", "1.10", true},   {"1.10", "1.2", false}, {"1.2", "1.2", true},    {"1.2.0", "1.2", true},
      {"1.2", "1.2.1", true},  {"1.2.1", "1.2", false}, {"2.0", "1.99", false}, {"", "1.0", false},
      {"1.0", "", false},      {"10a", "265", false},  {"10a", "266", true},    {"1..2", "1.0.3", true},
      {"99999", "65535", true}, {"3.x", "3.0", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isVersionLessOrEqual(c.first, c.second), c.expected) << c.first << " <= " << c.second;
  }
}

// The empty tree still gives the declaration and its newline, whereas nothing follows the closing
// tag of a root element.
TEST(StringsSplit, PtreeToXmlString) {
  EXPECT_EQ(ptreeToXmlString(boost::property_tree::ptree()), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
  boost::property_tree::ptree tree;
  tree.put("Config.<xmlattr>.name", "a&b");
  tree.put("Config.Key", "v");
  EXPECT_EQ(ptreeToXmlString(tree),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config name=\"a&amp;b\"><Key>v</Key></Config>");
}

}  // namespace
}  // namespace vesk::core
