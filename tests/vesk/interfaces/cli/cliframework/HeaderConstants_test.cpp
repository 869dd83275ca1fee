/*
 * Pins the values of the shared command parts and text constants by comparing them with literals
 * written out here. Each table row pairs a constant with its expected contents, and one loop per
 * test walks the table. A changed spelling, flag or description therefore fails here and has to be
 * changed in both places. The last test checks only the shape of the ESX header, not its full
 * text.
 */
#include <gtest/gtest.h>

#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"

namespace cli::framework {
namespace {

TEST(HeaderConstants, CommonParts) {
  struct Case {
    // A reference, so the checks read the shared constant itself and not a copy of it.
    const CommandPart& part;
    const char* name;
    const char* shortForm;
    bool required, valueRequired, noValue;
    const char* valueRule;
    const char* description;
  };
  // The two -source rows differ only in the required flag, and so do the two -destination rows.
  // Neither has a short form; -s and -d belong to -silent and -display. For -help both
  // valueRequired and noValue are false, so neither flag can be derived from the other.
  const Case cases[] = {
      {ALL_OPTION, "-all", "-a", false, false, true, "",
        "Display all possible attributes."},
      {DISPLAY_OPTION, "-display", "-d", false, true, false, "Property1,...",
        "Specify which attributes are displayed."},
      {WAIT_OPTION, "-wait", "-w", false, false, true, "",
        "Wait for the command to finish before returning."},
      {FORCE_OPTION, "-force", "-f", false, false, true, "",
        "Force the operation"},
      {SILENT_OPTION, "-silent", "-s", false, false, true, "",
        "Silent operation"},
      {EXAMINE_OPTION, "-examine", "-x", false, false, true, "",
        "Examine the source file"},
      {SOURCE_OPTION, "-source", "", false, true, false, "path",
        "Path to the source file."},
      {SOURCE_OPTION_REQUIRED, "-source", "", true, true, false, "path",
        "Path to the source file."},
      {DESTINATION_OPTION, "-destination", "", false, true, false, "path",
        "Path to the destination file."},
      {DESTINATION_OPTION_REQUIRED, "-destination", "", true, true, false, "path",
        "Path to the destination file."},
      {OUTPUT_OPTION, "-output", "-o", false, true, false, "text|nvmxml|json",
        "Change the output format. One of \"text\", \"nvmxml\" or \"json\"."},
      {HELP_OPTION, "-help", "-h", false, false, false, "",
        "Display help for the command."},
      {VERB_PROPERTY, "verb", "", false, true, false, "verb",
        "Commands with verb to show help on."},
      {NAME_PROPERTY, "Name", "", false, true, false, "name",
        "Commands to show help on."},
  };
  for (const Case& c : cases) {
    // The later checks add the name to their message, because a bare true or false would not tell
    // which row failed.
    EXPECT_EQ(c.part.name, c.name);
    EXPECT_EQ(c.part.shortForm, c.shortForm) << c.name;
    EXPECT_EQ(c.part.required, c.required) << c.name;
    EXPECT_EQ(c.part.valueRequired, c.valueRequired) << c.name;
    EXPECT_EQ(c.part.noValue, c.noValue) << c.name;
    EXPECT_EQ(c.part.valueRule, c.valueRule) << c.name;
    EXPECT_EQ(c.part.description, c.description) << c.name;
    // Specs are filled from these shared parts, so none of them may start out marked as found.
    EXPECT_FALSE(c.part.found) << c.name;
  }
}

TEST(HeaderConstants, Texts) {
  struct Case {
    // With a std::string on one side the comparison is by characters, not by address.
    const std::string& constant;
    const char* value;
  };
  // ESX_STRUCTURE_START and ESX_FIELD_START hold a %s that must be filled in before output; the
  // other markup texts are complete as they stand. TRUE_VALUE and FALSE_VALUE are lower case,
  // unlike the True and False in the attributes of the XML help.
  const Case cases[] = {
      {SUCCESS, "Success"},
      {VERB_SHOW, "show"},
      {VERB_START, "start"},
      {VERB_CREATE, "create"},
      {VERB_DUMP, "dump"},
      {VERB_SET, "set"},
      {VERB_LOAD, "load"},
      {VERB_DELETE, "delete"},
      {VERB_HELP, "help"},
      {VERB_VERSION, "version"},
      {VERB_RESET, "reset"},
      {SOURCE_OPTION_NAME, "-source"},
      {NO_RESULTS, "No results"},
      {ESX_FOOTER, "</output>"},
      {ESX_LIST_STRING, "<list type=\"string\">"},
      {ESX_LIST_STRUCTURE, "<list type=\"structure\">"},
      {ESX_LIST_END, "</list>"},
      {ESX_STRING_START, "<string>"},
      {ESX_STRING_END, "</string>"},
      {ESX_STRUCTURE_KEYVALUE, "<structure typeName=\"KeyValue\">"},
      {ESX_STRUCTURE_START, "<structure typeName=\"%s\">"},
      {ESX_STRUCTURE_END, "</structure>"},
      {ESX_FIELD_ATTRIBUTE_NAME, "<field name=\"Attribute Name\">"},
      {ESX_FIELD_VALUE, "<field name=\"Value\">"},
      {ESX_FIELD_START, "<field name=\"%s\">"},
      {ESX_FIELD_END, "</field>"},
      {OUTPUT_TEXT, "text"},
      {OUTPUT_NVMXML, "nvmxml"},
      {OUTPUT_ESX, "esx"},
      {OUTPUT_JSON, "json"},
      {OUTPUT_CSV, "csv"},
      {RESULT_TAG, "Result"},
      {ERROR_TAG, "Error"},
      {ERROR_DESCRIPTION_TAG, "Error_Description"},
      {TYPE_TAG, "Type"},
      {TRUE_VALUE, "true"},
      {FALSE_VALUE, "false"},
      {OBJECT_TAG, "Object"},
      {DEFAULT_ROOT, ""},
      {LIST_TAG, "List"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.constant, c.value);
}

TEST(HeaderConstants, EsxcliEnvelope) {
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test. The namespace value after the opening quote is left open.
  EXPECT_EQ(ESX_HEADER.rfind("<?xml version=\"1.0\"?><output xmlns=\"", 0), 0u);
  // The header must end with a closed tag and stay on one line.
  EXPECT_EQ(ESX_HEADER.back(), '>');
  EXPECT_EQ(ESX_HEADER.find('\n'), std::string::npos);
  // Closes the output element that the header opens, so the pair encloses a whole document.
  EXPECT_EQ(ESX_FOOTER, "</output>");
}

}  // namespace
}  // namespace cli::framework
