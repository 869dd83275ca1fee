/*
 * Tests the functions that turn raw text into pieces of JSON, XML, CSV and terminal output, apart
 * from the result classes. Most tests run a table of inputs with their exact expected output, and
 * those for JSON and XML also put the output into a small document and have a parser read it.
 * Bytes that are not valid UTF-8 get the same treatment in JSON and XML, so one table serves both.
 * The final test checks the parsers themselves, on whose refusals the other tests depend.
 */
#include <gtest/gtest.h>

#include "support/ParserCheck.h"
#include "vesk/interfaces/cli/cliframework/OutputCsv.h"
#include "vesk/interfaces/cli/cliframework/OutputJson.h"
#include "vesk/interfaces/cli/cliframework/OutputText.h"
#include "vesk/interfaces/cli/cliframework/OutputXml.h"

namespace cli::framework {
namespace {

using quillon::test::parsesAsJson;
using quillon::test::parsesAsXml;

// Every character the writers must treat specially, in one text.
const std::string awkward =
    "a<b>&c \"q\" 'x',y\nz\r\tw\\/\x01\x1F\x7F \xC3\xA4 ]]> &amp; \xEF\xBF\xBE\xEF\xBF\xBF";

TEST(OutputJson, EscapeJson) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\b\f\n\r\t", "\\b\\f\\n\\r\\t"},
      {"a/b", "a\\/b"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\dir", "C:\\\\dir"},
      {std::string("\x00\x01\x1A\x1F", 4), "\\u0000\\u0001\\u001A\\u001F"},
      {"\x7F\xC3\xA4", "\x7F\xC3\xA4"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(escapeJson(c.text), c.escaped);
  // escapeJson adds no quotes, so they are put around its result here.
  EXPECT_TRUE(parsesAsJson("\"" + escapeJson(awkward) + "\""));
}

// Texts as drives report them: every byte sequence that is not UTF-8 becomes one U+FFFD in both
// formats (one for each byte that cannot start or continue the sequence read so far), and the
// documents made of them are read by the parsers; well-formed text passes unchanged.
TEST(OutputFormats, TextThatIsNotUtf8BecomesReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";
  // a umlaut, euro sign, a Han character, an emoji, U+10FFFF and U+FFFD itself
  const std::string valid = "\xC3\xA4\xE2\x82\xAC\xE6\xB8\xA9\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF" + r;
  // the first and last code points of each length, and those around the surrogates
  const std::string boundaries =
      "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80";
  struct Case {
    const char* what;
    std::string text;
    std::string written;
  };
  // Bytes that form a valid beginning are replaced together: E2 82 at the end gives one U+FFFD. In
  // E0 80 AF the byte 80 may not follow E0, so E0 is replaced alone, and 80 and AF, which cannot
  // start a sequence, follow one by one, three in all. Surrogates such as ED A0 80 break in the
  // same way after their first byte.
  const Case cases[] = {
      {"lone continuation byte", "a\x80z", "a" + r + "z"},
      {"continuation bytes after a whole sequence", "\xC3\xA4\xA4\xBF", "\xC3\xA4" + r + r},
      {"overlong two-byte form", "\xC0\xAF" "x", r + r + "x"},
      {"overlong three-byte form", "\xE0\x80\xAF", r + r + r},
      {"overlong four-byte form", "\xF0\x8F\xBF\xBF", r + r + r + r},
      {"sequence cut at the end", "ab\xE2\x82", "ab" + r},
      {"four-byte sequence cut at the end", "ab\xF0\x9F\x98", "ab" + r},
      {"lead byte alone at the end", "ab\xC3", "ab" + r},
      {"sequence cut by a letter", "\xE2\x82x\xF0\x9Fy", r + "x" + r + "y"},
      {"surrogate", "\xED\xA0\x80", r + r + r},
      {"surrogate pair in two sequences", "\xED\xA0\xBD\xED\xB8\x80", r + r + r + r + r + r},
      {"bytes FE and FF", "\xFE\xFF" "a\xFF", r + r + "a" + r},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"bytes C1 and F5", "\xC1\xF5", r + r},
      {"valid multi-byte text", valid, valid},
      {"boundaries of every sequence length", boundaries, boundaries},
  };
  for (const Case& c : cases) {
    // One expected text can serve the three functions because the inputs hold no quotes, markup or
    // other characters that the formats escape differently.
    EXPECT_EQ(escapeJson(c.text), c.written) << c.what;
    EXPECT_EQ(escapeXmlContent(c.text), c.written) << c.what;
    EXPECT_EQ(escapeXmlAttribute(c.text), c.written) << c.what;
    // isXmlText is true exactly when nothing had to be replaced.
    EXPECT_EQ(isXmlText(c.text), c.written == c.text) << c.what;
    // The text is tried as key and as value; jsonValue brings its own quotes, while escapeJson
    // needs them added.
    EXPECT_TRUE(parsesAsJson("{\"" + escapeJson(c.text) + "\":" + jsonValue(c.text) + "}")) << c.what;
    EXPECT_TRUE(parsesAsXml("<r a=\"" + escapeXmlAttribute(c.text) + "\">" + escapeXmlContent(c.text) + "</r>"))
        << c.what;
  }
}

TEST(OutputJson, ValuesAreBareOnlyWhenJsonReadsThemSo) {
  struct Case {
    const char* text;
    const char* json;
  };
  // A bare number needs digits on both sides of its point, a digit after the minus and no extra
  // leading zero, so "5.", ".5", "-" and "-05" are quoted. The whole text has to match, which is
  // why "truex" is not taken for a boolean.
  const Case cases[] = {
      {"512", "512"},         {"-5", "-5"},           {"1.5", "1.5"},         {"TRUE", "true"},
      {"False", "false"},     {"0x1F", "\"0x1F\""},   {"007", "\"007\""},     {"2.2.18", "\"2.2.18\""},
      {"", "\"\""},           {"-", "\"-\""},         {".5", "\".5\""},       {"5.", "\"5.\""},
      {"-05", "\"-05\""},     {"a\"b", "\"a\\\"b\""}, {"truex", "\"truex\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jsonValue(c.text), c.json) << c.text;
    EXPECT_TRUE(parsesAsJson(std::string("[") + jsonValue(c.text) + "]")) << c.text;
  }
}

TEST(OutputXml, Escaping) {
  struct Case {
    std::string text;
    std::string content;
    std::string attribute;
    bool carried;  // isXmlText
  };
  // The two escapes differ in two characters: content escapes the greater-than sign and leaves
  // double quotes, attributes do the opposite. Single quotes stay in both, so an attribute value
  // has to be written between double quotes.
  const Case cases[] = {
      {"plain text", "plain text", "plain text", true},
      {"a<b>c", "a&lt;b&gt;c", "a&lt;b>c", true},
      {"x & y", "x &amp; y", "x &amp; y", true},
      {"\"q\" 'a'", "\"q\" 'a'", "&quot;q&quot; 'a'", true},
      {"line\nnext\ttab\r", "line\nnext\ttab\r", "line\nnext\ttab\r", true},
      {"bell\x07", "bell\xEF\xBF\xBD", "bell\xEF\xBF\xBD", false},
      {"esc\x1B[0m", "esc\xEF\xBF\xBD[0m", "esc\xEF\xBF\xBD[0m", false},
      {"\xC3\xA4", "\xC3\xA4", "\xC3\xA4", true},
      // U+FFFE and U+FFFF are no XML characters; U+FFFD and U+FFFC are left alone.
      {"a\xEF\xBF\xBE\xEF\xBF\xBF" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b", false},
      {"\xEF\xBF\xBD\xEF\xBF\xBC", "\xEF\xBF\xBD\xEF\xBF\xBC", "\xEF\xBF\xBD\xEF\xBF\xBC", true},
      {"a<\xFF\"", "a&lt;\xEF\xBF\xBD\"", "a&lt;\xEF\xBF\xBD&quot;", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapeXmlContent(c.text), c.content);
    EXPECT_EQ(escapeXmlAttribute(c.text), c.attribute);
    // What the escapes would only quote is carried; what they would replace is not.
    EXPECT_EQ(isXmlText(c.text), c.carried) << c.text;
  }
  // The awkward text holds control characters and the code points U+FFFE and U+FFFF, which would
  // have to be replaced.
  EXPECT_FALSE(isXmlText(awkward));
  EXPECT_TRUE(parsesAsXml("<r a=\"" + escapeXmlAttribute(awkward) + "\">" + escapeXmlContent(awkward) + "</r>"));
}

TEST(OutputXml, NamesAreAlwaysValid) {
  struct Case {
    std::string text;
    std::string name;
  };
  // A digit, hyphen or point may not start a name and gets an underscore in front, so "7 Days"
  // keeps its 7. A first character that is replaced anyway needs no extra one: "%" gives a single
  // underscore. A valid character of several bytes counts once, while the bytes of a broken
  // sequence count one by one, so ED A0 80 gives three. An empty text still gives a name.
  const Case cases[] = {
      {"Serial_Number", "Serial_Number"},
      {"Firmware-Rev.2", "Firmware-Rev.2"},
      {"", "_"},
      {"7 Days", "_7_Days"},
      {"-x", "_-x"},
      {".x", "_.x"},
      {"a:b", "a_b"},
      {"a&b<c>d\"e'f", "a_b_c_d_e_f"},
      {"%", "_"},
      // Only ASCII: readers that take names by the first edition's tables refuse many letters.
      {"Gr\xC3\xB6\xC3\x9F" "e", "Gr__e"},
      {"Temp \xC2\xB0" "C", "Temp__C"},
      {"temp \xC2\xB0" "C \xE2\x82\xAC", "temp__C__"},
      {"\xC2\xB7x", "_x"},
      {"\xE6\xB8\xA9\xE5\xBA\xA6", "__"},
      {"\xC3\x80" "1", "_1"},
      {"bad\xC3", "bad_"},
      {"\xC0\x80x", "__x"},
      {"\xED\xA0\x80", "___"},
      {std::string("a\0b", 3), "a_b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xmlName(c.text), c.name) << c.text;
    EXPECT_TRUE(parsesAsXml("<" + xmlName(c.text) + "/>")) << c.text;
  }
}

TEST(OutputCsv, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    const char* text;
    TextLayout layout;
    const char* field;
  };
  const TextLayout own = TextLayout::own;
  const TextLayout oneLine = TextLayout::oneLine;
  // Control characters are escaped first and the need for quotes is judged afterwards: the escape
  // sequence with a comma is quoted because of the comma alone. Under the layout own a line feed
  // stays and forces quotes, while a tab stays without them.
  const Case cases[] = {
      {"plain", oneLine, "plain"},
      {"", oneLine, ""},
      {"a,b", oneLine, "\"a,b\""},
      {"say \"hi\"", oneLine, "\"say \"\"hi\"\"\""},
      {"'single'", oneLine, "'single'"},
      // Control characters as in the text form: a carriage return no longer needs quotes, nor
      // do the line feeds of a one-line text.
      {"a\rb", own, "a\\x0Db"},
      {"\x1B[2J,x", oneLine, "\"\\x1B[2J,x\""},
      {"a\nb", own, "\"a\nb\""},
      {"a\tb", own, "a\tb"},
      {"a\nb\tc", oneLine, "a\\x0Ab\\x09c"},
  };
  for (const Case& c : cases) EXPECT_EQ(csvField(c.text, c.layout), c.field) << c.text;
}

// What reaches a terminal: no byte that a terminal takes for a control, and the rest unchanged.
TEST(OutputText, ControlCharactersAreShownEscaped) {
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
    // Empty means that both layouts give the same text, so a row cannot ask for an empty one-line
    // form that differs from shown.
    std::string shownOnOneLine = "";  // when not as shown
  };
  const Case cases[] = {
      {"plain text", "Korvo Sim NVMe 3.84TB", "Korvo Sim NVMe 3.84TB"},
      {"layout", "a\tb\nc", "a\tb\nc", "a\\x09b\\x0Ac"},
      {"forged lines", "M\nSerialNumber : F\r\n\n- Korvo SSD 7 -", "M\nSerialNumber : F\\x0D\n\n- Korvo SSD 7 -",
       "M\\x0ASerialNumber : F\\x0D\\x0A\\x0A- Korvo SSD 7 -"},
      {"screen and title", "\x1B[2J\x1B]0;owned\x07", "\\x1B[2J\\x1B]0;owned\\x07"},
      {"zero, carriage return, DEL", std::string("a\0b\rc\x7F", 6), "a\\x00b\\x0Dc\\x7F"},
      {"C1 control in UTF-8", "a\xC2\x9B" "2J\xC2\x80", "a\\u009B2J\\u0080"},
      {"C1 byte that is no UTF-8", "a\x9B" "2J\x80", "a\\x9B2J\\x80"},
      {"cut sequence with a byte 80..9F", "\xE2\x82", "\xE2\\x82"},
      {"other bytes that are no UTF-8", "\xFF\xC3" "a", "\xFF\xC3" "a"},
      {"letters beyond ASCII", "\xC2\xA0\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80",
       "\xC2\xA0\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"backslash", "C:\\x1B", "C:\\x1B"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapeText(c.text, TextLayout::own), c.shown) << c.what;
    // Escaping a shown text again must change nothing. This works because the backslash itself is
    // not escaped, as the row with C:\x1B shows.
    EXPECT_EQ(escapeText(c.shown, TextLayout::own), c.shown) << c.what << ": shown twice";
    const std::string oneLine = c.shownOnOneLine.empty() ? c.shown : c.shownOnOneLine;
    EXPECT_EQ(escapeText(c.text, TextLayout::oneLine), oneLine) << c.what << ": one line";
    EXPECT_EQ(escapeText(oneLine, TextLayout::oneLine), oneLine) << c.what << ": one line shown twice";
  }
}

// The other tests trust the parsers' verdict, so a parser that accepted broken input would let
// them pass without proof.
TEST(ParserCheck, RefusesBrokenForms) {
  EXPECT_FALSE(parsesAsJson("{\"a\":\"b\nc\"}"));
  EXPECT_FALSE(parsesAsJson("[-]"));
  EXPECT_FALSE(parsesAsXml("<r>a<b</r>"));
  // One sample for each kind of bad UTF-8: an impossible byte, a lone continuation byte, a cut
  // sequence, a surrogate and an overlong form.
  for (const std::string bad : {"\xFF", "\x80", "\xE2\x82", "\xED\xA0\x80", "\xC0\xAF"}) {
    EXPECT_FALSE(parsesAsJson("[\"" + bad + "\"]")) << bad;
    EXPECT_FALSE(parsesAsXml("<r>" + bad + "</r>")) << bad;
  }
  // Guards the other side: a parser that refused everything would satisfy the checks above.
  EXPECT_TRUE(parsesAsJson("{\"a\":1}"));
  EXPECT_TRUE(parsesAsXml("<r>a</r>"));
}

}  // namespace
}  // namespace cli::framework
