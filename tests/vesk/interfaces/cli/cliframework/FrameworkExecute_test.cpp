/*
 * Sends whole command lines through Framework::execute and checks the single result and the log.
 * The parser first narrows the registered commands to those that fit the words; then candidates
 * that lack a required target, property or option are dropped. One survivor is run or has its help
 * shown, none gives a syntax error with suggestions, and several give a conflict error. The
 * registries and fake features belong to each test, but the log is shared by the process, so the
 * tests that attach a channel detach it again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/ArgumentVector.h"
#include "support/FakeFeature.h"
#include "support/ParserCheck.h"
#include "vesk/interfaces/cli/cliframework/ErrorResult.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/HelpFeature.h"
#include "vesk/interfaces/cli/cliframework/HelpResult.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorResult.h"

namespace cli::framework {
namespace {

using quillon::test::ArgumentVector;
using quillon::test::FakeFeature;
using quillon::test::joinWords;
using quillon::test::parsesAsJson;
using quillon::test::parsesAsXml;
using Words = std::vector<std::string>;

// Its target is also one of ShowNamespace's, so "show -korvossd 0" fits both commands until the
// check for required targets drops the other.
CommandSpec showDrive() {
  CommandSpec spec(1, "ShowDrive", VERB_SHOW, "Show a drive.");
  spec.addOption(HELP_OPTION);
  spec.addOption(ALL_OPTION);
  spec.addTarget("-korvossd", true, "index", true, "Drive index.");
  return spec;
}

// Lists -all before -help, the reverse of ShowDrive. The candidates are sorted by their options in
// the order given, so this decides which of the two is dropped and suggested first.
CommandSpec showNamespace() {
  CommandSpec spec(2, "ShowNamespace", VERB_SHOW, "Show a namespace.");
  spec.addOption(ALL_OPTION);
  spec.addOption(HELP_OPTION);
  spec.addTarget("-korvossd", true, "index", true, "Drive index.");
  spec.addTarget("-namespace", true, "id", true, "Namespace.");
  return spec;
}

// Accepts no -help, so the help listing and the suggestions after filtering leave it out. It can
// still be run.
CommandSpec showSystem() {
  CommandSpec spec(3, "ShowSystem", VERB_SHOW, "");
  spec.addTarget("-system", true, "", false, "");
  return spec;
}

// The required property makes "set -korvossd 0" incomplete, which gives a command with its target
// present that is still refused.
CommandSpec setDrive() {
  CommandSpec spec(4, "SetDrive", VERB_SET, "");
  spec.addOption(HELP_OPTION);
  spec.addTarget("-korvossd", true, "index", true, "");
  spec.addProperty("Feature", true, "value", true, "");
  return spec;
}

// A registry of its own: the help feature and a drive feature.
class ExecuteTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, so the registry must stay declared before
  // the help feature that takes it. The registry is given pointers to the two features, which live
  // as long as the fixture.
  ExecuteTest() : help(registry), drives({showNamespace(), showDrive(), showSystem(), setDrive()}) {
    registry.addFeature("HelpFeature", &help);
    registry.addFeature("KorvoSSD", &drives);
    registry.setName("quillon");
  }

  std::unique_ptr<ResultBase> execute(const Words& words) { return registry.execute(words); }

  Framework registry;
  HelpFeature help;
  FakeFeature drives;
};

// The usage line of a command as the framework collects it, with -output added.
std::string usage(CommandSpec spec) {
  spec.addOption(OUTPUT_OPTION);
  return spec.asStr();
}

std::string collected(const CommandSpec& spec) { return usage(spec) + "\n"; }

TEST_F(ExecuteTest, CommandLinesEndInOneResult) {
  struct Case {
    Words words;
    std::int32_t code;
    std::string text;
  };
  const std::string invalid = "Syntax Error: Invalid command.";
  const std::string help = "Syntax Error: Option 'help' does not accept a value.";
  // A successful run answers with the name of the command that ran, which tells which candidate
  // survived: "show -korvossd 0" loses ShowNamespace for want of -namespace, while adding
  // "-namespace 1" leaves ShowNamespace alone. Code 201 is a syntax error. Verbs, options and
  // targets match in any case, and -a stands for -all.
  const Case cases[] = {
      {{"show", "-korvossd", "0"}, 0, "ShowDrive"},
      {{"SHOW", "-a", "-KorvoSSD", "0"}, 0, "ShowDrive"},
      {{"show", "-korvossd", "0", "-namespace", "1"}, 0, "ShowNamespace"},
      {{"show", "-system"}, 0, "ShowSystem"},
      {{"set", "-korvossd", "0", "Feature=on"}, 0, "SetDrive"},
      // Dropped for a missing target; only the commands that accept -help are suggested, in the
      // order of dropping from the end of the list sorted by options.
      {{"show"}, 201, invalid + "\nDid you mean: \n" + collected(showNamespace()) + collected(showDrive())},
      {{"set", "-korvossd", "0"}, 201, invalid + "\nDid you mean: \n" + collected(setDrive())},
      // A target of another verb is no target here: the parser refuses the word.
      {{"set", "-system"}, 201,
       "Syntax Error: Invalid command. Error at or around '-system'.\nDid you mean: \n" + collected(setDrive())},
      // A help option does not keep the parser's error from coming first.
      {{"show", "-HELP", "="}, 201,
       "Syntax Error: Invalid command. Error at or around '='.\nDid you mean: \n" + collected(showSystem()) +
           collected(showDrive()) + collected(showNamespace())},
      {{"show", "-help", "x", "-korvossd", "0"}, 201, help},
      {{"show", "-o", "csv", "-korvossd", "0"}, 201,
       "Syntax Error: Option 'output' expects 'text', 'nvmxml' or 'json'."},
      {{"show", "-o", "json", "-o", "text", "-korvossd", "0"}, 201, ""},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ResultBase> result = execute(c.words);
    ASSERT_NE(result, nullptr) << joinWords(c.words);
    EXPECT_EQ(result->getErrorCode(), c.code) << joinWords(c.words);
    // An empty text means that only the code is checked, as for the repeated -o.
    if (!c.text.empty()) {
      EXPECT_EQ(result->outputText(), c.text) << joinWords(c.words);
    }
  }
}

TEST_F(ExecuteTest, TheOutputOptionAppliesToEveryResult) {
  struct Case {
    Words words;
    OutputType type;
  };
  // Refusals and help carry the requested type as well as ordinary results, so a caller that asked
  // for JSON can parse the answer even when no command ran.
  const Case cases[] = {
      {{"show", "-output", "JsOn", "-korvossd", "0"}, OutputType::json},
      {{"show", "-o", "nvmxml", "-korvossd", "0"}, OutputType::xml},
      {{"show", "-o", "esx", "-korvossd", "0"}, OutputType::esxXml},
      {{"show", "-o", "json"}, OutputType::json},                                   // "Invalid command."
      {{"show", "-help", "x", "-o", "json", "-korvossd", "0"}, OutputType::json},   // refused -help value
      {{"show", "-o", "csv", "-korvossd", "0"}, OutputType::csv},                   // its own error, as CSV
      {{"show", "-help", "-o", "json", "-korvossd", "0"}, OutputType::json},        // detailed help
      {{"help", "-o", "nvmxml"}, OutputType::xml},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ResultBase> result = execute(c.words);
    ASSERT_NE(result, nullptr) << joinWords(c.words);
    EXPECT_EQ(result->getOutputType(), c.type) << joinWords(c.words);
    // Only the JSON and XML cases can be checked with a parser; for the others the type alone is
    // compared.
    if (c.type == OutputType::json) {
      EXPECT_TRUE(parsesAsJson(result->output())) << result->output();
    }
    if (c.type == OutputType::xml) {
      EXPECT_TRUE(parsesAsXml(result->output())) << result->output();
    }
  }
}

TEST_F(ExecuteTest, HelpAnswers) {
  using Names = std::vector<std::string>;
  struct Case {
    Words words;
    Names names;
  };
  const Names all = {"SetDrive", "ShowDrive", "ShowNamespace"};
  // An empty command line answers like "help". The verb and name filters ignore case, and a name
  // matches on a part: "namespace" finds ShowNamespace. "Name=System" finds nothing because
  // ShowSystem does not accept -help. The last cases ask one command for its help through the
  // option instead of the verb.
  const Case cases[] = {
      {{}, all},
      {{"help"}, all},
      {{"help", "-help"}, all},
      {{"HELP", "VERB=show"}, {"ShowDrive", "ShowNamespace"}},
      {{"help", "name=showdrive"}, {"ShowDrive"}},
      {{"help", "verb=show", "Name=namespace"}, {"ShowNamespace"}},
      {{"help", "Name=System"}, {}},
      {{"show", "-help", "-korvossd", "0"}, {"ShowDrive"}},
      {{"show", "-H", "-korvossd", "0"}, {"ShowDrive"}},
      // One candidate left: its help, though its own feature would refuse the missing property.
      {{"set", "-help", "-korvossd", "0"}, {"SetDrive"}},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ResultBase> result = execute(c.words);
    // Tells real help from any other result. The cast also yields null when the result itself is
    // null, so the assertion below covers both.
    const auto* help = dynamic_cast<const HelpResult*>(result.get());
    ASSERT_NE(help, nullptr) << joinWords(c.words);
    EXPECT_EQ(help->getErrorCode(), 0);
    // An equal count together with each expected name being found means that there are no extra
    // commands. The order is not checked.
    ASSERT_EQ(help->getCount(), c.names.size()) << joinWords(c.words);
    for (const std::string& name : c.names) {
      EXPECT_NE(help->outputJson().find("\t\"" + name + "\": {"), std::string::npos) << joinWords(c.words);
    }
    EXPECT_TRUE(parsesAsJson(help->outputJson()));
    EXPECT_TRUE(parsesAsXml(help->outputXml()));
  }
  const std::unique_ptr<ResultBase> listing = execute({});
  EXPECT_EQ(listing->getOutputType(), OutputType::text);
  // rfind with position 0 can match only at the start, so this is a test for a prefix. The general
  // listing opens with a usage line, the detailed help below with the command's name.
  EXPECT_EQ(listing->output().rfind("Usage:  " + Framework::getInstance()->getName() + " <verb>", 0), 0u);
  EXPECT_EQ(execute({"show", "-help", "-korvossd", "0"})->output().rfind("Name: ShowDrive\n", 0), 0u);
}

TEST_F(ExecuteTest, TheLogTellsTheRun) {
  std::ostringstream written;
  StreamChannel channel(written);
  LogStream& log = frameworkLog();
  log.setLevel(LogLevel::info);
  log.setChannel(&channel);
  execute({});
  // Copied before the second run, because the stream keeps growing: an empty command line must not
  // leave an "Executing" line, while "show" must.
  const std::string quiet = written.str();
  execute({"show"});
  log.setChannel(nullptr);
  log.setLevel(LogLevel::info);

  EXPECT_EQ(quiet.find("Executing: "), std::string::npos);
  const std::string text = written.str();
  // The counts follow "show" through the filters: the four drive commands and one from the help
  // feature make 5 to consider, the parser keeps the 3 with this verb, and all of them lack a
  // target, which leaves 0. Each word in the first line is followed by a space, the last one too.
  for (const std::string& line : Words{"Executing: show \n", "Commands to consider: 5\n", "Tokenized input is: show[Verb] \n",
        "Commands left after Parser filtered: 3\n", "Target '-korvossd' required, but not found?\n",
        "Removing: show [-all|-a] [-help|-h] [-output|-o (text|nvmxml|json)] -korvossd (index) -namespace", "Commands left after checking required targets: 0\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

// Commands of one verb that each lack something else: a target, a property, an option.
TEST(FrameworkExecute, RequiredPartFiltersDropInTheirOrder) {
  CommandSpec needsTarget(0, "StartTarget", VERB_START, "");
  needsTarget.addOption(HELP_OPTION);
  needsTarget.addTarget("-korvossd", true, "index", true, "");
  CommandSpec needsProperty(1, "StartProperty", VERB_START, "");
  needsProperty.addOption(HELP_OPTION);
  needsProperty.addProperty("Mode", true, "mode", true, "");
  CommandSpec needsOption(2, "StartOption", VERB_START, "");
  needsOption.addOption(HELP_OPTION);
  needsOption.addOption("-wait", true, "", false, "", "");
  // Lacks its target just like StartTarget, but accepts no -help, so it is dropped without being
  // suggested.
  CommandSpec withoutHelp(3, "StartOther", VERB_START, "");
  withoutHelp.addTarget("-x", true, "", true, "");
  // The only command of its verb. When it is dropped there is nothing to suggest, and the error
  // ends after its first line.
  CommandSpec resetOnly(4, "ResetOnly", VERB_RESET, "");
  resetOnly.addTarget("-y", true, "", false, "");
  FakeFeature feature({needsTarget, needsProperty, needsOption, withoutHelp, resetOnly});
  Framework registry;
  registry.addFeature("Fake", &feature);

  std::ostringstream written;
  StreamChannel channel(written);
  LogStream& log = frameworkLog();
  log.setLevel(LogLevel::info);
  log.setChannel(&channel);
  struct Case {
    Words words;
    std::int32_t code;
    std::string text;
    // Each of these must appear somewhere in the log of the run; their order and any other lines
    // are not checked.
    Words logged;
  };
  // Bare "start" begins with four candidates: the target check drops StartTarget and StartOther
  // and leaves 2, the property check leaves 1, and the option check leaves 0. With -help the last
  // two checks are skipped, so StartProperty and StartOption both remain, and two survivors are a
  // conflict. Adding "-x 1" leaves only StartOther, the one command that takes that target.
  const Case cases[] = {
      // Suggested in the order of dropping (targets, properties, options), whatever the sort
      // did, and only those that accept -help.
      {{"start"},
       201,
       "Syntax Error: Invalid command.\nDid you mean: \n" + collected(needsTarget) + collected(needsProperty) +
           collected(needsOption),
       {"Commands left after checking required targets: 2\n", "Commands left after checking required properties: 1\n",
        "Property 'Mode' required, but not found?\n", "Option '-wait' required, but not found?\n",
        "Commands left after checking required options: 0\n"}},
      {{"reset"}, 201, "Syntax Error: Invalid command.", {"Target '-y' required, but not found?\n"}},
      // With -help and one candidate left, that command's help, though it lists no -help itself.
      {{"start", "-help", "-x", "1"}, 0, "", {"Command filtering check skipped due to help option: \n"}},
      // With -help only missing targets drop candidates.
      {{"start", "-help"},
       1,
       "Error: The command list had more than one after filtering. This means that there might be more than one "
       "CommandSpec with the same required syntax.",
       {"The conflicting commands are: \"" + usage(needsProperty) + "\" \"" + usage(needsOption) + "\" \n"}},
  };
  for (const Case& c : cases) {
    // The stream is shared by the cases and must be emptied, or a line logged by an earlier case
    // could satisfy a later one.
    written.str("");
    const std::unique_ptr<ResultBase> result = registry.execute(c.words);
    ASSERT_NE(result, nullptr) << joinWords(c.words);
    EXPECT_EQ(result->getErrorCode(), c.code) << joinWords(c.words);
    if (!c.text.empty()) {
      EXPECT_EQ(result->outputText(), c.text) << joinWords(c.words);
    }
    for (const std::string& line : c.logged) {
      EXPECT_NE(written.str().find(line), std::string::npos) << line << "\n" << written.str();
    }
  }
  log.setChannel(nullptr);
  log.setLevel(LogLevel::info);

  // The table checks only the code of this line, so it is run again to see that the answer is
  // help, and help for StartOther.
  const std::unique_ptr<ResultBase> help = registry.execute(Words{"start", "-help", "-x", "1"});
  const auto* detailed = dynamic_cast<const HelpResult*>(help.get());
  ASSERT_NE(detailed, nullptr);
  EXPECT_NE(detailed->outputJson().find("\t\"StartOther\": {"), std::string::npos);
}

TEST(FrameworkExecute, SameRequiredSyntaxTwiceIsAnError) {
  CommandSpec first(0, "First", VERB_SHOW, "");
  first.addTarget("-system", true, "", false, "");
  first.addOption(HELP_OPTION);
  // The copy differs only in its name, which is not part of the command line, so no input can tell
  // the two apart.
  CommandSpec second = first;
  second.name = "Second";
  FakeFeature one({first});
  FakeFeature two({second});
  Framework registry;
  registry.addFeature("One", &one);
  registry.addFeature("Two", &two);

  // Asking for help does not resolve the conflict: it too needs a single candidate to describe.
  for (const Words& words : {Words{"show", "-system"}, Words{"show", "-help", "-system"}}) {
    const std::unique_ptr<ResultBase> result = registry.execute(words);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getErrorCode(), 1);
    EXPECT_EQ(result->outputText(),
              "Error: The command list had more than one after filtering. This means that there might be more than "
              "one CommandSpec with the same required syntax.");
  }
}

TEST(FrameworkExecute, NullAndNestedResults) {
  // Its run succeeds without producing a result, which execute has to handle differently for text
  // and for documents.
  struct Nothing : FakeFeature {
    Nothing() : FakeFeature({CommandSpec(0, "Nothing", VERB_RESET, "")}) {}
    std::unique_ptr<ResultBase> run(const CommandSpec&, const ParsedCommand&) override { return nullptr; }
  };
  // Calls execute on the same registry while an outer execute is still in progress. The outer run
  // must keep its own output type and result, whatever the inner one parsed or dropped.
  struct Nested : FakeFeature {
    explicit Nested(Framework& registry) : FakeFeature({CommandSpec(0, "Outer", VERB_START, "")}), registry(registry) {}
    std::unique_ptr<ResultBase> run(const CommandSpec&, const ParsedCommand&) override {
      // The inner run refuses its line and leaves its own dropped commands behind.
      std::unique_ptr<ResultBase> inner = registry.execute(Words{"reset", "-bogus"});
      return std::make_unique<SimpleResult>("outer after " + inner->outputText());
    }
    Framework& registry;
  };
  Framework registry;
  Nothing nothing;
  Nested nested(registry);
  registry.addFeature("Nothing", &nothing);
  registry.addFeature("Nested", &nested);

  // Without an output option the null from the feature is passed on, so callers of execute must
  // expect it.
  EXPECT_EQ(registry.execute(Words{"reset"}), nullptr);
  // Nothing is still one document in the forms that are documents.
  const std::string emptyXml = "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<quillon>\n</quillon>\n";
  for (const auto& [form, printed] :
       {std::make_pair("json", std::string("{\n}")), std::make_pair("nvmxml", emptyXml)}) {
    const std::unique_ptr<ResultBase> empty = registry.execute(Words{"reset", "-o", form});
    ASSERT_NE(empty, nullptr) << form;
    EXPECT_EQ(empty->output(), printed);
    EXPECT_EQ(empty->getErrorCode(), ErrorCode::success);
  }
  // Text is not a document form, so naming it explicitly still gives null instead of an empty
  // result.
  EXPECT_EQ(registry.execute(Words{"reset", "-o", "text"}), nullptr);
  const std::unique_ptr<ResultBase> result = registry.execute(Words{"start", "-o", "json"});
  ASSERT_NE(result, nullptr);
  // The inner line had no -o, yet the outer result is still JSON: the inner run did not overwrite
  // the outer one's option.
  EXPECT_EQ(result->getOutputType(), OutputType::json);
  EXPECT_EQ(result->outputText().rfind("outer after Syntax Error: ", 0), 0u) << result->outputText();
}

TEST(FrameworkExecute, HelpOptionInAnyCase) {
  struct Case {
    Words words;
    bool help;
  };
  // Only the whole words -help and -h count, in any case and with or without a verb. The verb
  // "help", the shortened "-hel", the double dash and a property value of "-h" do not.
  const Case cases[] = {
      {{}, false},           {{"show", "-help"}, true}, {{"-HeLp"}, true},  {{"show", "-H"}, true},
      {{"help"}, false},     {{"-hel"}, false},         {{"--help"}, false}, {{"show", "x=-h"}, false},
  };
  for (const Case& c : cases) {
    ArgumentVector arguments(c.words);
    EXPECT_EQ(Framework::hasHelpOption(arguments.argc(), arguments.argv()), c.help) << joinWords(c.words);
  }
}

TEST(FrameworkExecute, CandidatesSortByTheirOptions) {
  struct Case {
    Words a;
    Words b;
    bool less;
  };
  // At the first difference the greater character goes first: 'h' is above 'a', so -help sorts
  // before -all. Lists are compared name by name, so after an equal -all the second names decide,
  // and -zap goes before -help. A list that runs out first also goes first.
  const Case cases[] = {
      {{}, {"-all"}, true},
      {{"-all"}, {}, false},
      {{}, {}, false},
      // Characters in descending order, in any case.
      {{"-help"}, {"-all"}, true},
      {{"-ALL"}, {"-help"}, false},
      {{"-all"}, {"-ALL"}, false},
      // A name before the longer names it begins, whatever follows.
      {{"-a"}, {"-all"}, true},
      {{"-all"}, {"-a"}, false},
      {{"-all", "-help"}, {"-all"}, false},
      {{"-all"}, {"-all", "-help"}, true},
      {{"-all", "-zap"}, {"-all", "-help"}, true},
  };
  for (const Case& c : cases) {
    CommandCandidate a;
    CommandCandidate b;
    for (const std::string& option : c.a) a.spec.addOption(option, false, "", false, "", "");
    for (const std::string& option : c.b) b.spec.addOption(option, false, "", false, "", "");
    // Equal lists, including two empty ones and -all against -ALL, must give false, since a
    // comparison used for sorting may not put two equal items before each other.
    EXPECT_EQ(Framework::compareCommandOptions(a, b), c.less) << joinWords(c.a) << "/ " << joinWords(c.b);
  }
}

}  // namespace
}  // namespace cli::framework
