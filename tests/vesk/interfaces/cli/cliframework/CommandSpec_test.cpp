/*
 * Covers how a command specification collects options, targets and properties, and how it prints
 * them as a usage line. The printing tests compare whole strings, so brackets, order and spacing
 * all count. The adding tests work through the references that the add methods return, to see
 * which part is really stored and which values survive a repeated name.
 */
#include <gtest/gtest.h>

#include "vesk/interfaces/cli/cliframework/CommandSpec.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"

namespace cli::framework {
namespace {

TEST(CommandSpec, UsageLinesOfTheBuiltInCommands) {
  CommandSpec version(0, "Version", VERB_VERSION, "Show the version.");
  version.addOption(ALL_OPTION);
  version.addOption(DISPLAY_OPTION);
  version.addOption(HELP_OPTION);
  version.addOption(OUTPUT_OPTION);
  // Square brackets mark an optional part, and a bar joins the long and short forms. The
  // description does not appear in the line.
  EXPECT_EQ(version.asStr(),
            "version [-all|-a] [-display|-d (Property1,...)] [-help|-h] [-output|-o (text|nvmxml|json)]");

  // The option is added last but printed before the properties.
  CommandSpec help(0, "Help", VERB_HELP, "");
  help.addProperty(NAME_PROPERTY);
  help.addProperty(VERB_PROPERTY);
  help.addOption(OUTPUT_OPTION);
  EXPECT_EQ(help.asStr(), "help [-output|-o (text|nvmxml|json)] [Name = (name)] [verb = (verb)]");
}

TEST(CommandSpec, PartForms) {
  struct Case {
    CommandPart part;
    bool asProperty;
    const char* text;
  };
  // Outer brackets make the part optional, inner ones its value: a required N with an optional V
  // prints as N = [(V)]. The equals sign comes from asProperty, not from the part. Each part ends
  // with a space, which the full usage line does not keep at its end.
  const Case cases[] = {
      {CommandPart("-system", true, "", false, ""), false, "-system "},
      {CommandPart("N", true, "V", false, ""), true, "N = [(V)] "},
      {CommandPart("N", false, "V", true, ""), false, "[N (V)] "},
      {CommandPart("N", true, "V", true, ""), true, "N = (V) "},
      // No value rule: no value text, whatever the value flags say.
      {CommandPart("-x", false, "", true, "", "", true), false, "[-x] "},
      {SOURCE_OPTION_REQUIRED, false, "-source (path) "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandSpec::listToString({c.part}, c.asProperty), c.text) << c.part.name;
  }
  EXPECT_EQ(CommandSpec::listToString({}, false), "");
  EXPECT_EQ(CommandSpec::listToString({ALL_OPTION, HELP_OPTION}, false), "[-all|-a] [-help|-h] ");
}

TEST(CommandSpec, VerbAloneWithoutParts) {
  EXPECT_EQ(CommandSpec(3, "Show", "show", "").asStr(), "show");
  // A default specification has no verb, so its line is empty.
  EXPECT_EQ(CommandSpec().asStr(), "");
}

TEST(CommandSpec, AddKeepsTheFirstPartOfAnExactName) {
  CommandSpec spec(1, "Show", "show", "");
  CommandPart& first = spec.addOption(ALL_OPTION);
  // Set through the returned reference; finding it still true below shows that the second add did
  // not replace the stored part.
  first.found = true;
  // Same name, everything else different: the stored part comes back and the new values are
  // dropped, so it stays optional with short form -a.
  CommandPart& again = spec.addOption("-all", true, "x", true, "other", "-z");
  EXPECT_EQ(&again, &spec.options[0]);
  ASSERT_EQ(spec.options.size(), 1u);
  EXPECT_FALSE(spec.options[0].required);
  EXPECT_EQ(spec.options[0].shortForm, "-a");
  EXPECT_TRUE(spec.options[0].found);

  // Another letter case is another name.
  spec.addOption("-ALL", false, "", false, "", "");
  EXPECT_EQ(spec.options.size(), 2u);

  spec.addTarget("-korvossd", true, "index", false, "Drive");
  spec.addTarget("-korvossd", false, "", false, "");
  spec.addProperty("Name", false, "name", true, "");
  // The ready-made property is also called Name, so both ways of adding meet the same duplicate
  // rule.
  spec.addProperty(NAME_PROPERTY);
  ASSERT_EQ(spec.targets.size(), 1u);
  EXPECT_TRUE(spec.targets[0].required);
  EXPECT_EQ(spec.properties.size(), 1u);
}

// Parts added field by field start as not found and able to take a value. Only options are given a
// short form here; for targets and properties it stays empty.
TEST(CommandSpec, LongFormAddsBuildPlainParts) {
  CommandSpec spec;
  const CommandPart& option = spec.addOption("-mode", true, "m", true, "d", "-m");
  EXPECT_FALSE(option.noValue);
  EXPECT_FALSE(option.found);
  EXPECT_EQ(option.shortForm, "-m");
  EXPECT_EQ(spec.addTarget("-t", true, "", false, "").shortForm, "");
  EXPECT_EQ(spec.addProperty("P", true, "", false, "").shortForm, "");
}

TEST(CommandSpec, CopiesCarryFlags) {
  CommandSpec spec(2, "Set", "set", "Sets.");
  // Marked before the copy is made: found is part of what gets copied, so a copy of a used
  // specification does not start out unmarked.
  spec.addTarget("-system", true, "", false, "").found = true;
  const CommandSpec copy = spec;
  EXPECT_EQ(copy.id, 2u);
  EXPECT_EQ(copy.description, "Sets.");
  EXPECT_TRUE(copy.targets[0].found);
}

}  // namespace
}  // namespace cli::framework
