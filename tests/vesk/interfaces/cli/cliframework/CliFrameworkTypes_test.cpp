/*
 * Pins down the text helpers of the command-line framework: recognising numbers, folding case,
 * trimming, splitting and naming token types. The tests share no state, and most walk a table of
 * inputs with expected results. A failed row does not end its loop, so one run reports every wrong
 * row together with its input.
 */
#include <gtest/gtest.h>

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"

namespace cli::framework {
namespace {

TEST(CliFrameworkTypes, StringIsNumeric) {
  struct Case {
    const char* text;
    bool decimal;  // allowHex false: what a JSON writer may print bare
    bool withHex;  // allowHex true
  };
  // Extra leading zeros are refused, as in 007, and a point needs digits on both sides, so 5. and
  // .5 fail. Only 0x1F and 0X1f depend on the flag; a bare 0x or a signed -0x1 fails either way.
  const Case cases[] = {
      {"0", true, true},      {"7", true, true},       {"-12", true, true},    {"3.14", true, true},
      {"-0.5", true, true},   {"-0", true, true},      {"512", true, true},    {"0.5", false, false},
      {"00", false, false},   {"007", false, false},   {"-05", false, false},  {"-00", false, false},
      {"1.2.3", false, false}, {"1e5", false, false},  {"+1", false, false},   {" 1", false, false},
      {"1 ", false, false},   {"", false, false},      {"-", false, false},    {".", false, false},
      {"-.", false, false},   {"5.", false, false},    {".5", false, false},   {"-.5", false, false},
      {"--1", false, false},  {"0x1F", false, true},   {"0X1f", false, true},  {"0x", false, false},
      {"0xG1", false, false}, {"0x1.5", false, false}, {"012", false, false},  {"-0x1", false, false},
      {"2.2.18", false, false}, {"TRUE", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stringIsNumeric(c.text, false), c.decimal) << '"' << c.text << '"';
    EXPECT_EQ(stringIsNumeric(c.text, true), c.withHex) << '"' << c.text << "\" with hex";
  }
}

TEST(CliFrameworkTypes, CaseFoldsOnlyAsciiCapitals) {
  EXPECT_EQ(toLower("-HELP"), "-help");
  EXPECT_EQ(toLower("\xC4\xD6x\x7F"), "\xC4\xD6x\x7F");
  // @ and [ sit right beside A and Z in ASCII, so a range check off by one would change them.
  EXPECT_EQ(toLower("A-Z[@]"), "a-z[@]");

  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // The pairs \xC4 and \xE4, and [ and {, lie 32 apart just like a capital and its small letter,
  // yet must stay different.
  const Case cases[] = {
      {"-HELP", "-help", true}, {"-h", "-help", false}, {"", "", true},
      {"\xC4", "\xE4", false},  {"[", "{", false},      {"Name", "NAME", true},
  };
  for (const Case& c : cases) EXPECT_EQ(stringsIEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(CliFrameworkTypes, Trim) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  // Only spaces and tabs go, and only at the ends; carriage returns and line feeds stay.
  const Case cases[] = {
      {" \tabc \t", "abc"}, {"a b", "a b"}, {"x\r", "x\r"}, {"\nx", "\nx"}, {"", ""}, {" \t ", ""}, {"x", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(trim(c.text), c.trimmed) << '"' << c.text << '"';
}

TEST(CliFrameworkTypes, Split) {
  using Items = std::vector<std::string>;
  EXPECT_EQ(split("0, 1 ,2", ','), (Items{"0", "1", "2"}));
  EXPECT_EQ(split("abc", ','), (Items{"abc"}));
  EXPECT_EQ(split("", ','), (Items{""}));
  // Each separator adds an item, even an empty one: three commas give four items. Empty or null
  // text therefore still gives one empty item.
  EXPECT_EQ(split("a,,b,", ','), (Items{"a", "", "b", ""}));
  EXPECT_EQ(split(" , ", ','), (Items{"", ""}));
  EXPECT_EQ(split(nullptr, ','), (Items{""}));
}

// The position in this list is the numeric value of the token type, so the order matters. Values
// from 8 up must give an empty name.
TEST(CliFrameworkTypes, TokenTypeNames) {
  const char* const names[] = {"UNKNOWN", "Value", "Verb", "Option", "Target", "Property", "Equal", "Comma"};
  for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(tokenTypeToString(static_cast<TokenType>(i)), names[i]);
  EXPECT_EQ(tokenTypeToString(static_cast<TokenType>(8)), "");
  EXPECT_EQ(tokenTypeToString(static_cast<TokenType>(0xFFFFFFFFu)), "");
}

}  // namespace
}  // namespace cli::framework
