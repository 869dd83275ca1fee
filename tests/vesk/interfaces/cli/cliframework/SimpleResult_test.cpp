/*
 * Checks how one text is rendered in six output types, and how the printed output differs from the
 * plain one. The helper rendered() builds a SimpleResult, sets the type and takes output(). One
 * table fixes the exact characters, while the last test only asks parsers whether the XML and JSON
 * forms can be read.
 */
#include <gtest/gtest.h>

#include "support/ParserCheck.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/SimpleResult.h"

namespace cli::framework {
namespace {

using quillon::test::parsesAsJson;
using quillon::test::parsesAsXml;

std::string rendered(const std::string& text, OutputType type) {
  SimpleResult result(text);
  result.setOutputType(type);
  return result.output();
}

TEST(SimpleResult, Forms) {
  struct Case {
    std::string text;
    OutputType type;
    std::string output;
  };
  // A line break is kept in text and XML, becomes \n in JSON and a blank in CSV, where the record
  // stays on one line. A CSV cell is quoted when it holds a comma or a quote, and inner quotes are
  // doubled: say "hi" becomes "say ""hi""".
  const Case cases[] = {
      {"Cancelled", OutputType::text, "Cancelled"},
      {"Cancelled", OutputType::textTable, "Cancelled"},
      {"Cancelled", OutputType::xml, "<Result>Cancelled</Result>\n"},
      {"Cancelled", OutputType::esxXml, ESX_HEADER + "<string>Cancelled</string></output>"},
      {"Cancelled", OutputType::json, "{\n\t\"Result\":\"Cancelled\"\n}"},
      {"Cancelled", OutputType::csv, "Result,Cancelled,\n"},
      {"a\nb", OutputType::text, "a\nb"},
      {"a\nb", OutputType::xml, "<Result>a\nb</Result>\n"},
      {"a\nb", OutputType::json, "{\n\t\"Result\":\"a\\nb\"\n}"},
      {"a\nb", OutputType::csv, "Result,a b,\n"},
      {"x<y & z>", OutputType::xml, "<Result>x&lt;y &amp; z&gt;</Result>\n"},
      {"x<y", OutputType::esxXml, ESX_HEADER + "<string>x&lt;y</string></output>"},
      {"x<y", OutputType::text, "x<y"},
      {"a,b\nc", OutputType::csv, "Result,\"a,b c\",\n"},
      {"say \"hi\"", OutputType::csv, "Result,\"say \"\"hi\"\"\",\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rendered(c.text, c.type), c.output) << c.text << " as " << static_cast<int>(c.type);
  }
  EXPECT_EQ(SimpleResult("x").getErrorCode(), ErrorCode::success);
}

// A text is printed as one line, a device's message in it too, unless the tool lays it out itself.
TEST(SimpleResult, PrintedTextKeepsOnlyTheToolsOwnLayout) {
  struct Case {
    const char* what;
    TextLayout layout;
    const char* printed;
    const char* csv;
  };
  const Case cases[] = {
      {"one line", TextLayout::oneLine, "Set X successful. done\\x0Anext\\x0D\\x09\\x1B[2J",
       "Result,Set X successful. done next\\x0D\\x09\\x1B[2J,\n"},
      {"the tool's own", TextLayout::own, "Set X successful. done\nnext\\x0D\t\\x1B[2J",
       "Result,Set X successful. done next\\x0D\t\\x1B[2J,\n"},
  };
  // As oneLine, the break and the tab are printed as \x0A and \x09; as own, both stay. The
  // carriage return and the escape byte are spelled out in either layout, so the clear-screen
  // sequence is shown and not carried out.
  const std::string text = "Set X successful. done\nnext\r\t\x1B[2J";
  for (const Case& c : cases) {
    SimpleResult result(text, c.layout);
    // The layout does not touch outputText(); the escaping belongs to printedOutput().
    EXPECT_EQ(result.outputText(), text) << c.what;
    for (const OutputType type : {OutputType::text, OutputType::textTable}) {
      result.setOutputType(type);
      EXPECT_EQ(result.printedOutput(), c.printed) << c.what;
    }
    result.setOutputType(OutputType::csv);
    EXPECT_EQ(result.printedOutput(), c.csv) << c.what;
  }
}

TEST(SimpleResult, ParsersReadEveryMachineForm) {
  // XML 1.0 allows neither the control character \x01 nor U+FFFF, the bytes EF BF BF, so these
  // texts need more than the usual entities.
  for (const std::string text : {"plain", "a<b>&c \"q\" 'x',y\nz\\/\x01 ]]>", "\xEF\xBF\xBF", ""}) {
    EXPECT_TRUE(parsesAsXml(rendered(text, OutputType::xml))) << text;
    EXPECT_TRUE(parsesAsXml(rendered(text, OutputType::esxXml))) << text;
    EXPECT_TRUE(parsesAsJson(rendered(text, OutputType::json))) << text;
  }
}

}  // namespace
}  // namespace cli::framework
