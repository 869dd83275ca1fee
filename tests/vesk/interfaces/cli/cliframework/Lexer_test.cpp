#include "vesk/interfaces/cli/cliframework/Lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ArgumentVector.h"
#include "support/FakeFeature.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"

namespace cli::framework {
namespace {

using quillon::test::ArgumentVector;
using quillon::test::FakeFeature;

using Words = std::vector<std::string>;

CommandCandidateList lexerCommands() {
  CommandSpec show(0, "ShowDrive", VERB_SHOW, "");
  show.addTarget("-korvossd", true, "index", true, "");
  show.addOption(ALL_OPTION);
  CommandSpec set(1, "SetDrive", VERB_SET, "");
  set.addTarget("-korvossd", true, "index", true, "");
  set.addProperty("Name", true, "name", true, "");
  // Registered without dashes; the lexer adds them.
  CommandSpec namespaces(2, "SetNamespace", VERB_SET, "");
  namespaces.addTarget("namespace", true, "id", true, "");
  namespaces.addOption("force", false, "", false, "", "f");
  CommandSpec dump(3, "DumpLog", "Dump", "");
  dump.addTarget("-log", true, "", false, "");
  CommandSpec help(4, "Help", VERB_HELP, "");
  help.addProperty(NAME_PROPERTY);
  help.addProperty(VERB_PROPERTY);
  CommandCandidateList list;
  for (const CommandSpec& spec : {show, set, namespaces, dump, help}) list.push_back(CommandCandidate{spec, nullptr});
  return list;
}

TEST(Lexer, Tokens) {
  struct Case {
    Words words;
    const char* tokens;
  };
  const Case cases[] = {
      {{"show", "-korvossd", "0"}, "show[Verb] -korvossd[Target] 0[Value] "},
      // Registered spelling for the parts, typed spelling for the values.
      {{"SHOW", "-KORVOSSD", "Ab"}, "show[Verb] -korvossd[Target] Ab[Value] "},
      {{"dump", "-LOG"}, "Dump[Verb] -log[Target] "},
      {{"show", "-a"}, "show[Verb] -all[Option] "},
      {{"show", "-A"}, "show[Verb] -all[Option] "},
      {{"show", "-korvossd", "0,1"}, "show[Verb] -korvossd[Target] 0[Value] ,[Comma] 1[Value] "},
      {{"show", "-all", "a", ",", "b"}, "show[Verb] -all[Option] a[Value] ,[Comma] b[Value] "},
      {{"set", "-korvossd", "0", "Name=x"}, "set[Verb] -korvossd[Target] 0[Value] Name[Property] =[Equal] x[Value] "},
      {{"set", "-korvossd", "0", "name", "=", "x"},
       "set[Verb] -korvossd[Target] 0[Value] Name[Property] =[Equal] x[Value] "},
      // A comma ends a property's values.
      {{"set", "-korvossd", "0", "Name=a,b"},
       "set[Verb] -korvossd[Target] 0[Value] Name[Property] =[Equal] a[Value] ,[Comma] b[UNKNOWN] "},
      {{"set", "Name", "=", "=", "x"}, "set[Verb] Name[Property] =[Equal] =[Equal] x[Value] "},
      // A property needs a verb before it and "=" right after it; any verb will do.
      {{"Name=x"}, "Name[UNKNOWN] =[Equal] x[UNKNOWN] "},
      {{"set", "Name", "x"}, "set[Verb] Name[UNKNOWN] x[UNKNOWN] "},
      {{"show", "Name=x"}, "show[Verb] Name[Property] =[Equal] x[Value] "},
      // An "=" ends the values of an option or target.
      {{"show", "-all=x"}, "show[Verb] -all[Option] =[Equal] x[UNKNOWN] "},
      // Options count before the verb and under any verb.
      {{"-f", "set"}, "-force[Option] set[Verb] "},
      {{"show", "-FORCE"}, "show[Verb] -force[Option] "},
      // Targets count only under the verb of their own command.
      {{"set", "-namespace", "1"}, "set[Verb] -namespace[Target] 1[Value] "},
      {{"show", "-namespace", "1"}, "show[Verb] -namespace[UNKNOWN] 1[UNKNOWN] "},
      // Stops: a target before the verb, a second verb; no values are attached then.
      {{"-korvossd", "0", "show"}, ""},
      {{"show", "show"}, "show[Verb] show[Verb] "},
      {{"show", "-korvossd", "0", "show", "-all"}, "show[Verb] -korvossd[Target] 0[UNKNOWN] show[Verb] "},
      {{"set", "-korvossd", "show"}, "set[Verb] -korvossd[Target] show[Verb] "},
      // A verb right after "=" is a value and lexing goes on.
      {{"help", "verb=show", "Name=dump"},
       "help[Verb] verb[Property] =[Equal] show[Value] Name[Property] =[Equal] dump[Value] "},
      {{"set", "Name", "=", "SHOW"}, "set[Verb] Name[Property] =[Equal] SHOW[Value] "},
      // Cutting words: the first "=" only, every ",", empty pieces vanish, blanks stay inside.
      {{"a=b=c"}, "a[UNKNOWN] =[Equal] b=c[UNKNOWN] "},
      {{"=x"}, "=[Equal] x[UNKNOWN] "},
      {{"x,"}, "x[UNKNOWN] ,[Comma] "},
      {{",,"}, ",[Comma] ,[Comma] "},
      {{"", "show", "", "-a", ""}, "show[Verb] -all[Option] "},
      {{"show -all"}, "show -all[UNKNOWN] "},
      {{"show", "-korvossd", "0, "}, "show[Verb] -korvossd[Target] 0[Value] ,[Comma]  [Value] "},
      {{}, ""},
  };
  const CommandCandidateList commands = lexerCommands();
  const Lexer lexer(commands);
  for (const Case& c : cases) {
    EXPECT_EQ(Framework::tokenArrayToString(lexer.tokenize(c.words)), c.tokens) << ::testing::PrintToString(c.words);
  }
}

TEST(Lexer, ArgumentVectorForm) {
  const CommandCandidateList commands = lexerCommands();
  const Lexer lexer(commands);
  ArgumentVector words({"show", "-korvossd", "0"});
  EXPECT_EQ(lexer.tokenize(words.argc(), words.argv()), lexer.tokenize(Words{"show", "-korvossd", "0"}));
  EXPECT_TRUE(lexer.tokenize(0, words.argv()).empty());
  EXPECT_TRUE(lexer.tokenize(-1, nullptr).empty());
}

// Options are lexed against the registered commands first and only then rewritten by the alias
// table, whose keys are exact.
TEST(Lexer, OptionAliasesAfterLexing) {
  struct Case {
    std::vector<CommandPart> options;
    Words words;
    const char* tokens;
  };
  const CommandPart plainH("-h", false, "", false, "");
  const CommandPart plainX("-x", false, "", false, "");
  const CommandPart capitalX("-X", false, "", false, "");
  const Case cases[] = {
      {{plainH}, {"show", "-h"}, "show[Verb] -help[Option] "},
      {{plainH}, {"show", "-H"}, "show[Verb] -help[Option] "},
      {{HELP_OPTION}, {"show", "-h"}, "show[Verb] -help[Option] "},
      {{}, {"show", "-h"}, "show[Verb] -h[UNKNOWN] "},
      {{plainX}, {"show", "-x"}, "show[Verb] -examine[Option] "},
      {{capitalX}, {"show", "-x"}, "show[Verb] -X[Option] "},
      {{}, {"show", "-s"}, "show[Verb] -s[UNKNOWN] "},
      {{SILENT_OPTION}, {"show", "-s"}, "show[Verb] -silent[Option] "},
      // Every command carries -output.
      {{}, {"show", "-o", "json"}, "show[Verb] -output[Option] json[Value] "},
      {{}, {"show", "-OUTPUT", "json"}, "show[Verb] -output[Option] json[Value] "},
  };
  for (const Case& c : cases) {
    CommandSpec spec(0, "Show", VERB_SHOW, "");
    for (const CommandPart& option : c.options) spec.addOption(option);
    FakeFeature feature({spec});
    Framework framework;
    framework.addFeature("Fake", &feature);
    ArgumentVector words(c.words);
    const std::vector<Token> tokens = Framework::tokenize(words.argc(), words.argv(), framework.buildCommands());
    EXPECT_EQ(Framework::tokenArrayToString(tokens), c.tokens) << spec.asStr();
  }
}

}  // namespace
}  // namespace cli::framework
