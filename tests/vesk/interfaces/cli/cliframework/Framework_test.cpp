/*
 * Checks how a Framework registers features by name and turns them into one list of command
 * candidates, using fake features that hold ready-made commands. A test adds fakes, calls
 * buildCommands() and compares the names, the owning feature pointers and the added -output
 * option. Most tests build a Framework of their own; the one for getInstance() works on the
 * process-wide object, so it measures changes in the command count instead of absolute contents.
 * The later tests call static helpers for help detection, name order, part lookup and printing of
 * arguments, which need no registered feature.
 */
#include "vesk/interfaces/cli/cliframework/Framework.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ArgumentVector.h"
#include "support/FakeFeature.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"

namespace cli::framework {
namespace {

using quillon::test::ArgumentVector;
using quillon::test::FakeFeature;
using quillon::test::ScopedFeature;

CommandSpec command(const std::string& name, const std::string& verb = VERB_SHOW) {
  return CommandSpec(0, name, verb, "");
}

// Keeps the order of the candidates, so comparing the result checks the collection order as well
// as the contents.
std::vector<std::string> names(const CommandCandidateList& candidates) {
  std::vector<std::string> result;
  for (const CommandCandidate& candidate : candidates) result.push_back(candidate.spec.name);
  return result;
}

TEST(Framework, RegistersEachNameOnce) {
  using Names = std::vector<std::string>;
  Framework framework;
  FakeFeature first({command("First")});
  FakeFeature second({command("Second")});

  EXPECT_TRUE(framework.addFeature("System", &first));
  // A taken name is refused and the first feature stays in place; a null feature is refused too.
  // The list below would show "Second" if a refused call had still changed the registry.
  EXPECT_FALSE(framework.addFeature("System", &second));
  EXPECT_FALSE(framework.addFeature("Empty", nullptr));
  EXPECT_EQ(names(framework.buildCommands()), Names{"First"});

  // Removing a name that was never added must leave the other entries alone.
  framework.removeFeature("Unknown");
  EXPECT_EQ(names(framework.buildCommands()), Names{"First"});

  // Names are exact: another letter case is another feature.
  EXPECT_TRUE(framework.addFeature("system", &second));
  // "System" comes before "system" because capital S has the smaller byte value.
  EXPECT_EQ(names(framework.buildCommands()), (Names{"First", "Second"}));

  // Removal matches the exact name as well: "system" and its command stay.
  framework.removeFeature("System");
  EXPECT_EQ(names(framework.buildCommands()), Names{"Second"});
  framework.clearFeatureList();
  EXPECT_TRUE(framework.buildCommands().empty());
}

TEST(Framework, CollectsInKeyOrderWithOutputOption) {
  // Carries an -output option with its own description and no short form, so it can be told apart
  // from the shared OUTPUT_OPTION.
  CommandSpec withOutput = command("Version", VERB_VERSION);
  withOutput.addOption("-output", false, "", false, "its own", "");
  FakeFeature help({command("Help", VERB_HELP)});
  // ShowDrive is listed before SetDrive on purpose: sorting applies to feature names, while the
  // commands of one feature keep their own order.
  FakeFeature ssd({command("ShowDrive"), command("SetDrive", VERB_SET)});
  FakeFeature system({command("ShowSystem")});
  FakeFeature version({withOutput});
  FakeFeature lower({command("Lower")});
  Framework framework;
  // Registered out of order; collected in the byte order of the names, capitals first.
  framework.addFeature("lower", &lower);
  framework.addFeature("Version", &version);
  framework.addFeature("System", &system);
  framework.addFeature("KorvoSSD", &ssd);
  framework.addFeature("HelpFeature", &help);

  const CommandCandidateList candidates = framework.buildCommands();
  EXPECT_EQ(names(candidates),
            (std::vector<std::string>{"Help", "ShowDrive", "SetDrive", "ShowSystem", "Version", "Lower"}));
  // Runs parallel to the expected names. Both KorvoSSD commands must point back to the same
  // feature object.
  const FeatureBase* owners[] = {&help, &ssd, &ssd, &system, &version, &lower};
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const CommandSpec& spec = candidates[i].spec;
    EXPECT_EQ(candidates[i].feature, owners[i]) << spec.name;
    // One option exactly: the commands that had none received -output, and Version did not get a
    // second one. The check is fatal because the next line reads element 0.
    ASSERT_EQ(spec.options.size(), 1u) << spec.name;
    EXPECT_EQ(spec.options[0].name, OUTPUT_OPTION.name);
  }
  // A command that lists -output already keeps its own part.
  EXPECT_EQ(candidates[4].spec.options[0].description, "its own");
  // Help was declared without options, so this short form can only come from the shared part that
  // was added on collection.
  EXPECT_EQ(candidates[0].spec.options[0].shortForm, "-o");
}

TEST(Framework, ProcessWideRegistryTakesScopedFeatures) {
  Framework* framework = Framework::getInstance();
  EXPECT_EQ(framework, Framework::getInstance());
  FakeFeature fake({command("Scoped")});
  // Other features may already sit in the process-wide registry, so only the difference of one
  // command is checked.
  const std::size_t before = framework->buildCommands().size();
  {
    ScopedFeature registration("ScopedTestFeature", fake);
    EXPECT_TRUE(registration.isRegistered());
    EXPECT_EQ(framework->buildCommands().size(), before + 1);
    // The name is still held by the outer registration, so this one reports failure. After the
    // block the count must be back at its old value, which shows that a scoped registration ends
    // with its object.
    ScopedFeature again("ScopedTestFeature", fake);
    EXPECT_FALSE(again.isRegistered());
  }
  EXPECT_EQ(framework->buildCommands().size(), before);
}

TEST(Framework, AcceptsHelpOnlyUnderItsExactName) {
  struct Case {
    std::vector<std::string> options;
    bool accepts;
  };
  // The accepted row has -help in second place, so the whole option list has to be searched. The
  // refused rows differ by letter case, by using the short form as the name, or by the missing
  // dash.
  const Case cases[] = {
      {{}, false}, {{"-all", "-help"}, true}, {{"-HELP"}, false}, {{"-h"}, false}, {{"help"}, false},
  };
  for (const Case& c : cases) {
    CommandSpec spec = command("Show");
    for (const std::string& option : c.options) spec.addOption(option, false, "", false, "", "");
    EXPECT_EQ(Framework::specAcceptsHelp(spec), c.accepts) << spec.asStr();
  }
}

TEST(Framework, CommandNameOrder) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  // Letter case is ignored: "Z" is not less than "a", though its byte value is smaller. "Show" and
  // "show" are less in neither direction, which makes them equal for sorting, and a prefix comes
  // before the longer name.
  const Case cases[] = {
      {"ShowDrive", "showsystem", true},
      {"showsystem", "ShowDrive", false},
      {"Show", "show", false},
      {"show", "Show", false},
      {"Show", "ShowDrive", true},
      {"ShowDrive", "Show", false},
      {"", "A", true},
      {"A", "", false},
      {"Z", "a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        Framework::commandNameLess(CommandCandidate{command(c.a), nullptr}, CommandCandidate{command(c.b), nullptr}),
        c.less)
        << c.a << " < " << c.b;
  }
}

TEST(Framework, PartListByKind) {
  CommandSpec spec = command("Show");
  // Compares addresses: the helper returns the spec's own list, not a copy of it.
  EXPECT_EQ(Framework::getCommandPart(TokenType::option, spec), &spec.options);
  EXPECT_EQ(Framework::getCommandPart(TokenType::target, spec), &spec.targets);
  EXPECT_EQ(Framework::getCommandPart(TokenType::property, spec), &spec.properties);
  // These kinds have no list of parts and give null, including a value passed by number instead of
  // by name.
  for (const TokenType kind : {TokenType::unknown, TokenType::value, TokenType::verb, TokenType::equal,
                               TokenType::comma, static_cast<TokenType>(8)}) {
    EXPECT_EQ(Framework::getCommandPart(kind, spec), nullptr) << static_cast<int>(kind);
  }
}

TEST(Framework, ArgumentsAsText) {
  ArgumentVector words({"show", "-korvossd", "0, 1", ""});
  // A blank follows each word, the last one too, so the empty fourth word leaves two blanks at the
  // end. Nothing is quoted: "0, 1" can't be told from two words in this text.
  EXPECT_EQ(Framework::tokenArrayToString(words.argc(), words.argv()), "show -korvossd 0, 1  ");
  EXPECT_EQ(Framework::tokenArrayToString(0, words.argv()), "");
  EXPECT_EQ(Framework::tokenArrayToString({}), "");
}

}  // namespace
}  // namespace cli::framework
