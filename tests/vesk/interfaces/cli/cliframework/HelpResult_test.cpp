/*
 * Checks how help for a list of commands is laid out as text, XML, JSON and CSV. Tests push
 * command specs into a HelpResult and compare its output with literal texts, or run a parser over
 * it where the contents are awkward. The number of commands decides the text layout: none gives a
 * short message, one a detailed page, two a listing. Text output also depends on the terminal, so
 * tests that compare it first swap standard input for a file. The wrapping and part-formatting
 * helpers are tested on their own before the full outputs.
 */
#include "vesk/interfaces/cli/cliframework/HelpResult.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/ParserCheck.h"
#include "support/TempDir.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"

namespace cli::framework {
namespace {

using quillon::test::parsesAsJson;
using quillon::test::parsesAsXml;

// Standard input read from a file of the test's own for the object's lifetime, so the text form
// sees no terminal whatever runs the tests.
class StdinFromFile {
 public:
  // A duplicate of descriptor 0 is kept so that the destructor can put the original back. The
  // empty file is created first because opening it read-only would not create it. Once dup2 has
  // copied the descriptor onto 0, the extra one can be closed.
  StdinFromFile() : saved(dup(0)) {
    const std::string path = folder.file("stdin");
    std::ofstream(path).close();
    const int file = open(path.c_str(), O_RDONLY);
    dup2(file, 0);
    close(file);
  }
  ~StdinFromFile() {
    dup2(saved, 0);
    close(saved);
  }

 private:
  // Members are destroyed after the destructor's body, so standard input is restored before the
  // folder object goes away.
  quillon::test::TempDir folder;
  int saved;
};

// Covers the part variants at once: options with short forms, a required target with a required
// value, and an optional property whose value is optional and which has no description.
CommandSpec showDrive() {
  CommandSpec spec(3, "ShowDrive", VERB_SHOW, "Show one drive.");
  spec.addOption(ALL_OPTION);
  spec.addOption(HELP_OPTION);
  spec.addTarget("-korvossd", true, "index", true, "Drive index.");
  spec.addProperty("Mode", false, "mode", false, "");
  return spec;
}

TEST(HelpResult, SplitLinesTakesTheFirstLineCutAtItsLastBlank) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string line;
  };
  // A text that fits is returned whole; otherwise the cut falls on the last blank within the first
  // width characters. For "aaa bbb ccc", width 7 sees "aaa bbb" and cuts at index 3, giving "aaa";
  // width 8 also sees the second blank and gives "aaa bbb". Without a blank the cut is at the
  // width. A blank at index 0 is not used, as it would give an empty line: " abcdef" at 4 gives "
  // abc". A line break ends the line earlier.
  const Case cases[] = {
      {"aaa bbb ccc", 7, "aaa"},   {"aaa bbb ccc", 8, "aaa bbb"}, {"aaa bbb ccc", 11, "aaa bbb ccc"},
      {"aaa bbb ccc", 3, "aaa"},   {"abcdefgh", 5, "abcde"},      {" abcdef", 4, " abc"},
      {"ab\ncd ef", 10, "ab"},     {"\nabc", 10, ""},            {"", 4, ""},
      {"ab cd", 4, "ab"},          {"abcd efgh", 4, "abcd"},
  };
  HelpResult result;
  for (const Case& c : cases) EXPECT_EQ(result.splitLines(c.text, c.width), c.line) << c.text << " / " << c.width;
}

TEST(HelpResult, WrapTextIndentsEveryLine) {
  struct Case {
    std::int32_t indent;
    std::size_t width;
    std::string text;
    std::string wrapped;
  };
  // The width does not include the indent: at width 7, "bbb ccc" fits after four blanks. An indent
  // of 0 still gives one blank. A final line break adds no extra line, but a second one gives a
  // line of only the indent. Width 0 returns the text untouched. The converted -2 is close to the
  // largest size_t, so adding 2 or more to it wraps past zero; the text must still come out on one
  // line.
  const Case cases[] = {
      {4, 7, "aaa bbb ccc", "    aaa\n    bbb ccc\n"},
      {4, 8, "aaa bbb ccc", "    aaa bbb\n    ccc\n"},
      {4, 6, "aaa bbb ccc", "    aaa\n    bbb\n    ccc\n"},
      {4, 3, "aaa bbb ccc", "    aaa\n    bbb\n    ccc\n"},
      // A word longer than the width goes on with its next character; nothing is lost.
      {4, 3, "abcdefgh", "    abc\n    def\n    gh\n"},
      {4, 76, "one\ntwo", "    one\n    two\n"},
      {4, 76, "one\n", "    one\n"},
      {4, 76, "one\n\n", "    one\n    \n"},
      {4, 76, "", "    \n"},
      {0, 76, "one", " one\n"},
      {1, 76, "one", " one\n"},
      {2, 76, "one", "  one\n"},
      {4, 0, "aaa bbb", "aaa bbb"},
      {4, static_cast<std::size_t>(-2), "aaa bbb ccc", "    aaa bbb ccc\n"},
  };
  HelpResult result;
  for (const Case& c : cases) {
    EXPECT_EQ(result.wrapText(c.indent, c.width, c.text), c.wrapped) << c.text << " / " << c.width;
  }
  // With wrapping off, the indent and the final line break are left out too, not only the cuts.
  result.setShouldWrap(false);
  EXPECT_EQ(result.wrapText(4, 7, "aaa bbb ccc"), "aaa bbb ccc");
}

TEST(HelpResult, PartLines) {
  struct Case {
    CommandPart part;
    bool isProperty;
    std::string line;
  };
  // Outer brackets mark an optional part, inner brackets an optional value. "Mode" with required
  // and valueRequired set has neither, while "-korvossd" with only required set gives "-korvossd
  // [(index)]". The value is shown only if there is a value rule, and " -- " only if there is a
  // description.
  const Case cases[] = {
      {ALL_OPTION, false, "[-all|-a] -- Display all possible attributes."},
      {DISPLAY_OPTION, false, "[-display|-d (Property1,...)] -- Specify which attributes are displayed."},
      {HELP_OPTION, false, "[-help|-h] -- Display help for the command."},
      {SOURCE_OPTION_REQUIRED, false, "-source (path) -- Path to the source file."},
      {NAME_PROPERTY, true, "[Name = (name)] -- Commands to show help on."},
      {CommandPart("-korvossd", true, "index", false, ""), false, "-korvossd [(index)]"},
      {CommandPart("Mode", true, "mode", true, "Set it."), true, "Mode = (mode) -- Set it."},
      {CommandPart("-bare", false, "", false, ""), false, "[-bare]"},
  };
  HelpResult result;
  for (const Case& c : cases) EXPECT_EQ(result.partToString(c.part, c.isProperty), c.line);
  // An empty list adds no text, so the caller needs no special case for it.
  EXPECT_EQ(result.listToString({}, false, 4, 76), "");
}

TEST(HelpResult, TextLayoutsFollowTheNumberOfCommands) {
  StdinFromFile noTerminal;
  HelpResult empty;
  EXPECT_EQ(empty.outputText(), "No commands to display\n");

  HelpResult one;
  one.push_back(showDrive());
  // The synopsis is taken from asStr(), so this test fixes its place and indent but not its
  // wording.
  const std::string detailed =
      "Name: ShowDrive\n"
      "Description:\n    Show one drive.\n"
      "Synopsis:\n    " + showDrive().asStr() + "\n"
      "Verb:\n    show\n"
      "Options:\n    [-all|-a] -- Display all possible attributes.\n    [-help|-h] -- Display help for the command.\n"
      "Targets:\n    -korvossd (index) -- Drive index.\n"
      "Properties:\n    [Mode = [(mode)]]\n"
      "\n";
  // The detailed page appears although the full flag is off, and in the next list the flag is on
  // and still gives the short listing: the number of commands decides.
  EXPECT_FALSE(one.getShowFull());
  EXPECT_EQ(one.outputText(), detailed);
  EXPECT_EQ(one.outputTextTable(), detailed);

  HelpResult two;
  two.push_back(showDrive());
  two.push_back(CommandSpec(0, "V", VERB_VERSION, ""));
  two.setShowFull(true);
  // "V:" is followed by two blanks, which fill the four columns of the indent; "ShowDrive:" is
  // already longer and gets none.
  const std::string listing = "Usage:  " + Framework::getInstance()->getName() +
                              " <verb>[<options>][<targets>][<properties>]\n\nCommands: \n"
                              "ShowDrive:\n    " + showDrive().asStr() + "\n"
                              "V:  \n    version\n";
  EXPECT_EQ(two.outputText(), listing);
}

TEST(HelpResult, NoTerminalMeansNoWrapping) {
  StdinFromFile noTerminal;
  // Starts with values other than zero, so the checks below prove that the call resets both fields
  // when there is no terminal.
  TerminalSize size{7, 7};
  EXPECT_EQ(getTerminalWidth(size), -1);
  EXPECT_EQ(size.columns, 0u);
  EXPECT_EQ(size.rows, 0u);

  // Far longer than a usual line, yet it must stay in one piece. The line break inside the
  // description still starts a new indented line.
  const std::string longText(300, 'x');
  HelpResult one;
  one.push_back(CommandSpec(0, "Long", VERB_SHOW, longText + "\nsecond line"));
  EXPECT_NE(one.outputText().find("Description:\n    " + longText + "\n    second line\n"), std::string::npos);
}

TEST(HelpResult, EmptyForms) {
  HelpResult empty;
  // The XML and JSON forms stay complete documents without any command, while the CSV and ESX
  // forms give no text at all.
  EXPECT_EQ(empty.outputXml(), "<Help></Help>\n");
  EXPECT_EQ(empty.outputJson(), "{\n}\n");
  EXPECT_EQ(empty.outputCSV(), "");
  EXPECT_EQ(empty.outputEsxXml(), "");
  EXPECT_TRUE(parsesAsXml(empty.outputXml()));
  EXPECT_TRUE(parsesAsJson(empty.outputJson()));
}

TEST(HelpResult, StructuredFormsOfOneCommand) {
  CommandSpec spec(0, "Version", VERB_VERSION, "Tool version.");
  spec.addOption(HELP_OPTION);
  spec.addOption(OUTPUT_OPTION);
  HelpResult one;
  one.push_back(spec);

  // Double quotes in an attribute become single ones, since they would end the attribute. Flags
  // are written True and False, and an empty section keeps its pair of tags.
  EXPECT_EQ(one.outputXml(),
            "<Help>\n"
            "\t<Command Name=\"Version\">\n"
            "\t\t<Description>Tool version.</Description>\n"
            "\t\t<Verb>version</Verb>\n"
            "\t\t<Options>\n"
            "\t\t\t<Option Name=\"-help\" Description=\"Display help for the command.\" Required=\"False\" Value=\"\" "
            "ValueRequired=\"False\"/>\n"
            "\t\t\t<Option Name=\"-output\" Description=\"Change the output format. One of 'text', 'nvmxml' or "
            "'json'.\" Required=\"False\" Value=\"text|nvmxml|json\" ValueRequired=\"True\"/>\n"
            "\t\t</Options>\n"
            "\t\t<Targets></Targets>\n"
            "\t\t<Properties></Properties>\n"
            "\t</Command>\n"
            "</Help>\n");
  // The flags are bare JSON booleans in lower case, not strings. Commas stand only between
  // members, and an empty section is still written as an object.
  EXPECT_EQ(one.outputJson(),
            "{\n"
            "\t\"Version\": {\n"
            "\t\t\"Description\":\"Tool version.\",\n"
            "\t\t\"Verb\":\"version\",\n"
            "\t\t\"Options\": {\n"
            "\t\t\t\"-help\": {\n"
            "\t\t\t\"Description\":\"Display help for the command.\",\n"
            "\t\t\t\"Required\":false,\n"
            "\t\t\t\"Value\":\"\",\n"
            "\t\t\t\"ValueRequired\":false\n"
            "\t\t\t},\n"
            "\t\t\t\"-output\": {\n"
            "\t\t\t\"Description\":\"Change the output format. One of 'text', 'nvmxml' or 'json'.\",\n"
            "\t\t\t\"Required\":false,\n"
            "\t\t\t\"Value\":\"text|nvmxml|json\",\n"
            "\t\t\t\"ValueRequired\":true\n"
            "\t\t\t}\n"
            "\t\t},\n"
            "\t\t\"Targets\": {\n"
            "\t\t},\n"
            "\t\t\"Properties\": {\n"
            "\t\t}\n"
            "\t}\n"
            "}\n");
  // The double quotes stay in the CSV form, whose field then goes between quotes.
  EXPECT_EQ(one.outputCSV(),
            "Version,\nDescription,Tool version.,\nVerb,version,\n"
            "Options,\n"
            "-help,\nDescription,Display help for the command.,\nRequired,false,\nValue,,\nValueRequired,false,\n"
            "-output,\nDescription,\"Change the output format. One of \"\"text\"\", \"\"nvmxml\"\" or \"\"json\"\".\",\n"
            "Required,false,\nValue,text|nvmxml|json,\nValueRequired,true,\n"
            ",\nTargets,\n,\nProperties,\n,\n");
}

// Two commands of one name, and two part names that read alike once their double quotes are
// single ones: each key is written once, with its objects in an array.
TEST(HelpResult, JsonWritesEachNameOnce) {
  // Both option names read -a'b in the output, so they collide only after the quotes are replaced;
  // grouping by the raw names would write the key twice.
  CommandSpec first(0, "Same", VERB_SHOW, "first");
  first.addOption(CommandPart("-a\"b", false, "", false, "one"));
  first.addOption(CommandPart("-a'b", false, "", false, "two"));
  HelpResult result;
  result.push_back(first);
  result.push_back(CommandSpec(1, "Same", VERB_SET, "second"));
  const std::string json = result.outputJson();
  EXPECT_TRUE(parsesAsJson(json)) << json;
  // Fragments in output order: the array opens at the first object, "}, {" joins the next one, and
  // the bracket closes after the last, for commands and options alike.
  const char* expected[] = {
      "{\n\t\"Same\":[ {\n\t\t\"Description\":\"first\",\n",
      "\t\t\"Options\": {\n\t\t\t\"-a'b\":[ {\n\t\t\t\"Description\":\"one\",\n",
      "\t\t\t}, {\n\t\t\t\"Description\":\"two\",\n",
      "\t\t\t}\n\t\t\t]\n\t\t},\n\t\t\"Targets\"",
      "\t}, {\n\t\t\"Description\":\"second\",\n",
      "\t}\n\t]\n}\n",
  };
  for (const char* part : expected) EXPECT_NE(json.find(part), std::string::npos) << part << "\nin\n" << json;
  // Searches again from just behind the first match, so a second "Same" key would be found.
  EXPECT_EQ(json.find("\"Same\"", json.find("\"Same\"") + 1), std::string::npos) << json;
}

// Help texts are the tool's own: their line breaks and tabs lay out the printed text and stay in
// the CSV fields.
TEST(HelpResult, PrintedFormsKeepTheLayoutOfTheHelpTexts) {
  const StdinFromFile noTerminal;
  CommandSpec spec(0, "GetFeature", VERB_SHOW, "Show a feature.");
  // The trailing carriage return is the one character here that must be made visible, as \x0D; the
  // line break and the tab pass through.
  spec.addTarget("-getfeature", true, "feature id", true, "Feature ID - Name\n\t0x1 - Arbitration\r");
  HelpResult help;
  help.push_back(spec);
  // The indent is put in front of the second line, and the text's own tab follows it.
  EXPECT_NE(help.printedOutput().find("-- Feature ID - Name\n    \t0x1 - Arbitration\\x0D\n"), std::string::npos)
      << help.printedOutput();
  // The CSV field gets no indent; quotes around it keep the line break inside one field.
  EXPECT_NE(help.outputCSV().find("Description,\"Feature ID - Name\n\t0x1 - Arbitration\\x0D\",\n"), std::string::npos)
      << help.outputCSV();
}

TEST(HelpResult, StructuredFormsParseWhateverTheTextsHold) {
  // Brings together the characters that need care in XML or JSON: angle brackets, ampersand, both
  // quotes, backslash, line break and tab.
  const std::string awkward = "a <b> & \"c\", 'd'\n\\ e\t/";
  CommandSpec first(0, "Odd " + awkward, VERB_SHOW, awkward);
  first.addOption(CommandPart("-o" + awkward, true, awkward, true, awkward));
  first.addTarget(CommandPart("-t", false, awkward, false, awkward));
  first.addProperty(CommandPart("P" + awkward, false, "", false, awkward));
  CommandSpec second = showDrive();
  second.addOption(OUTPUT_OPTION);

  // One command alone never needs a separator, so a second round with two commands tests the
  // joints between them.
  for (std::size_t count = 1; count <= 2; ++count) {
    HelpResult result;
    result.push_back(first);
    if (count == 2) result.push_back(second);
    EXPECT_TRUE(parsesAsXml(result.outputXml())) << result.outputXml();
    EXPECT_TRUE(parsesAsJson(result.outputJson())) << result.outputJson();
    const std::string xml = result.outputXml();
    // Element text escapes both angle brackets and the ampersand but keeps double quotes, which
    // are harmless there. The attribute checked next keeps ">" and turns the double quotes into
    // single ones.
    EXPECT_NE(xml.find("<Description>a &lt;b&gt; &amp; \"c\", 'd'"), std::string::npos) << xml;
    EXPECT_NE(xml.find("Description=\"a &lt;b> &amp; 'c', 'd'"), std::string::npos) << xml;
  }
}

}  // namespace
}  // namespace cli::framework
