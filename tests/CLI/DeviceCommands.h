#pragma once

// Device commands run as a user types them: the built program, in the build's own installation
// folder, against the stand-in features library with a state file, a request log and a working
// folder of the test's own. What the tests read back: the exit status, both output streams and
// every request the stand-in got, byte for byte.

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "CLI/FeaturesInterface.h"
#include "CLI/cli_system/ConfigurationFiles.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "vesk/core/File.h"
#include "vesk/core/Strings.h"

namespace quillon::test {

constexpr char xmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// One Property of a request as the tool writes it, its attributes in byte order of their names.
struct RequestProperty {
  RequestProperty(std::string name, std::string displayName, std::string type, std::string value,
                  std::string size = "0", std::string description = "")
      : name(std::move(name)),
        displayName(std::move(displayName)),
        type(std::move(type)),
        value(std::move(value)),
        size(std::move(size)),
        description(std::move(description)) {}

  std::string name;
  std::string displayName;
  std::string type;
  std::string value;
  std::string size;
  std::string description;
};

inline std::string propertyText(const RequestProperty& property) {
  std::string text = "<Property category=\"attribute\"";
  if (!property.description.empty()) text += " description=\"" + property.description + "\"";
  return text + " displayName=\"" + property.displayName + "\" name=\"" + property.name + "\" size=\"" +
         property.size + "\" type=\"" + property.type + "\" value=\"" + property.value + "\"/>";
}

// The "Scan" property that every drive request starts with.
inline std::string scanProperty() { return propertyText({"Scan", "Scan", "boolean", "true"}); }

// A "Devices" list naming one drive.
inline std::string devicesList(const std::string& value, const std::string& kind = "Index") {
  return "<List name=\"Devices\"><Object name=\"Device\"><Property category=\"attribute\" name=\"" + kind +
         "\" type=\"string\" value=\"" + value + "\"/></Object></List>";
}

// The "Properties" object with its entries.
inline std::string propertiesObject(const std::vector<RequestProperty>& entries) {
  std::string text = "<Object name=\"Properties\">";
  for (const auto& entry : entries) text += propertyText(entry);
  return text + "</Object>";
}

// A whole request: the root with its feature name and method around the body.
inline std::string requestText(const std::string& feature, const std::string& method, const std::string& body) {
  return std::string(xmlDeclaration) + "<Object name=\"" + feature + "\" type=\"" + method + "\">" + body +
         "</Object>";
}

// The request feature name of a request text, "" when it has none.
inline std::string requestFeature(const std::string& request) {
  static const std::regex root("^<\\?xml[^>]*\\?><Object name=\"([^\"]*)\"");
  std::smatch match;
  return std::regex_search(request, match, root) ? match[1].str() : std::string();
}

// A command line cut at blanks, as a shell would pass it.
inline std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  for (const auto& word : vesk::core::splitString(line, " ")) {
    if (!word.empty()) out.push_back(word);
  }
  return out;
}

inline std::vector<std::string> textLines(const std::string& text) {
  auto split = vesk::core::splitString(text, "\n");
  if (!split.empty() && split.back().empty()) split.pop_back();
  return split;
}

// The value of the first line of a text result that begins with the label, "" when none does.
inline std::string shownValue(const std::string& shown, const std::string& label) {
  for (const std::string& line : textLines(shown)) {
    if (line.rfind(label + " : ", 0) == 0) return line.substr(label.size() + 3);
  }
  return std::string();
}

class DeviceCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (installation.empty()) GTEST_SKIP() << "the build's installation directory is not its own";
    boost::filesystem::remove_all(installation);
    boost::filesystem::create_directories(installation);
    boost::filesystem::create_directories(workFolder());
    configure();
  }

  // The default configuration with the stand-in named by its path, and the entries given.
  void configure(const Entries& changes = {}, const std::string& library = QUILLON_FEATURES_LIBRARY) const {
    Entries entries = withValue(withValue(defaultEntries(), "KorvoSSDFeaturesPath", library), "LogFile",
                                folder.file("debug.log"));
    for (const auto& [name, value] : changes) entries = withValue(entries, name, value);
    ASSERT_TRUE(vesk::core::File::writeText(installation + "quillon_config.xml", configurationFile(entries), false));
  }

  // A fault-injection scenario for the runs that follow.
  void useScenario(const std::string& json) {
    scenarioPath = folder.file("scenario.json");
    ASSERT_TRUE(vesk::core::File::writeText(scenarioPath, json, false));
  }

  // Runs the command line, cut at blanks, in the working folder; input is what standard input
  // holds. The requests of the run replace those of the run before.
  ProgramRun run(const std::string& line, const std::string& input = "") { return run(words(line), input); }

  ProgramRun run(const std::vector<std::string>& words, const std::string& input = "") {
    boost::filesystem::remove(requestLog());
    return runProgram(QUILLON_PROGRAM, words, runOptions(input));
  }

  // How run starts the program, for a test that starts and waits for it itself.
  ProgramOptions runOptions(const std::string& input = "") const {
    ProgramOptions options;
    options.programName = "quillon";
    options.workingDirectory = workFolder();
    options.input = input;
    options.environment = {{"QUILLON_SIM_STATE", folder.file("state.json")},
                           {"QUILLON_SIM_REQUEST_LOG", requestLog()},
                           {"QUILLON_SIM_CALL_LOG", folder.file("calls.log")}};
    if (!scenarioPath.empty()) options.environment.emplace_back("QUILLON_SIM_SCENARIO", scenarioPath);
    return options;
  }

  // The requests of the last run, one text each.
  std::vector<std::string> requests() const { return textLines(vesk::core::File::readText(requestLog())); }
  // Their request feature names.
  std::vector<std::string> sentFeatures() const {
    std::vector<std::string> names;
    for (const auto& request : requests()) names.push_back(requestFeature(request));
    return names;
  }

  // The property every request ends with: the installation's firmware-module folder, then the
  // configured one when there is one.
  std::string modulesProperty(const std::string& configured = "") const {
    std::string value = installation + "FirmwareModules";
    if (!configured.empty()) value += "~" + configured;
    return propertyText({"AdditionalModuleDirs", "Additional Module Directories", "vectorOfStrings", value});
  }

  // Where the runs start, and where dump commands write their files by default.
  std::string workFolder() const { return folder.file("work"); }
  std::string requestLog() const { return folder.file("requests.log"); }

  const std::string installation = QUILLON_TEST_INSTALLATION;  // "" when the build has none of its own
  TempDir folder;
  std::string scenarioPath;
};

// The process's features-library interface is made once, by its first use, from the configuration
// of that moment. It is made first here, against the stand-in, so that in a run of a whole test
// program no test's place decides whether the in-process device commands find a library.
class StandInInterface : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string installation = QUILLON_TEST_INSTALLATION;
    if (installation.empty()) return;
    boost::filesystem::create_directories(installation);
    const Entries entries = withValue(defaultEntries(), "KorvoSSDFeaturesPath", QUILLON_FEATURES_LIBRARY);
    ASSERT_TRUE(vesk::core::File::writeText(installation + "quillon_config.xml", configurationFile(entries), false));
    cli::FeaturesInterface::getInstance();
  }
};

inline ::testing::Environment* const standInInterface = ::testing::AddGlobalTestEnvironment(new StandInInterface);

}  // namespace quillon::test
