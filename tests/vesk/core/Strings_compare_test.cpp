/*
 * Checks the text helpers for comparing, searching, replacing and matching patterns. The
 * comparisons take a flag that, when true, ignores case for ASCII letters only. Input without a
 * usable answer, such as missing markers or a broken pattern, gives false or an empty string
 * instead of an exception.
 */
#include <gtest/gtest.h>

#include "vesk/core/Strings.h"

namespace vesk::core {
namespace {

TEST(StringsCompare, Equals) {
  EXPECT_TRUE(equals("Name", "NAME", true));
  EXPECT_FALSE(equals("Name", "NAME", false));
  EXPECT_FALSE(equals("abc", "ABCD", true));
  EXPECT_FALSE(equals("abc", "ABCD", false));
  EXPECT_TRUE(equals("", "", true));
  EXPECT_TRUE(equals("", "", false));
  // Latin-1 capital A with grave (0xC0) and small a with grave (0xE0) stay distinct.
  EXPECT_FALSE(equals("\xC0x", "\xE0x", true));
  // Wide text follows the same rule as narrow text: letters outside ASCII are not folded.
  EXPECT_FALSE(equals(std::wstring(L"\u00C0"), std::wstring(L"\u00E0"), true));
  EXPECT_TRUE(equals(std::wstring(L"Name"), std::wstring(L"nAME"), true));
  EXPECT_FALSE(equals(std::wstring(L"Name"), std::wstring(L"nAME"), false));
}

TEST(StringsCompare, ContainsStartsEnds) {
  // An empty needle is found in any text, even in an empty one.
  EXPECT_TRUE(contains("anything", "", false));
  EXPECT_TRUE(contains("", "", true));
  EXPECT_TRUE(contains("/DEV/sda", "/dev/", true));
  EXPECT_FALSE(contains("/DEV/sda", "/dev/", false));
  EXPECT_TRUE(contains(std::wstring(L"/DEV/sda"), std::wstring(L"/dev/"), true));

  EXPECT_TRUE(startsWith("0x1F", "0x", false));
  EXPECT_FALSE(startsWith("0X1F", "0x", false));
  EXPECT_TRUE(startsWith("0X1F", "0x", true));
  // A prefix longer than the text cannot match, though the text agrees as far as it goes.
  EXPECT_FALSE(startsWith("ab", "abc", false));
  EXPECT_TRUE(startsWith("ab", "", false));

  EXPECT_TRUE(endsWith("file.xml", ".XML", true));
  EXPECT_FALSE(endsWith("file.xml", ".XML", false));
  EXPECT_FALSE(endsWith("ml", "xml", false));
  EXPECT_TRUE(endsWith("ml", "", false));
}

TEST(StringsCompare, ZeroBytesEndNeedlesAndPrefixes) {
  using std::string_literals::operator""s;
  struct Case {
    std::string text, other;
    bool contained, prefixed;
  };
  // The s suffix keeps the characters after the zero byte, which a plain literal would lose on
  // conversion. A needle counts only up to its zero byte, so "b\0z" is searched as "b" and found
  // in "abc". As a prefix it fails at once, since 'a' differs from 'b'.
  const Case cases[] = {
      {"abc", "b\0z"s, true, false},
      {"a\0x"s, "a\0y"s, true, true},  // the comparison stops at the shared zero byte
      {"a", "a\0zz"s, true, true},      // the end of the text reads as a zero byte
      {"a\0x"s, "ab", false, false},
      {"a", "ab", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contains(c.text, c.other, false), c.contained) << c.text << " / " << c.other;
    EXPECT_EQ(startsWith(c.text, c.other, false), c.prefixed) << c.text << " / " << c.other;
    EXPECT_EQ(startsWith(c.text, c.other, true), c.prefixed) << c.text << " / " << c.other;
  }
}

TEST(StringsCompare, ContainsLeavesArgumentsAlone) {
  std::string text = "ABC";
  std::string needle = "B";
  // Ignoring case must not change the letters of the caller's strings, which the next two checks
  // confirm.
  EXPECT_TRUE(contains(text, needle, true));
  EXPECT_EQ(text, "ABC");
  EXPECT_EQ(needle, "B");
}

TEST(StringsCompare, ReplaceAll) {
  struct Case {
    std::string text, from, to, expected;
  };
  // The search goes on after the inserted text. Otherwise "a" to "aa" would never end, and the
  // "ab" that arises from "aab" would be replaced once more.
  const Case cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},
      {"aab", "ab", "b", "ab"},
      {"Error: x Error: y", "Error: ", "", "x y"},
      {"unchanged", "zz", "y", "unchanged"},
      {"0x1F", "0x", "", "1F"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    replaceAll(text, c.from, c.to);
    EXPECT_EQ(text, c.expected) << c.text << " / " << c.from;
  }
}

TEST(StringsCompare, SubstringBetween) {
  EXPECT_EQ(substringBetween("key=[value]", "[", "]"), "value");
  // The first "]" stands before the "[", and the later pair is not tried, so the result is empty
  // instead of "z".
  EXPECT_EQ(substringBetween("x]y[z]", "[", "]"), "");
  // With equal markers the search for the closing one finds the opening quote itself, so nothing
  // lies between them.
  EXPECT_EQ(substringBetween("\"word\"", "\"", "\""), "");
  EXPECT_EQ(substringBetween("no markers", "[", "]"), "");
  EXPECT_EQ(substringBetween("open [only", "[", "]"), "");
  EXPECT_EQ(substringBetween("[]", "[", "]"), "");
}

TEST(StringsCompare, Regex) {
  EXPECT_TRUE(regexMatch("0x1F", "0x[0-9A-F]+"));
  // regexMatch needs the whole text to fit the pattern; a matching start is not enough.
  EXPECT_FALSE(regexMatch("0x1F", "0x"));
  EXPECT_FALSE(regexMatch("abc", "[unclosed"));
  // Only the first match is returned, so the digits after the dot are left out.
  EXPECT_EQ(regexSearch("FW 1.2.3", "[0-9]+"), "1");
  EXPECT_EQ(regexSearch("FW", "[0-9]+"), "");
  EXPECT_EQ(regexSearch("abc", "[unclosed"), "");
  EXPECT_EQ(regexSearch("abc", "(unclosed"), "");
}

TEST(StringsCompare, RegexEngineLimitsGiveNoMatch) {
  // Nested repeats that cannot succeed make the engine give up, and it reports that by throwing.
  const std::string text = std::string(40, 'a') + "b";
  // Both patterns require a final c, which the text lacks, so "no match" is also the true answer
  // if an engine gets to the end.
  for (const char* pattern : {"(a*)*(b*)*c", "(a|aa)*(b|bb)*c"}) {
    EXPECT_FALSE(regexMatch(text, pattern)) << pattern;
    EXPECT_EQ(regexSearch(text, pattern), "") << pattern;
  }
}

}  // namespace
}  // namespace vesk::core
