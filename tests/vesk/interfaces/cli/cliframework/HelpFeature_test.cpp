/*
 * Checks which commands the help feature answers with, and in which order. The fixture registers
 * the help feature and a fake with mixed commands in one Framework, runs help with chosen property
 * filters and reads the resulting names back from the JSON form. Separate tests cover an instance
 * made for one command, the command that the feature contributes itself, name matching, and its
 * registration in the process-wide Framework.
 */
#include "vesk/interfaces/cli/cliframework/HelpFeature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FakeFeature.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/HelpResult.h"

namespace cli::framework {
namespace {

using quillon::test::FakeFeature;

// Commands accept -help here unless told otherwise, because the feature leaves out those that
// don't.
CommandSpec command(const std::string& name, const std::string& verb, bool acceptsHelp = true) {
  CommandSpec spec(0, name, verb, "");
  if (acceptsHelp) spec.addOption(HELP_OPTION);
  return spec;
}

// The cast to a reference throws if the result is of another type, which fails the test. The JSON
// form writes a repeated name once, so two commands of one name would show up as one entry.
std::vector<std::string> namesOf(const ResultBase& result) {
  // The JSON form lists the names in order; the listing text would depend on the terminal.
  const auto& help = dynamic_cast<const HelpResult&>(result);
  std::vector<std::string> names;
  const std::string json = help.outputJson();
  // Command names are the keys on lines indented by a single tab. Deeper keys have more tabs
  // before the quote and don't match.
  for (std::size_t at = json.find("\n\t\""); at != std::string::npos; at = json.find("\n\t\"", at + 1)) {
    // Skips the three matched characters: line break, tab and quote.
    const std::size_t start = at + 3;
    names.push_back(json.substr(start, json.find('"', start) - start));
  }
  return names;
}

class HelpFeatureTest : public ::testing::Test {
 protected:
  // The names are unsorted, differ in letter case and partly contain each other, and one verb is
  // written "SHOW", so sorting, case handling and partial matches all show in the results.
  HelpFeatureTest()
      : drives({command("dumpLog", VERB_DUMP), command("ShowDrive", VERB_SHOW), command("Dump", VERB_DUMP),
                command("showNamespace", "SHOW"), command("SetDrive", VERB_SET), command("Hidden", VERB_SHOW, false),
                command("ShowDriveDump", VERB_SHOW)}),
        help(registry) {
    registry.addFeature("HelpFeature", &help);
    registry.addFeature("KorvoSSD", &drives);
  }

  // The command spec is left empty: with the verb help, the answer depends on the parsed
  // properties and the registry.
  std::unique_ptr<ResultBase> run(const PartValues& properties, const std::string& verb = VERB_HELP) {
    ParsedCommand parsed;
    parsed.verb = verb;
    parsed.properties = properties;
    return help.run(CommandSpec(), parsed);
  }

  // Must stay declared before the help feature, which is constructed from it; members are
  // initialised in the order of declaration.
  Framework registry;
  FakeFeature drives;
  HelpFeature help;
};

TEST_F(HelpFeatureTest, FiltersAndSortsTheCommandsThatAcceptHelp) {
  using Names = std::vector<std::string>;
  struct Case {
    PartValues properties;
    Names names;
  };
  // The verb has to match whole, apart from letter case, so "sho" finds nothing, while a name
  // filter may match any part of a name. Given both, a command must pass both: "drive" alone finds
  // three commands, and adding the verb "set" leaves SetDrive. An empty filter counts as no
  // filter.
  const Case cases[] = {
      {{}, {"Dump", "dumpLog", "SetDrive", "ShowDrive", "ShowDriveDump", "showNamespace"}},
      {{{"verb", "SHOW"}}, {"ShowDrive", "ShowDriveDump", "showNamespace"}},
      {{{"verb", "sho"}}, {}},
      {{{"verb", ""}, {"Name", ""}}, {"Dump", "dumpLog", "SetDrive", "ShowDrive", "ShowDriveDump", "showNamespace"}},
      {{{"Name", "drive"}}, {"SetDrive", "ShowDrive", "ShowDriveDump"}},
      // A name given whole is answered alone, though other names contain it.
      {{{"Name", "DUMP"}}, {"Dump"}},
      {{{"Name", "showdrive"}}, {"ShowDrive"}},
      {{{"Name", "drive"}, {"verb", "set"}}, {"SetDrive"}},
      {{{"Name", "namespace"}, {"verb", "dump"}}, {}},
      {{{"Name", "hidden"}}, {}},
      // The help command lists no -help, so it never lists itself.
      {{{"verb", "help"}}, {}},
      {{{"Name", "Help"}}, {}},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& [key, value] : c.properties) label += key + "=" + value + " ";
    const std::unique_ptr<ResultBase> result = run(c.properties);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(namesOf(*result), c.names) << label;
    // Finding no command is still a success, with an empty list.
    EXPECT_EQ(result->getErrorCode(), 0) << label;
    // Full help is chosen exactly when one command is left.
    EXPECT_EQ(dynamic_cast<const HelpResult&>(*result).getShowFull(), c.names.size() == 1) << label;
  }
}

TEST_F(HelpFeatureTest, AnotherVerbGivesTheHelpOfItsOwnCommand) {
  const CommandSpec target = command("ShowDrive", VERB_SHOW);
  HelpFeature single(registry, target);
  ParsedCommand parsed;
  parsed.verb = VERB_SHOW;
  parsed.properties = {{"Name", "drive"}};
  // The result holds the command given to the constructor. Neither the spec passed here nor the
  // Name filter, which would match three commands, has an effect.
  const std::unique_ptr<ResultBase> result = single.run(command("Other", VERB_SET), parsed);
  EXPECT_EQ(namesOf(*result), std::vector<std::string>{"ShowDrive"});
  EXPECT_TRUE(dynamic_cast<const HelpResult&>(*result).getShowFull());

  // With the verb help the instance lists, whatever command it was made for.
  parsed.verb = VERB_HELP;
  EXPECT_EQ(namesOf(*single.run(target, parsed)), (std::vector<std::string>{"SetDrive", "ShowDrive", "ShowDriveDump"}));
}

TEST_F(HelpFeatureTest, GetPathsAppendsTheHelpCommand) {
  std::vector<CommandSpec> paths{command("Kept", VERB_SHOW)};
  help.getPaths(paths);
  // The second call shows that entries are appended without looking for duplicates: one kept
  // command plus two copies of Help.
  help.getPaths(paths);
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0].name, "Kept");
  const CommandSpec& spec = paths[1];
  EXPECT_EQ(spec.id, 0u);
  EXPECT_EQ(spec.name, "Help");
  EXPECT_EQ(spec.verb, VERB_HELP);
  EXPECT_EQ(spec.description.rfind("Retrieve a list of supported commands.", 0), 0u);
  // Not even -output is listed here; the Framework adds that one when it collects the commands.
  EXPECT_TRUE(spec.options.empty());
  EXPECT_TRUE(spec.targets.empty());
  ASSERT_EQ(spec.properties.size(), 2u);
  EXPECT_EQ(spec.properties[0].name, "Name");
  EXPECT_EQ(spec.properties[1].name, "verb");
  EXPECT_EQ(help.getName(), "Help");
}

TEST(HelpFeature, MatchesNamesThatHoldTheFilter) {
  struct Case {
    const char* filter;
    const char* name;
    bool matches;
  };
  // The name must contain the filter, not the other way round: "dumplog" does not match "Dump".
  // Letter case is ignored, and an empty filter matches.
  const Case cases[] = {
      {"", "Anything", true}, {"DUMP", "dumpLog", true}, {"log", "DumpLog", true},
      {"logs", "DumpLog", false}, {"dumplog", "Dump", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HelpFeature::matchCommandName(c.filter, c.name), c.matches) << c.filter;
}

TEST(HelpFeature, RegistersItselfWithTheProcessFramework) {
  // Without this flag the test would pass on a registry that has no help command at all.
  bool found = false;
  for (const CommandCandidate& candidate : Framework::getInstance()->buildCommands()) {
    if (candidate.spec.verb != VERB_HELP) continue;
    found = true;
    // Casting the candidate's feature shows that the real help feature is registered, not merely
    // some command with the same verb.
    EXPECT_EQ(dynamic_cast<HelpFeature*>(candidate.feature)->getName(), "Help");
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace cli::framework
