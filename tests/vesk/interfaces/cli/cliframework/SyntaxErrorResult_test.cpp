/*
 * Checks the wording, the error code and the rendering of syntax errors. The message follows a
 * fixed "Syntax Error: " prefix, and a result can also carry candidate commands. The text, table
 * and esxXml forms append these as a "Did you mean" block, while XML, JSON and CSV leave them out.
 * The fixture prepares one parse error with two candidates, and its tests render that object in
 * one type after another.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/ParserCheck.h"
#include "vesk/interfaces/cli/cliframework/DuplicateTokenErrorResult.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/NoInputErrorResult.h"
#include "vesk/interfaces/cli/cliframework/ParseErrorResult.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorBadValueResult.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorMissingValueResult.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorUnexpectedValueResult.h"

namespace cli::framework {
namespace {

using quillon::test::parsesAsJson;
using quillon::test::parsesAsXml;

TEST(SyntaxErrorResult, Messages) {
  struct Case {
    // Held through the base class, so that one table can take all the derived results and read
    // them in the same way.
    std::shared_ptr<SyntaxErrorResult> result;
    const char* message;
  };
  // The token type picks the word "target", "option" or "property", and the name is quoted as
  // passed, with its dash if it has one. A ParseErrorResult without a word ends after "Invalid
  // command.", with no empty quotes. "100%s" has to come out unchanged.
  const Case cases[] = {
      {std::make_shared<SyntaxErrorResult>(), ""},
      {std::make_shared<SyntaxErrorResult>("Options 'all' and 'display' cannot be used together."),
       "Options 'all' and 'display' cannot be used together."},
      {std::make_shared<SyntaxErrorMissingValueResult>(TokenType::target, "-korvossd"),
       "A value is required for the target '-korvossd'."},
      {std::make_shared<SyntaxErrorMissingValueResult>(TokenType::option, "display"),
       "A value is required for the option 'display'."},
      {std::make_shared<SyntaxErrorBadValueResult>(TokenType::option, "output", "xml"),
       "'xml' is not a valid setting for the option 'output'."},
      {std::make_shared<DuplicateTokenErrorResult>(Token("-all", TokenType::option)),
       "Duplicate token found. The Option '-all' was found more than once."},
      {std::make_shared<SyntaxErrorUnexpectedValueResult>(TokenType::option, "all"),
       "Option 'all' does not accept a value."},
      {std::make_shared<SyntaxErrorBadValueResult>(TokenType::property, "Name", "x"),
       "'x' is not a valid setting for the property 'Name'."},
      {std::make_shared<NoInputErrorResult>(), "No Input."},
      {std::make_shared<DuplicateTokenErrorResult>(Token("-korvossd", TokenType::target)),
       "Duplicate token found. The Target '-korvossd' was found more than once."},
      {std::make_shared<ParseErrorResult>("100%s"), "Invalid command. Error at or around '100%s'."},
      {std::make_shared<ParseErrorResult>(), "Invalid command."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result->getErrorCode(), ErrorCode::syntaxError);
    EXPECT_EQ(c.result->outputText(), std::string("Syntax Error: ") + c.message);
  }
}

class WithCandidates : public ::testing::Test {
 protected:
  // The two candidates cover different parts of a usage line: a target with its value hint and an
  // option with a short form, then a property whose hint holds characters that are special in XML,
  // JSON or CSV.
  void SetUp() override {
    CommandSpec show(0, "Show", VERB_SHOW, "");
    show.addTarget("-korvossd", true, "index", true, "");
    show.addOption(HELP_OPTION);
    CommandSpec set(1, "Set", VERB_SET, "");
    set.addProperty("Name", true, "a<b>&\"c\",d", true, "");
    error.setPotentialCommands({show, set});
  }

  std::string rendered(OutputType type) {
    // The type stays set on the shared object, so each call has to name the type it wants.
    error.setOutputType(type);
    return error.output();
  }

  ParseErrorResult error;
  const std::string bare = "Syntax Error: Invalid command.";
};

TEST_F(WithCandidates, TextFormsListThem) {
  // Each line is the usage form, which ends without a blank.
  const std::string expected = bare +
                               "\nDid you mean: \n"
                               "show [-help|-h] -korvossd (index)\n"
                               "set Name = (a<b>&\"c\",d)\n";
  EXPECT_EQ(rendered(OutputType::text), expected);
  EXPECT_EQ(rendered(OutputType::textTable), expected);
  // For an error, the esxXml form is no XML document but the text form behind "ERROR: ",
  // candidates included.
  EXPECT_EQ(rendered(OutputType::esxXml), "ERROR: " + expected);
}

// The word typed is one line of the message; the list keeps its lines.
TEST_F(WithCandidates, PrintedFormsEscapeTheWordAndKeepTheList) {
  ParseErrorResult atWord("a\nb\tc");
  // Borrows the fixture's candidates, so the two usage lines are the same as in the text forms and
  // only the typed word is new.
  atWord.setPotentialCommands(error.getPotentialCommands());
  // The breaks around "Did you mean" are real ones, while those inside the quotes are spelled out.
  // Escaping the finished text as a whole would run the list into one line.
  const std::string expected = "Syntax Error: Invalid command. Error at or around 'a\\x0Ab\\x09c'."
                               "\nDid you mean: \n"
                               "show [-help|-h] -korvossd (index)\n"
                               "set Name = (a<b>&\"c\",d)\n";
  for (const OutputType type : {OutputType::text, OutputType::textTable}) {
    atWord.setOutputType(type);
    EXPECT_EQ(atWord.printedOutput(), expected);
  }
  atWord.setOutputType(OutputType::esxXml);
  EXPECT_EQ(atWord.printedOutput(), "ERROR: " + expected);
}

TEST_F(WithCandidates, MachineFormsLeaveThemOut) {
  // This error has no candidates and serves as the yardstick: in each machine form both outputs
  // must be equal, character for character.
  ParseErrorResult plain;
  for (const OutputType type : {OutputType::xml, OutputType::json, OutputType::csv}) {
    plain.setOutputType(type);
    EXPECT_EQ(rendered(type), plain.output());
  }
  EXPECT_EQ(rendered(OutputType::xml), "<Error Type=\"201\">" + bare + "</Error>\n");
  EXPECT_TRUE(parsesAsXml(rendered(OutputType::xml)));
  EXPECT_TRUE(parsesAsJson(rendered(OutputType::json)));
}

TEST_F(WithCandidates, EmptyListPrintsNoBlock) {
  // An empty list replaces the one from SetUp, and the heading must go with it. The text then ends
  // right after the message, without a line break.
  error.setPotentialCommands({});
  EXPECT_EQ(rendered(OutputType::text), bare);
  EXPECT_TRUE(error.getPotentialCommands().empty());
}

TEST(SyntaxErrorResult, WordsAreArgumentsNotFormats) {
  // The percent signs would break the message if either word were used as a format, and <&> would
  // break the XML if it were not escaped, so one object serves both checks.
  const SyntaxErrorBadValueResult bad(TokenType::option, "%d", "%s<&>");
  EXPECT_EQ(bad.outputText(), "Syntax Error: '%s<&>' is not a valid setting for the option '%d'.");
  // The first object is const, so the output type is set on a copy, which carries the same
  // message.
  auto copy = bad;
  copy.setOutputType(OutputType::xml);
  EXPECT_TRUE(parsesAsXml(copy.output()));
  copy.setOutputType(OutputType::json);
  EXPECT_TRUE(parsesAsJson(copy.output()));
}

}  // namespace
}  // namespace cli::framework
