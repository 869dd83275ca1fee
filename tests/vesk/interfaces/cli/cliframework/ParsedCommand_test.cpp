/*
 * Checks how ParsedCommand answers lookups by name, with its option, target and property maps
 * filled by hand instead of by a parser. A missing name and a stored empty value both read as "",
 * so the optional presence flag is what tells them apart.
 */
#include <gtest/gtest.h>

#include "vesk/interfaces/cli/cliframework/ParsedCommand.h"

namespace cli::framework {
namespace {

TEST(ParsedCommand, LookupsAreExact) {
  ParsedCommand parsed;
  parsed.options = {{"-ALL", ""}, {"-display", "Name,Size"}};
  parsed.targets = {{"-korvossd", "0"}};
  parsed.properties = {{"Name", "x"}};

  // Starts as true so that the first lookup has to clear it: "-all" differs from the stored "-ALL"
  // in letter case alone.
  bool present = true;
  EXPECT_EQ(parsed.getOptionValue("-all", &present), "");
  EXPECT_FALSE(present);
  EXPECT_EQ(parsed.getOptionValue("-ALL", &present), "");
  EXPECT_TRUE(present);
  EXPECT_EQ(parsed.getOptionValue("-display"), "Name,Size");
  EXPECT_EQ(parsed.getTargetValue("-korvossd", &present), "0");
  EXPECT_TRUE(present);
  EXPECT_EQ(parsed.getPropertyValue("name", &present), "");
  EXPECT_FALSE(present);
  EXPECT_EQ(parsed.getPropertyValue("Name"), "x");
}

TEST(ParsedCommand, TargetValues) {
  using Values = std::vector<std::string>;
  ParsedCommand parsed;
  // Spaces around items are dropped and the gap in "1,,2" stays an empty item, yet a wholly empty
  // value gives no items.
  parsed.targets = {{"-korvossd", "1, 2 ,3"}, {"-empty", ""}, {"-single", "7"}, {"-gap", "1,,2"}};
  bool present = false;
  EXPECT_EQ(parsed.getTargetValues("-korvossd", &present), (Values{"1", "2", "3"}));
  EXPECT_TRUE(present);
  EXPECT_EQ(parsed.getTargetValues("-empty", &present), Values{});
  EXPECT_TRUE(present);
  EXPECT_EQ(parsed.getTargetValues("-missing", &present), Values{});
  EXPECT_FALSE(present);
  EXPECT_EQ(parsed.getTargetValues("-single"), Values{"7"});
  EXPECT_EQ(parsed.getTargetValues("-gap"), (Values{"1", "", "2"}));
}

}  // namespace
}  // namespace cli::framework
