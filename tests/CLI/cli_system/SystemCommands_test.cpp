/*
 * Runs whole command lines for the system target through the framework and checks the error code,
 * the printed text and the configuration file that results. Two tests walk tables of cases, one
 * for setting values and one for showing them. Set cases read the key back with fileValue, so a
 * success message alone is not enough. The other two tests cover a first show that must leave a
 * readable file behind, and the choice of output form.
 */
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "CLI/cli_system/ConfigurationFiles.h"
#include "CLI/cli_system/SystemFeature.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"

namespace cli::system {
namespace {

namespace fw = cli::framework;
using quillon::test::configurationFile;
using quillon::test::defaultEntries;
using quillon::test::propertyText;

// The system commands as the program runs them: through the framework's whole pipeline.
class SystemCommandsTest : public quillon::test::ConfigurationFolder {
 protected:
  static std::unique_ptr<fw::ResultBase> execute(const std::vector<std::string>& arguments) {
    return fw::Framework::getInstance()->execute(arguments);
  }
  // Reads the file anew on each call, so it sees what a command wrote and not what the program
  // holds in memory. A failed read gives "<no file>", which cannot be mistaken for an empty value.
  std::string fileValue(const std::string& key) const {
    const auto read = readConfiguration();
    return read ? getConfigurationValue(*read, key) : "<no file>";
  }
};

TEST_F(SystemCommandsTest, SetCommandLines) {
  // Never created: a LogFile below it is accepted, because its folder need not exist, while
  // AdditionalFWModDir and KorvoSSDFeaturesPath are refused for it.
  const std::string missing = folder.file("missing");
  const std::string library = folder.file("library.so");
  ASSERT_TRUE(vesk::core::File::writeText(library, "lib", false));
  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string text;  // "" when only the code is checked
    std::string key;   // its value in the file afterwards
    std::string stored;
  };
  const std::string notBoolean = " property. Supported values are 'true' and 'false'.";
  // Rows run in order against one file, and a refused row expects the value that an earlier row
  // left. EnableLog=yes expects "false" from the row before it, and LogFile=.. expects the path
  // set just above. The second row shows that verb, target and key ignore case and that the equals
  // sign may stand apart.
  const Case cases[] = {
      {{"set", "-system", "EnableLog=TRUE"}, 0, "Set EnableLog successful.", "EnableLog", "TRUE"},
      {{"SET", "-SYSTEM", "enablelog", "=", "false"}, 0, "Set EnableLog successful.", "EnableLog", "false"},
      {{"set", "-system", "EnableLog=yes"}, 6, "Error: Invalid value for EnableLog" + notBoolean, "EnableLog", "false"},
      {{"set", "-system", "LogFile=" + missing + "/q.log"}, 0, "Set LogFile successful.", "LogFile",
       missing + "/q.log"},
      {{"set", "-system", "LogFile=.."}, 9, "Error: Invalid file name - ..", "LogFile", missing + "/q.log"},
      {{"set", "-system", "AdditionalFWModDir=" + missing}, 8,
       "Error: Invalid directory given for AdditionalFWModDir property. Directory must exist.", "AdditionalFWModDir",
       ""},
      {{"set", "-system", "AdditionalFWModDir=" + folder.path().string()}, 0, "Set AdditionalFWModDir successful.",
       "AdditionalFWModDir", folder.path().string()},
      {{"set", "-system", "KorvoSSDFeaturesPath=" + missing}, 8,
       "Error: Invalid path given for KorvoSSDFeaturesPath property. File must exist.", "KorvoSSDFeaturesPath", ""},
      {{"set", "-system", "KorvoSSDFeaturesPath=" + library}, 0, "Set KorvoSSDFeaturesPath successful.",
       "KorvoSSDFeaturesPath", library},
      // No command sets this key.
      {{"set", "-system", "EnableLSIAdapter=true"}, 201, "", "EnableLSIAdapter", "false"},
      // A property value is required.
      {{"set", "-system", "EnableLog="}, 201, "", "EnableLog", "false"},
      {{"set", "-system"}, 201, "", "EnableLog", "false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vesk::core::join(c.arguments, " "));
    const auto result = execute(c.arguments);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getErrorCode(), c.code);
    if (!c.text.empty()) {
      EXPECT_EQ(result->output(), c.text);
    }
    // Checked after failures too, since a refused command must leave the stored value as it was.
    EXPECT_EQ(fileValue(c.key), c.stored);
  }
}

TEST_F(SystemCommandsTest, ShowCommandLines) {
  // The extra entry Foo must stay out of a plain show, yet be found when -d names it in another
  // case.
  writeFile(configurationFile(defaultEntries(), propertyText("Foo", "f")));
  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::vector<std::string> shown;      // texts the output holds, in this order
    std::vector<std::string> notShown;
  };
  const Case cases[] = {
      {{"show", "-system"}, 0, {"EnableLog", "false", "LogFile", "/var/log/test.log"}, {"EnableLSIAdapter", "Foo"}},
      {{"show", "-display", "EnableLSIAdapter", "-system"}, 0, {"EnableLSIAdapter"}, {"LogFile"}},
      {{"show", "-d", "foo,Bar", "-system"}, 0, {"Foo", "f", "Bar", "Property does not exist."}, {"EnableLog"}},
      {{"show", "-display", "-system"}, 201, {"A value is required for the option 'display'."}, {}},
      // Options come before the target, and the target takes no value.
      {{"show", "-system", "-display", "LogFile"}, 201, {}, {}},
      {{"show", "-system", "all"}, 201, {}, {}},
      {{"show", "-all", "-system"}, 201, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vesk::core::join(c.arguments, " "));
    const auto result = execute(c.arguments);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getErrorCode(), c.code);
    const std::string text = result->output();
    std::size_t at = 0;
    for (const auto& expected : c.shown) {
      // The search starts at the previous match, which enforces the order. After a miss the
      // position is npos, so the later texts of that case fail as well.
      at = text.find(expected, at);
      EXPECT_NE(at, std::string::npos) << expected << " in " << text;
    }
    for (const auto& absent : c.notShown) EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  }
}

TEST_F(SystemCommandsTest, FirstShowInAnEmptyFolder) {
  const auto result = execute({"show", "-system"});
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->output(), std::string("- Korvo Quillon Configuration File -\nEnableLog: false\nLogFile: ") +
                                  defaultLogFilePath + "\n\n");
  // The show itself has to leave a configuration file behind.
  EXPECT_TRUE(vesk::core::File::isReadable(configurationPath()));
}

TEST_F(SystemCommandsTest, OutputFormOfTheCommandLine) {
  const auto result = execute({"show", "-output", "json", "-system"});
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getOutputType(), fw::OutputType::json);
  EXPECT_NE(result->output().find("\"EnableLog\""), std::string::npos);
  // The short form -o works for a set too, and nvmxml is reported as the xml type.
  const auto set = execute({"set", "-o", "nvmxml", "-system", "EnableLog=true"});
  EXPECT_EQ(set->getErrorCode(), 0);
  EXPECT_EQ(set->getOutputType(), fw::OutputType::xml);
}

}  // namespace
}  // namespace cli::system
