/*
 * Runs command lines through the lexer and the parser and checks the error with its suggestions,
 * the parsed command and the candidates left. The fixture registers specs through a fake feature;
 * parse() builds a fresh candidate list, tokenizes the words against it and gives the same list to
 * the parser, which narrows it in place, so expectOutcome has to read the list and the parser
 * after the call. Other tests hand over token lists directly, or run the parser without candidates
 * and check the recorded values against one spec. The log tests attach a local channel to the
 * shared log and detach it before it goes out of scope.
 */
#include "vesk/interfaces/cli/cliframework/Parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/ArgumentVector.h"
#include "support/FakeFeature.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"

namespace cli::framework {
namespace {

using quillon::test::ArgumentVector;
using quillon::test::FakeFeature;

using Words = std::vector<std::string>;
using Names = std::vector<std::string>;

// Keeps the order of the list, so comparing the result also checks the order in which suggestions
// are given.
Names namesOf(const std::vector<CommandSpec>& specs) {
  Names names;
  for (const CommandSpec& spec : specs) names.push_back(spec.name);
  return names;
}

Names namesOf(const CommandCandidateList& candidates) {
  Names names;
  for (const CommandCandidate& candidate : candidates) names.push_back(candidate.spec.name);
  return names;
}

// "verb o:option=value t:target=value p:property=value", in map order.
std::string describe(const ParsedCommand& parsed) {
  std::string text = parsed.verb;
  // The sections have a fixed order, so the text does not show in which order the parts stood on
  // the line. Within a section the names are sorted by the map, which puts "-ALL" before "-all".
  const std::pair<const char*, const PartValues*> sections[] = {
      {" o:", &parsed.options}, {" t:", &parsed.targets}, {" p:", &parsed.properties}};
  for (const auto& [marker, values] : sections) {
    for (const auto& [name, value] : *values) text += marker + name + "=" + value;
  }
  return text;
}

// Commands registered by one fake feature, lexed and parsed as a run does.
class ParserRun : public ::testing::Test {
 protected:
  // The fixture owns the feature and the framework gets only a pointer to it. Replacing the
  // feature destroys the previous one, so the list is cleared before anything can reach the old
  // pointer.
  void registerCommands(const std::vector<CommandSpec>& specs) {
    feature = std::make_unique<FakeFeature>(specs);
    framework.clearFeatureList();
    framework.addFeature("Fake", feature.get());
  }

  // The candidates are built anew for each line because the parser removes entries from this very
  // list; a reused list would carry the previous line's filtering into the next. The lexer sees
  // the list while it is still complete, since tokenizing finishes before the parser starts.
  std::unique_ptr<SyntaxErrorResult> parse(const Words& words) {
    candidates = framework.buildCommands();
    ArgumentVector arguments(words);
    return parser.parse(Framework::tokenize(arguments.argc(), arguments.argv(), candidates), &candidates);
  }

  // The specs overlap on purpose: two share the verb show and two share the target -korvossd, so
  // neither part alone singles out ShowDrive. "show -korvossd" needs both filters: the verb leaves
  // ShowDrive and ShowSystem, then the target removes ShowSystem. None of them adds -output here,
  // though the usage lines expected in the log test list it.
  static std::vector<CommandSpec> driveCommands() {
    CommandSpec showDrive(0, "ShowDrive", VERB_SHOW, "");
    showDrive.addTarget("-korvossd", true, "index", true, "");
    showDrive.addOption(ALL_OPTION);
    showDrive.addOption(DISPLAY_OPTION);
    showDrive.addOption(HELP_OPTION);
    CommandSpec setDrive(1, "SetDrive", VERB_SET, "");
    setDrive.addTarget("-korvossd", true, "index", true, "");
    setDrive.addProperty("Name", true, "name", true, "");
    setDrive.addOption(FORCE_OPTION);
    setDrive.addOption(HELP_OPTION);
    CommandSpec showSystem(2, "ShowSystem", VERB_SHOW, "");
    showSystem.addTarget("-system", true, "", false, "");
    CommandSpec help(3, "Help", VERB_HELP, "");
    help.addProperty(NAME_PROPERTY);
    help.addProperty(VERB_PROPERTY);
    return {showDrive, setDrive, showSystem, help};
  }

  // The error (its message, "" when the line parses, and its suggestions), the parsed command as
  // `describe` writes it and the candidates left.
  void expectOutcome(const std::unique_ptr<SyntaxErrorResult>& error, const std::string& message,
                     const Names& suggestions, const std::string& parsed, const Names& remaining) const {
    // An empty message means that the line must parse, and the suggestions are then not looked at.
    // The error is dereferenced for the failure text only when the expectation fails, which is
    // when it is not null.
    if (message.empty()) {
      EXPECT_EQ(error, nullptr) << error->outputText();
    } else if (error == nullptr) {
      ADD_FAILURE() << "parsed without error";
    } else {
      const std::string text = error->outputText();
      // Compares the first line alone, because an error that carries suggestions may print more
      // after its message. The suggestions are checked by name instead.
      EXPECT_EQ(text.substr(0, text.find('\n')), "Syntax Error: " + message);
      EXPECT_EQ(namesOf(error->getPotentialCommands()), suggestions);
    }
    // Checked after failures as well: the parts recorded before the parser stopped stay readable,
    // as in "show t:-korvossd=0" for a line that breaks at its second comma.
    EXPECT_EQ(describe(parser.getParsedCommand()), parsed);
    EXPECT_EQ(namesOf(candidates), remaining);
  }

  Framework framework;
  std::unique_ptr<FakeFeature> feature;
  CommandCandidateList candidates;
  // One parser serves all rows of a table, so each parse has to start from an empty command; parts
  // left over from an earlier line would show up in the next row's text.
  Parser parser;
};

TEST_F(ParserRun, TransitionsAndFailures) {
  struct Case {
    Words words;
    std::string error;  // the message; "" when the line parses
    Names suggestions;
    std::string parsed;
    Names remaining;
  };
  const Names all = {"ShowDrive", "SetDrive", "ShowSystem", "Help"};
  const Names shows = {"ShowDrive", "ShowSystem"};
  const Names showsReversed = {"ShowSystem", "ShowDrive"};
  const Names none;
  const std::string at = "Invalid command. Error at or around ";
  // Words go through the lexer here, which turns "-a" into "-all" and "-KORVOSSD" into
  // "-korvossd"; that is why they count as duplicates, although the parser compares names exactly.
  // A trailing comma is accepted and dropped, so "0,1," is recorded as "0,1", while "0,,1" stops
  // at the second comma with "0" recorded. On a misplaced word after the verb, the candidates that
  // fit so far become the suggestions and none remain; a repeated option or target leaves them in
  // the list instead.
  const Case cases[] = {
      {{}, "No Input.", all, "", all},
      // The lexer stops at a target before the verb and hands over nothing.
      {{"-korvossd", "0", "show"}, "No Input.", all, "", all},
      {{"Name=x"}, at + "'Name'.", none, "", all},
      {{"SHOW"}, "", none, "show", shows},
      {{"show", "-korvossd", "0,1,"}, "", none, "show t:-korvossd=0,1", {"ShowDrive"}},
      {{"show", "-display", "a,b", "-korvossd", "0"}, "", none, "show o:-display=a,b t:-korvossd=0", {"ShowDrive"}},
      {{"show", "-korvossd", "0,,1"}, at + "','.", {"ShowDrive"}, "show t:-korvossd=0", none},
      // Options come before targets and properties.
      {{"show", "-korvossd", "0", "-all"}, at + "'-all'.", {"ShowDrive"}, "show t:-korvossd=0", none},
      {{"set", "-korvossd", "0", "Name=x", "-force"},
       at + "'-force'.",
       {"SetDrive"},
       "set t:-korvossd=0 p:Name=x",
       none},
      {{"set", "-korvossd", "0", "Name="}, at + "'='.", {"SetDrive"}, "set t:-korvossd=0 p:Name=", none},
      {{"set", "-korvossd", "0", "Name=x", "y"}, at + "'y'.", {"SetDrive"}, "set t:-korvossd=0 p:Name=x", none},
      // Whatever follows "=" is the value.
      {{"set", "-korvossd", "0", "Name=-korvossd"}, "", none, "set t:-korvossd=0 p:Name=-korvossd", {"SetDrive"}},
      {{"set", "-korvossd", "0", "Name=SHOW"}, "", none, "set t:-korvossd=0 p:Name=SHOW", {"SetDrive"}},
      // A property right after an option is that option's value.
      {{"set", "-force", "Name=x"}, at + "'='.", {"SetDrive"}, "set o:-force=Name", none},
      // Repeated options and targets suggest nothing; a repeated property suggests what is left.
      {{"show", "-all", "-a"},
       "Duplicate token found. The Option '-all' was found more than once.",
       none,
       "show o:-all=",
       shows},
      {{"show", "-korvossd", "0", "-KORVOSSD", "1"},
       "Duplicate token found. The Target '-korvossd' was found more than once.",
       none,
       "show t:-korvossd=0",
       {"ShowDrive"}},
      {{"set", "-korvossd", "0", "Name=a", "name=b"},
       "Duplicate token found. The Property 'Name' was found more than once.",
       {"SetDrive"},
       "set t:-korvossd=0 p:Name=a",
       none},
      // Filter failures suggest the candidates they removed, last first.
      {{"show", "-bogus"}, at + "'-bogus'.", showsReversed, "show", none},
      {{"show", "-korvossd", "0", "-system"}, at + "'-system'.", {"ShowDrive"}, "show t:-korvossd=0 t:-system=", none},
      {{"show", "Name=x"}, at + "'Name'.", showsReversed, "show p:Name=", none},
      // Options are filtered after the line, except -help and -output, which go with every command.
      {{"show", "-force", "-korvossd", "0"}, at + "'-force'.", {"ShowDrive"}, "show o:-force= t:-korvossd=0", none},
      {{"show", "-help", "-o", "json", "-system"}, "", none, "show o:-help= o:-output=json t:-system=", {"ShowSystem"}},
      // "help -help" asks for help on what follows; alone it records the option.
      {{"help", "-help", "Name=x"}, "", none, "help p:Name=x", {"Help"}},
      {{"help", "-help"}, "", none, "help o:-help=", {"Help"}},
      // A failed line still prints in nvmxml when it asked for that, and only for that.
      {{"show", "=", "-o", "NvmXml"}, at + "'='.", showsReversed, "show o:-output=nvmxml", none},
      {{"show", "=", "-output", "json"}, at + "'='.", showsReversed, "show", none},
      {{"show", "-o", "json", "=", "-o", "nvmxml"}, at + "'='.", showsReversed, "show o:-output=json", none},
  };
  registerCommands(driveCommands());
  for (const Case& c : cases) {
    // Names the words of the row in any failure that expectOutcome reports, since those failures
    // carry the helper's position and not the row's.
    SCOPED_TRACE(::testing::PrintToString(c.words));
    // Has to run before expectOutcome, which reads the parsed command and the remaining candidates
    // that this call leaves in the fixture.
    const std::unique_ptr<SyntaxErrorResult> error = parse(c.words);
    expectOutcome(error, c.error, c.suggestions, c.parsed, c.remaining);
  }
}

// Token lists the lexer of a run does not make, handed to the parser directly.
TEST_F(ParserRun, TokensOutsideTheLexersReach) {
  struct Case {
    std::vector<Token> tokens;
    std::string error;  // the message; "" when the line parses
    Names suggestions;
    std::string parsed;
    Names remaining;
  };
  const Names shows = {"ShowDrive", "ShowSystem"};
  const Names none;
  const std::string at = "Invalid command. Error at or around ";
  // Tokens are built by hand, so their spelling reaches the parser without the lexer's
  // normalizing; this is what lets "-all" and "-ALL" stand side by side in one command.
  const Token show(VERB_SHOW, TokenType::verb);
  const Token bogus("bogus", TokenType::verb);
  const Token drive("-korvossd", TokenType::target);
  const Case cases[] = {
      // A value right after a property name, without "=".
      {{{VERB_SET, TokenType::verb}, {"Name", TokenType::property}, {"x", TokenType::value}},
       at + "'x'.",
       {"SetDrive"},
       "set p:Name=",
       none},
      // Names are recorded exactly and filtered ignoring case: no duplicate, both pass.
      {{show, {"-all", TokenType::option}, {"-ALL", TokenType::option}}, "", none, "show o:-ALL= o:-all=",
       {"ShowDrive"}},
      // The beginning of a target name is no match.
      {{show, {"-korvos", TokenType::target}}, at + "'-korvos'.", {"ShowSystem", "ShowDrive"}, "show t:-korvos=",
       none},
      {{show, {"-KorvoSSD", TokenType::target}}, "", none, "show t:-KorvoSSD=", {"ShowDrive"}},
      // A verb no candidate has: alone it parses with nothing left; the first part named then
      // fails with nothing to suggest.
      {{bogus}, "", none, "bogus", none},
      {{bogus, drive}, at + "'-korvossd'.", none, "bogus t:-korvossd=", none},
      {{bogus, {"-all", TokenType::option}}, at + "'-all'.", none, "bogus o:-all=", none},
      {{bogus, {"-help", TokenType::option}, {"-output", TokenType::option}}, "", none, "bogus o:-help= o:-output=",
       none},
  };
  registerCommands(driveCommands());
  for (const Case& c : cases) {
    SCOPED_TRACE(Framework::tokenArrayToString(c.tokens));
    // The parser is called without the fixture's parse(), so the candidates have to be rebuilt
    // here; the row before may have left the list empty.
    candidates = framework.buildCommands();
    const std::unique_ptr<SyntaxErrorResult> error = parser.parse(c.tokens, &candidates);
    expectOutcome(error, c.error, c.suggestions, c.parsed, c.remaining);
  }
}

TEST_F(ParserRun, MarksTheNamedPartsOfWhatRemains) {
  CommandSpec twins(0, "Twins", VERB_SET, "");
  // The two targets differ in letter case alone, and "-Dev" on the line below equals both when
  // case is ignored. Which of them gets marked is then decided by their order in the spec.
  twins.addTarget("-dev", true, "", false, "");
  twins.addTarget("-DEV", true, "", false, "");
  twins.addProperty("Name", true, "name", true, "");
  twins.addProperty("Size", false, "size", true, "");
  twins.addOption(FORCE_OPTION);
  registerCommands({twins});

  // Both assertions end the test early, because candidates[0] may be read only if the line parsed
  // and left one command.
  ASSERT_EQ(parse({"set", "-force", "-Dev", "name=x"}), nullptr);
  ASSERT_EQ(candidates.size(), 1u);
  const CommandSpec& spec = candidates[0].spec;
  // Only the first of two names equal ignoring case is marked.
  EXPECT_TRUE(spec.targets[0].found);
  EXPECT_FALSE(spec.targets[1].found);
  EXPECT_TRUE(spec.properties[0].found);
  EXPECT_FALSE(spec.properties[1].found);
  EXPECT_TRUE(spec.options[0].found);
  // -output was not named.
  EXPECT_FALSE(spec.options[1].found);
}

TEST_F(ParserRun, LogsWhatItDecidesWhenTheLogIsShown) {
  registerCommands(driveCommands());
  std::ostringstream written;
  StreamChannel channel(written);
  // The log is shared by the whole process while the channel and its stream are local. It is
  // detached again right after the parse, before anything can write to a destroyed channel.
  frameworkLog().setChannel(&channel);
  parse({"show", "-korvossd", "0"});
  frameworkLog().setChannel(nullptr);
  // Looks for each text anywhere in the log, so neither the order nor the lines in between are
  // checked. The removals follow the two filters: the verb show drops Help, whose usage line is
  // matched only up to its property, and the target -korvossd then drops ShowSystem.
  for (const char* line :
       {"Found verb: show\n", "Found target: -korvossd\n", "Found -korvossd's value: 0\n", "Filtering on verb: show\n",
        "Removing: help [-output|-o (text|nvmxml|json)] [Name = (name)]", "Filtering on Target: -korvossd\n",
        "Removing: show [-output|-o (text|nvmxml|json)] -system\n"}) {
    EXPECT_THAT(written.str(), ::testing::HasSubstr(line));
  }
}

TEST_F(ParserRun, EveryStateLeavesATrace) {
  registerCommands(driveCommands());
  std::ostringstream written;
  StreamChannel channel(written);
  LogStream& log = frameworkLog();
  log.setChannel(&channel);
  // State changes are logged at trace level, so the threshold is lowered for the two parses and
  // put back to info afterwards; otherwise later tests would run with the changed setting.
  log.setThreshold(LogLevel::trace);
  // The two lines together pass through the eight states listed below: the first covers options,
  // targets and the comma, the second the property, its equals sign and its value. If the first
  // fails, the second is not run. The result is kept and checked only once the log has been
  // restored.
  const bool parsed = parse({"show", "-display", "a,b", "-korvossd", "0,1"}) == nullptr &&
                      parse({"set", "-korvossd", "0", "Name=x"}) == nullptr;
  log.setThreshold(LogLevel::info);
  log.setChannel(nullptr);
  EXPECT_TRUE(parsed);
  const std::string text = written.str();
  for (const std::string state : {"stateOption", "stateOptionValue", "stateTarget", "stateTargetValue", "stateComma",
                                  "stateProperty", "stateEquals", "statePropertyValue"}) {
    EXPECT_NE(text.find("3: Entering " + state + "\n"), std::string::npos) << state;
    EXPECT_NE(text.find("3: Exiting " + state + "\n"), std::string::npos) << state;
  }
}

// With no candidate list there is nothing to compare names with, so an unregistered verb, option,
// target and property all pass and only the order of the token kinds counts. The token after "="
// is taken as the value even though its kind is unknown.
TEST(Parser, WithoutCandidatesNothingIsFiltered) {
  Parser parser;
  const std::vector<Token> tokens = {
      {"anyverb", TokenType::verb}, {"-x", TokenType::option}, {"-t", TokenType::target}, {"1", TokenType::value},
      {"P", TokenType::property},   {"=", TokenType::equal},   {"v", TokenType::unknown}};
  EXPECT_EQ(parser.parse(tokens), nullptr);
  EXPECT_EQ(describe(parser.getParsedCommand()), "anyverb o:-x= t:-t=1 p:P=v");
  // An empty token list is an error even without candidates, and there is then nothing to suggest.
  const std::unique_ptr<SyntaxErrorResult> none = parser.parse({});
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->getPotentialCommands().empty());
  // A kind outside the known ones is refused like any misplaced word.
  ASSERT_NE(parser.parse({{"anyverb", TokenType::verb}, {"odd", static_cast<TokenType>(9)}}), nullptr);
}

TEST(Parser, PartValueChecks) {
  // This spec is not given to the parser; it is used afterwards by checkPartValues, which compares
  // the values recorded by the last parse with what each part allows. The parse itself therefore
  // accepts values that the check refuses.
  CommandSpec spec(0, "SetDrive", VERB_SET, "");
  spec.addOption(FORCE_OPTION);
  spec.addOption(DISPLAY_OPTION);
  spec.addOption("-mode", false, "a|b", true, "", "");
  spec.addTarget("-korvossd", true, "index", true, "");
  // Declared with an empty value text, like Size below, so giving either of them a value is
  // refused.
  spec.addTarget(CommandPart("-namespace", false, "", false, "", "", true));
  spec.addProperty("Name", true, "name", true, "");
  spec.addProperty(CommandPart("Size", false, "", false, "", "", true));
  struct Case {
    std::vector<Token> tokens;  // after the verb
    const char* error;          // "" when the values pass
  };
  const Token force("-force", TokenType::option);
  const Token display("-display", TokenType::option);
  const Token drive("-korvossd", TokenType::target);
  const Token name("Name", TokenType::property);
  const Token equal("=", TokenType::equal);
  auto value = [](const char* text) { return Token(text, TokenType::value); };
  // Each item of a list is checked without its surrounding spaces. "0 , 1" passes because both
  // items keep a digit, whereas "0, " fails because its second item is blank, and the message
  // quotes the whole recorded value. When several parts are wrong, only the first is reported, in
  // the order options, targets, properties, whatever their order in the spec.
  const Case cases[] = {
      {{}, ""},
      {{force, value("yes")}, "'yes' is not a valid setting for the option '-force'."},
      // Recorded under another letter case, the option is not this part.
      {{Token("-FORCE", TokenType::option), value("yes")}, ""},
      {{display}, "A value is required for the option '-display'."},
      {{display, value("Name")}, ""},
      // The value rule is not a list of accepted values.
      {{Token("-mode", TokenType::option), value("zzz")}, ""},
      {{drive}, "A value is required for the target '-korvossd'."},
      {{drive, value("0")}, ""},
      {{Token("-namespace", TokenType::target), value("1")}, "'1' is not a valid setting for the target '-namespace'."},
      {{drive, value("0"), Token(",", TokenType::comma), value(" ")},
       "'0, ' is not a valid setting for the target '-korvossd'."},
      {{drive, value(" ")}, "' ' is not a valid setting for the target '-korvossd'."},
      {{drive, value("0 "), Token(",", TokenType::comma), value(" 1")}, ""},
      {{drive, value("0"), name}, "A value is required for the property 'Name'."},
      {{drive, value("0"), Token("Size", TokenType::property), equal, value("4")},
       "'4' is not a valid setting for the property 'Size'."},
      // Options first, then targets, then properties.
      {{display, drive, name}, "A value is required for the option '-display'."},
      {{drive, name}, "A value is required for the target '-korvossd'."},
  };
  for (const Case& c : cases) {
    // The rows leave out the verb, which the parser expects first, so it is put in front of each
    // of them.
    std::vector<Token> tokens = {{VERB_SET, TokenType::verb}};
    tokens.insert(tokens.end(), c.tokens.begin(), c.tokens.end());
    Parser parser;
    // The row is given up if the tokens do not parse, since the check below reads the command that
    // this call recorded. A failure here means a wrong table row or parser, not a wrong value
    // check.
    ASSERT_EQ(parser.parse(tokens), nullptr) << Framework::tokenArrayToString(tokens);
    const std::unique_ptr<SyntaxErrorResult> error = parser.checkPartValues(spec);
    if (*c.error == '\0') {
      EXPECT_EQ(error, nullptr) << error->outputText();
    } else if (error == nullptr) {
      ADD_FAILURE() << Framework::tokenArrayToString(tokens) << " passed";
    } else {
      // The whole text is compared, not just its first line as in expectOutcome, because these
      // errors carry no suggestions that could follow the message.
      EXPECT_EQ(error->outputText(), std::string("Syntax Error: ") + c.error);
      EXPECT_TRUE(error->getPotentialCommands().empty());
    }
  }
}

}  // namespace
}  // namespace cli::framework
