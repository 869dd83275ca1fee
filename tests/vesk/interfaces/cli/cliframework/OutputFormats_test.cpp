#include <gtest/gtest.h>

#include "support/ParserCheck.h"
#include "vesk/interfaces/cli/cliframework/OutputCsv.h"
#include "vesk/interfaces/cli/cliframework/OutputJson.h"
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
  EXPECT_TRUE(parsesAsJson("\"" + escapeJson(awkward) + "\""));
}

TEST(OutputJson, ValuesAreBareOnlyWhenJsonReadsThemSo) {
  struct Case {
    const char* text;
    const char* json;
  };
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
  };
  const Case cases[] = {
      {"plain text", "plain text", "plain text"},
      {"a<b>c", "a&lt;b&gt;c", "a&lt;b>c"},
      {"x & y", "x &amp; y", "x &amp; y"},
      {"\"q\" 'a'", "\"q\" 'a'", "&quot;q&quot; 'a'"},
      {"line\nnext\ttab\r", "line\nnext\ttab\r", "line\nnext\ttab\r"},
      {"bell\x07", "bell\xEF\xBF\xBD", "bell\xEF\xBF\xBD"},
      {"\xC3\xA4", "\xC3\xA4", "\xC3\xA4"},
      // U+FFFE and U+FFFF are no XML characters; U+FFFD, U+FFFC and a cut sequence are left alone.
      {"a\xEF\xBF\xBE\xEF\xBF\xBF" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
      {"\xEF\xBF\xBD\xEF\xBF\xBC", "\xEF\xBF\xBD\xEF\xBF\xBC", "\xEF\xBF\xBD\xEF\xBF\xBC"},
      {"x\xEF\xBF", "x\xEF\xBF", "x\xEF\xBF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapeXmlContent(c.text), c.content);
    EXPECT_EQ(escapeXmlAttribute(c.text), c.attribute);
  }
  EXPECT_TRUE(parsesAsXml("<r a=\"" + escapeXmlAttribute(awkward) + "\">" + escapeXmlContent(awkward) + "</r>"));
}

TEST(OutputXml, NamesAreAlwaysValid) {
  struct Case {
    std::string text;
    std::string name;
  };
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
      {"Gr\xC3\xB6\xC3\x9F" "e", "Gr\xC3\xB6\xC3\x9F" "e"},
      {"Temp \xC2\xB0" "C", "Temp__C"},
      {"\xC2\xB7x", "_\xC2\xB7x"},
      {"\xE6\xB8\xA9\xE5\xBA\xA6", "\xE6\xB8\xA9\xE5\xBA\xA6"},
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
    const char* field;
  };
  const Case cases[] = {
      {"plain", "plain"},     {"", ""},
      {"a,b", "\"a,b\""},     {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"a\nb", "\"a\nb\""},   {"a\rb", "\"a\rb\""},
      {"'single'", "'single'"},
  };
  for (const Case& c : cases) EXPECT_EQ(csvField(c.text), c.field) << c.text;
}

TEST(ParserCheck, RefusesBrokenForms) {
  EXPECT_FALSE(parsesAsJson("{\"a\":\"b\nc\"}"));
  EXPECT_FALSE(parsesAsJson("[-]"));
  EXPECT_FALSE(parsesAsXml("<r>a<b</r>"));
  EXPECT_TRUE(parsesAsJson("{\"a\":1}"));
  EXPECT_TRUE(parsesAsXml("<r>a</r>"));
}

}  // namespace
}  // namespace cli::framework
