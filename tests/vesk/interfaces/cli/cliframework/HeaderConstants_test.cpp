#include <gtest/gtest.h>

#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"

namespace cli::framework {
namespace {

TEST(HeaderConstants, CommonParts) {
  struct Case {
    const CommandPart& part;
    const char* name;
    const char* shortForm;
    bool required, valueRequired, noValue;
    const char* valueRule;
  };
  const Case cases[] = {
      {ALL_OPTION, "-all", "-a", false, false, true, ""},
      {DISPLAY_OPTION, "-display", "-d", false, true, false, "Property1,..."},
      {WAIT_OPTION, "-wait", "-w", false, false, true, ""},
      {FORCE_OPTION, "-force", "-f", false, false, true, ""},
      {SILENT_OPTION, "-silent", "-s", false, false, true, ""},
      {EXAMINE_OPTION, "-examine", "-x", false, false, true, ""},
      {SOURCE_OPTION, "-source", "", false, true, false, "path"},
      {SOURCE_OPTION_REQUIRED, "-source", "", true, true, false, "path"},
      {DESTINATION_OPTION, "-destination", "", false, true, false, "path"},
      {DESTINATION_OPTION_REQUIRED, "-destination", "", true, true, false, "path"},
      {OUTPUT_OPTION, "-output", "-o", false, true, false, "text|nvmxml|json"},
      {HELP_OPTION, "-help", "-h", false, false, false, ""},
      {VERB_PROPERTY, "verb", "", false, true, false, "verb"},
      {NAME_PROPERTY, "Name", "", false, true, false, "name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.part.name, c.name);
    EXPECT_EQ(c.part.shortForm, c.shortForm) << c.name;
    EXPECT_EQ(c.part.required, c.required) << c.name;
    EXPECT_EQ(c.part.valueRequired, c.valueRequired) << c.name;
    EXPECT_EQ(c.part.noValue, c.noValue) << c.name;
    EXPECT_EQ(c.part.valueRule, c.valueRule) << c.name;
    EXPECT_FALSE(c.part.found) << c.name;
  }
  EXPECT_EQ(OUTPUT_OPTION.description, "Change the output format. One of \"text\", \"nvmxml\" or \"json\".");
}

TEST(HeaderConstants, EsxcliEnvelope) {
  EXPECT_EQ(ESX_HEADER.rfind("<?xml version=\"1.0\"?><output xmlns=\"", 0), 0u);
  EXPECT_EQ(ESX_HEADER.back(), '>');
  EXPECT_EQ(ESX_HEADER.find('\n'), std::string::npos);
  EXPECT_EQ(ESX_FOOTER, "</output>");
}

}  // namespace
}  // namespace cli::framework
