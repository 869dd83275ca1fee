/*
 * Checks how error results turn a code, a prefix and a message into each output form, and what
 * they write to the log while doing so. The text form is the core: the esxcli, XML, JSON and CSV
 * forms wrap it and escape it by their own rules. The log tests attach a channel over a string
 * stream to the process-wide log, so they must detach it and reset the level that an error leaves
 * behind.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "support/ParserCheck.h"
#include "vesk/interfaces/cli/cliframework/ErrorResult.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/NotImplementedErrorResult.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorResult.h"

namespace cli::framework {
namespace {

using quillon::test::parsesAsJson;
using quillon::test::parsesAsXml;

// The chosen type stays set on the result after the call, which is why the parameter is not const.
// One result can be rendered in several forms in a row.
std::string rendered(ResultBase& result, OutputType type) {
  result.setOutputType(type);
  return result.output();
}

TEST(ErrorResult, FormsWithAndWithoutPrefix) {
  struct Case {
    const char* prefix;
    const char* lead;  // what the text form starts with
  };
  const Case cases[] = {{"", ""}, {"Slot", "Slot: "}};
  for (const Case& c : cases) {
    ErrorResult error(8, "Invalid slot number.", c.prefix);
    const std::string text = std::string(c.lead) + "Error: Invalid slot number.";
    EXPECT_EQ(rendered(error, OutputType::text), text);
    EXPECT_EQ(rendered(error, OutputType::textTable), text);
    // The esxcli form puts its own "ERROR: " before the whole text form, prefix included: "ERROR:
    // Slot: Error: Invalid slot number."
    EXPECT_EQ(rendered(error, OutputType::esxXml), "ERROR: " + text);
    EXPECT_EQ(rendered(error, OutputType::xml), "<Error Type=\"8\">" + text + "</Error>\n");
    EXPECT_EQ(rendered(error, OutputType::json),
              "{\n\t\"Error_Type\":8,\n\t\"Error_Description\":\"" + text + "\"\n}\n");
    EXPECT_EQ(rendered(error, OutputType::csv), "Error_Type,8,\nError_Description," + text + ",\n");
    EXPECT_EQ(error.getErrorCode(), 8);
  }
}

TEST(ErrorResult, LabelFollowsTheCode) {
  struct Case {
    std::int32_t code;
    const char* label;
  };
  // Only 2 and 201 have labels of their own here. The other codes, zero and negative ones
  // included, share the plain "Error".
  const Case cases[] = {{2, "Out of Memory"}, {201, "Syntax Error"}, {0, "Error"},
                        {1, "Error"},         {3, "Error"},          {-2, "Error"}};
  for (const Case& c : cases) {
    const ErrorResult error(c.code, "m", "");
    EXPECT_EQ(error.getErrorString(), c.label);
    EXPECT_EQ(error.outputText(), std::string(c.label) + ": m");
  }
  // A single string is taken as the prefix, not as the message, so the text ends after the label
  // with nothing behind it.
  const ErrorResult prefixOnly("Setup");
  EXPECT_EQ(prefixOnly.getErrorCode(), ErrorCode::genericError);
  EXPECT_EQ(prefixOnly.outputText(), "Setup: Error: ");
}

TEST(ErrorResult, AwkwardMessagesStayReadable) {
  // Holds something awkward for each form: markup and "]]>" for XML, quotes and a backslash for
  // JSON, a comma and quotes for CSV, and line breaks and control characters for all of them.
  const std::string message = "bad <value> & \"quote\", 'x'\nsecond line\\ /\t\x01 ]]>";
  ErrorResult error(5, message, "p<&>\"");
  const std::string text = error.outputText();
  EXPECT_TRUE(parsesAsXml(rendered(error, OutputType::xml)));
  EXPECT_TRUE(parsesAsJson(rendered(error, OutputType::json)));
  // The field is wrapped in quotes and its inner quotes are doubled, so p<&>" becomes p<&>"". Line
  // breaks, tabs and control characters are spelled out as \x0A, \x09 and \x01, which keeps the
  // record on one line. The backslash stays as it is.
  EXPECT_EQ(rendered(error, OutputType::csv),
            "Error_Type,5,\nError_Description,"
            "\"p<&>\"\": Error: bad <value> & \"\"quote\"\", 'x'\\x0Asecond line\\ /\\x09\\x01 ]]>\",\n");
  EXPECT_EQ(rendered(error, OutputType::esxXml),
            "ERROR: p<&>\": Error: bad <value> & \"quote\", 'x'\\x0Asecond line\\ /\\x09\\x01 ]]>");
  // The esxcli line is UTF-8 like the esxcli documents.
  ErrorResult notUtf8(1, "model \xFF\xC3", "");
  // Each of the two bytes becomes one U+FFFD: 0xFF never occurs in UTF-8, and 0xC3 opens a
  // sequence that nothing completes.
  EXPECT_EQ(rendered(notUtf8, OutputType::esxXml),
            "ERROR: Error: model \xEF\xBF\xBD\xEF\xBF\xBD");
}

// A device's message is one line of the error; a message that the tool lays out keeps its lines.
TEST(ErrorResult, PrintedFormsShowTheMessagesLayoutOnlyWhenItIsTheTools) {
  struct Case {
    const char* what;
    TextLayout layout;
    const char* printed;  // the text form as printed, and the esxcli line after "ERROR: "
    const char* csv;      // the description field
  };
  // The same message goes through both layouts. With oneLine the line feed, carriage return, tab
  // and escape character are all spelled out, so the message cannot start a line that looks like a
  // second error. With own the line feed and tab stay, but the carriage return and the escape
  // character are still spelled out. The raw line feed is also why that CSV field needs quotes.
  const Case cases[] = {
      {"a device's message", TextLayout::oneLine, "Error: No drive.\\x0AError: forged\\x0D\\x09\\x1B[2J",
       "Error: No drive.\\x0AError: forged\\x0D\\x09\\x1B[2J"},
      {"the tool's own", TextLayout::own, "Error: No drive.\nError: forged\\x0D\t\\x1B[2J",
       "\"Error: No drive.\nError: forged\\x0D\t\\x1B[2J\""},
  };
  const std::string message = "No drive.\nError: forged\r\t\x1B[2J";
  // Built without a layout argument, as the reference for the JSON and XML forms below.
  ErrorResult asGiven(3, message, "");
  for (const Case& c : cases) {
    ErrorResult error(3, message, "", c.layout);
    // outputText() gives the message untouched; the control characters are replaced only in
    // printedOutput() and the forms meant for printing.
    EXPECT_EQ(error.outputText(), "Error: " + message) << c.what;
    EXPECT_EQ(error.printedOutput(), c.printed) << c.what;
    EXPECT_EQ(rendered(error, OutputType::esxXml), std::string("ERROR: ") + c.printed) << c.what;
    EXPECT_EQ(rendered(error, OutputType::csv), std::string("Error_Type,3,\nError_Description,") + c.csv + ",\n")
        << c.what;
    // The documents escape the message their own way, whatever its layout.
    for (const OutputType type : {OutputType::json, OutputType::xml}) {
      EXPECT_EQ(rendered(error, type), rendered(asGiven, type)) << c.what;
    }
  }
}

TEST(ErrorResult, TextFormLogsOneErrorLine) {
  std::ostringstream written;
  StreamChannel channel(written);
  LogStream& log = frameworkLog();
  log.setChannel(&channel);
  ErrorResult error(8, "Invalid slot number.", "Slot");
  rendered(error, OutputType::xml);
  log.setChannel(nullptr);
  // The record is the label and the message run together, without the prefix or a colon. The first
  // line break belongs to the message, the second is added by the channel.
  EXPECT_EQ(written.str(), "0: ErrorInvalid slot number.\n\n");
  EXPECT_EQ(log.getLevel(), LogLevel::error);
  // Rendering an error leaves the log level at error, and the log outlives this test, so later
  // lines would otherwise be recorded at level 0.
  log.setLevel(LogLevel::info);
}

TEST(ErrorResult, EveryFormLogsExactlyOnce) {
  SyntaxErrorResult syntax("Invalid command.");
  // A suggestion gives the syntax error more to print, which must not add to its log record.
  syntax.setPotentialCommands({CommandSpec(0, "Show", "show", "")});
  struct Case {
    ErrorResult* result;
    const char* record;
  };
  ErrorResult plain(8, "Invalid slot number.", "Slot");
  const Case cases[] = {{&plain, "0: ErrorInvalid slot number.\n\n"}, {&syntax, "0: Syntax ErrorInvalid command.\n\n"}};
  LogStream& log = frameworkLog();
  for (const Case& c : cases) {
    for (const OutputType type : {OutputType::text, OutputType::xml, OutputType::esxXml, OutputType::textTable,
                                  OutputType::json, OutputType::csv}) {
      // A fresh stream for each form, so that its content is the log of one rendering. The log
      // keeps a pointer to the channel, which is why it is detached before the loop body ends.
      std::ostringstream written;
      StreamChannel channel(written);
      log.setChannel(&channel);
      rendered(*c.result, type);
      log.setChannel(nullptr);
      EXPECT_EQ(written.str(), c.record) << "type " << static_cast<int>(type);
    }
  }
  log.setLevel(LogLevel::info);
}

TEST(NotImplementedErrorResult, NamesTheCommandAndFeature) {
  // The message is built from the two arguments. The code is notSupported, which shows as type 3
  // in the XML form, yet the label remains "Error".
  NotImplementedErrorResult error(5, "System");
  EXPECT_EQ(error.getErrorCode(), ErrorCode::notSupported);
  EXPECT_EQ(error.getCommandSpecId(), 5u);
  EXPECT_EQ(error.getFeatureName(), "System");
  EXPECT_EQ(error.outputText(),
            "Error: CommandSpecId 5 of Feature System is not supported in the current context.");
  EXPECT_EQ(rendered(error, OutputType::xml),
            "<Error Type=\"3\">Error: CommandSpecId 5 of Feature System is not supported in the current "
            "context.</Error>\n");
}

}  // namespace
}  // namespace cli::framework
