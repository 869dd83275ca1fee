/*
 * Runs the version command the way the program would and checks what comes back. A list of words
 * goes through execute to the one Framework instance, and the tests inspect the returned result as
 * a list of properties, as rendered text, as an error or as help. This works only if the feature
 * has already registered itself with that instance, which the first test checks. The last test
 * leaves the framework out and calls a feature object directly.
 */
#include "CLI/VersionFeature.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/ArgumentVector.h"
#include "support/ParserCheck.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/HelpResult.h"
#include "vesk/interfaces/cli/cliframework/ObjectListResult.h"

namespace cli::version {
namespace {

using cli::framework::Framework;
using cli::framework::ResultBase;
using quillon::test::joinWords;
using quillon::test::parsesAsJson;
using quillon::test::parsesAsXml;
using Words = std::vector<std::string>;

// Expected in the Name entry, in the text form and inside the license value, so a changed name is
// edited here once.
const std::string NAME = "Korvo(R) Quillon";
const std::string DESCRIPTION = "Interact and configure Korvo SSDs.";

// The words are what follows the program's name, already split, with the verb first. The caller
// owns the result.
std::unique_ptr<ResultBase> execute(const Words& words) { return Framework::getInstance()->execute(words); }

// The version comes from toolVersion here, while the tests below spell out 2.2.18, so a new
// version means editing those literals as well.
std::string licenseValue() { return licenseNotice + "\n" + NAME + " " + toolVersion + "\n\n" + licenseText; }

// The features that register themselves from static objects reached the program's framework.
TEST(Features, RegisteredInTheProgram) {
  std::set<std::string> verbs;
  // Several commands may share a verb; the set folds them into one, so a count of 1 below means
  // "at least one command".
  for (const auto& candidate : Framework::getInstance()->buildCommands()) verbs.insert(candidate.spec.verb);
  for (const std::string& verb : {cli::framework::VERB_HELP, cli::framework::VERB_VERSION}) {
    EXPECT_EQ(verbs.count(verb), 1u) << verb;
  }
}

TEST(VersionFeature, Entries) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  const Entries basic = {{"Name", NAME}, {"Version", "2.2.18"}, {"Description", DESCRIPTION}};
  // The license comes after the three basic entries, and the vectors are compared in order, so its
  // position is checked too.
  Entries all = basic;
  all.emplace_back("License", licenseValue());
  const Entries licenseOnly = {{"License", licenseValue()}};
  struct Case {
    Words words;
    Entries entries;
  };
  // Verb, option names and the property name are each tried in another case, and the short options
  // must give the same entries as the long ones.
  const Case cases[] = {
      {{"version"}, basic},
      {{"VERSION"}, basic},
      {{"version", "-all"}, all},
      {{"version", "-A"}, all},
      {{"version", "-display", "license"}, licenseOnly},
      {{"version", "-d", "LICENSE"}, licenseOnly},
      {{"version", "-display", "License"}, licenseOnly},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ResultBase> result = execute(c.words);
    // An error result makes the cast give null, so the assertion below stops the test before the
    // list is used.
    const auto* list = dynamic_cast<const cli::framework::ObjectListResult*>(result.get());
    ASSERT_NE(list, nullptr) << joinWords(c.words);
    EXPECT_EQ(list->getErrorCode(), 0);
    ASSERT_EQ(list->getCount(), 1u);
    const auto& [itemName, properties] = *list->begin();
    EXPECT_EQ(itemName, "Version Information");
    Entries entries;
    for (auto entry = properties.propertiesBegin(); entry != properties.propertiesEnd(); ++entry) {
      entries.emplace_back(entry->first, entry->second->outputText());
    }
    EXPECT_EQ(entries, c.entries) << joinWords(c.words);
  }
}

TEST(VersionFeature, TextAndStructuredForms) {
  EXPECT_EQ(execute({"version"})->output(),
            "- Version Information -\nName: " + NAME + "\nVersion: 2.2.18\nDescription: " + DESCRIPTION + "\n\n");

  const std::string json = execute({"version", "-o", "json"})->output();
  EXPECT_TRUE(parsesAsJson(json)) << json;
  EXPECT_NE(json.find("\"Version\":\"2.2.18\""), std::string::npos) << json;
  const std::string allJson = execute({"version", "-a", "-o", "JSON"})->output();
  EXPECT_TRUE(parsesAsJson(allJson)) << allJson;
  EXPECT_NE(allJson.find("\"License\":\"Copyright"), std::string::npos) << allJson;

  const std::string xml = execute({"version", "-all", "-o", "nvmxml"})->output();
  EXPECT_TRUE(parsesAsXml(xml)) << xml;
  EXPECT_NE(xml.find("<Version>2.2.18</Version>"), std::string::npos) << xml;
  const std::string esx = execute({"version", "-o", "esx"})->output();
  EXPECT_TRUE(parsesAsXml(esx)) << esx;
  EXPECT_NE(esx.find("<field name=\"Value\"><string>2.2.18</string></field>"), std::string::npos) << esx;
}

TEST(VersionFeature, RefusedLines) {
  struct Case {
    Words words;
    std::int32_t code;
    std::string text;
  };
  const std::string badDisplay = "Error: Invalid license parameter, use -d license to view the license.";
  // Code 8 is for a value -display cannot take, and 201 for a line that breaks the syntax.
  // "license,Name" is refused although one of its names is valid, and "licenses" shows that the
  // whole name must match. An empty text means that only the code is compared.
  const Case cases[] = {
      {{"version", "-display", "Name"}, 8, badDisplay},
      {{"version", "-d", "license,Name"}, 8, badDisplay},
      {{"version", "-d", "licenses"}, 8, badDisplay},
      {{"version", "-a", "-d", "license"}, 201, "Syntax Error: Options 'all' and 'display' cannot be used together."},
      {{"version", "-help", "x"}, 201, "Syntax Error: Option 'help' does not accept a value."},
      {{"version", "-display"}, 201, "Syntax Error: A value is required for the option 'display'."},
      {{"version", "-o", "csv"}, 201, ""},
      {{"version", "-force"}, 201, ""},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ResultBase> result = execute(c.words);
    ASSERT_NE(result, nullptr) << joinWords(c.words);
    EXPECT_EQ(result->getErrorCode(), c.code) << joinWords(c.words);
    if (!c.text.empty()) {
      EXPECT_EQ(result->outputText(), c.text) << joinWords(c.words);
    }
  }
  // The output-type error prints in the refused form itself.
  EXPECT_EQ(execute({"version", "-o", "csv"})->output().rfind("Error_Type,201,\n", 0), 0u);
}

TEST(VersionFeature, DetailedHelp) {
  const std::unique_ptr<ResultBase> result = execute({"version", "-help"});
  const auto* help = dynamic_cast<const cli::framework::HelpResult*>(result.get());
  ASSERT_NE(help, nullptr);
  ASSERT_EQ(help->getCount(), 1u);
  const std::string text = help->output();
  // rfind with position 0 can match only at the very start, so this is a "begins with" check.
  EXPECT_EQ(text.rfind("Name: Version\nDescription:\n    Show tool version information.", 0), 0u) << text;
  // Each piece starts with a line break, so it must begin a line. The last one also requires
  // Targets and Properties to be empty.
  for (const std::string& line : Words{"\nVerb:\n    version\nOptions:\n    [-all|-a] -- ",
                                       "\n    [-display|-d (Property1,...)] -- ", "\n    [-help|-h] -- ",
                                       "\nTargets:\nProperties:\n\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

TEST(VersionFeature, RunsOnlyItsOwnCommand) {
  VersionFeature feature;
  EXPECT_EQ(feature.getName(), "Version");
  std::vector<cli::framework::CommandSpec> paths;
  feature.getPaths(paths);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].asStr(), "version [-all|-a] [-display|-d (Property1,...)] [-help|-h]");
  // The copy differs from the real command in its id alone, so the refusal shows that run chooses
  // by id and not by verb or options.
  cli::framework::CommandSpec other = paths[0];
  other.id = 5;
  const std::unique_ptr<ResultBase> result = feature.run(other, cli::framework::ParsedCommand());
  EXPECT_EQ(result->getErrorCode(), 3);
  EXPECT_EQ(result->outputText(),
            "Error: CommandSpecId 5 of Feature Version is not supported in the current context.");
}

}  // namespace
}  // namespace cli::version
