/*
 * Checks how the configuration file is located, created, validated and read. Many tests put
 * something at the configuration path, load it through a SystemFeature and compare the error with
 * what is left on disk: code 5 when the file cannot be created or read, 11 for a symbolic link, 12
 * for refused contents. Others use the free functions, where the outcome of the first access is
 * kept while readConfiguration takes the file as it stands. The installation directory is state
 * shared by the whole process, so it has to be set before the first access.
 */
#include "CLI/cli_system/Configuration.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "CLI/cli_system/BuildSettings.h"
#include "CLI/cli_system/SystemFeature.h"
#include "support/ChildProcess.h"
#include "support/Fifo.h"
#include "support/LogCapture.h"
#include "CLI/cli_system/ConfigurationFiles.h"

namespace cli::system {
namespace {

namespace fs = boost::filesystem;
using quillon::test::configurationFile;
using quillon::test::defaultEntries;
using quillon::test::Entries;
using quillon::test::propertyText;
using quillon::test::withValue;
using quillon::test::without;

using ConfigurationTest = quillon::test::ConfigurationFolder;

// Both messages end in a colon and a blank because the tests append the path that was loaded.
const std::string symlinkMessage =
    "Configuration file given is a symlink. Please resolve by deleting or removing symlink: ";
const std::string corruptedMessage =
    "Configuration file given is corrupted. Please resolve by deleting or manually editing: ";

// Renames a key in place, keeping its value and position, so the result can serve both as file
// contents and as the expected load order. A name that is not found leaves the entries as they
// were.
Entries withName(Entries entries, const std::string& name, const std::string& newName) {
  for (auto& entry : entries) {
    if (entry.first == name) entry.first = newName;
  }
  return entries;
}

std::string messageOf(const cli::framework::ErrorResult& error) { return error.outputText(); }

TEST(ConfigurationKeys, DefinitionsAndDefaults) {
  struct Case {
    vesk::core::Attribute definition;
    std::string name;
    std::string displayName;
    std::string defaultValue;
  };
  // The rows stand in the order defaultConfiguration() returns, since the loop pairs the two by
  // index.
  const Case cases[] = {
      {attributes::EnableLog(), "EnableLog", "Enable Log", "false"},
      {attributes::EnableLSIAdapter(), "EnableLSIAdapter", "Enable LSI Adapter", "false"},
      {attributes::LogFile(), "LogFile", "Log File", build::defaultLogFile},
      {attributes::AdditionalFWModDir(), "AdditionalFWModDir", "Additional Firmware Module Directories", ""},
      {attributes::KorvoSSDFeaturesPath(), "KorvoSSDFeaturesPath", "Korvo SSD Features Library Path", ""},
  };
  const auto defaults = defaultConfiguration();
  // This has to stop the test on a mismatch, or cases[i] could run past the end of the table.
  ASSERT_EQ(defaults.size(), std::size(cases));
  for (std::size_t i = 0; i < defaults.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.definition.getName(), c.name);
    EXPECT_EQ(c.definition.getDisplayName(), c.displayName);
    EXPECT_EQ(c.definition.getType(), "string");
    EXPECT_EQ(c.definition.getDescription(), "");
    EXPECT_EQ(c.definition.getSize(), 0u);
    EXPECT_EQ(defaults[i].getName(), c.name);
    EXPECT_EQ(defaults[i].getDisplayName(), c.displayName);
    EXPECT_EQ(defaults[i].getValueAsString(), c.defaultValue);
    // A definition has size 0, but an attribute with a value counts its characters plus one:
    // "false" gives 6 and an empty value gives 1.
    EXPECT_EQ(defaults[i].getSize(), c.defaultValue.size() + 1);
  }
}

TEST(ConfigurationPaths, BuiltInInstallationDirectoryUntilATestMovesIt) {
  // Nothing is loaded here: the paths are only computed.
  std::string expected = build::installationDirectory;
  // The directory set at build time may lack the closing slash, while the getter returns it with
  // one. back() needs a string that is not empty.
  if (expected.back() != '/') expected += '/';
  EXPECT_EQ(getInstallationDirectory(), expected);
  EXPECT_EQ(getDefaultConfigurationPath(), expected + "quillon_config.xml");

  // Given without a closing slash, to show that the getter adds it here too and that the file path
  // follows the new directory.
  testing::setInstallationDirectory("/nonexistent/quillon-test");
  EXPECT_EQ(getInstallationDirectory(), "/nonexistent/quillon-test/");
  EXPECT_EQ(getDefaultConfigurationPath(), "/nonexistent/quillon-test/quillon_config.xml");
}

TEST_F(ConfigurationTest, FirstAccessInAnEmptyFolderWritesTheDefaults) {
  // No load is called in this test: asking for the path and the error is enough to have the file
  // created.
  EXPECT_EQ(getConfigurationPath(), configurationPath());
  EXPECT_EQ(getConfigurationError(), nullptr);
  const std::string logFile = build::defaultLogFile;
  // The comparison is exact, so it fixes the order of properties and attributes and the absence of
  // line breaks. Only the log file's size is computed, because its default comes from the build.
  EXPECT_EQ(fileText(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<Object category=\"attributeList\" name=\"Korvo Quillon Configuration File\">"
            "<Property category=\"attribute\" displayName=\"Enable Log\" name=\"EnableLog\" size=\"6\" "
            "type=\"string\" value=\"false\"/>"
            "<Property category=\"attribute\" displayName=\"Enable LSI Adapter\" name=\"EnableLSIAdapter\" "
            "size=\"6\" type=\"string\" value=\"false\"/>"
            "<Property category=\"attribute\" displayName=\"Log File\" name=\"LogFile\" size=\"" +
                std::to_string(logFile.size() + 1) + "\" type=\"string\" value=\"" + logFile +
                "\"/>"
                "<Property category=\"attribute\" displayName=\"Additional Firmware Module Directories\" "
                "name=\"AdditionalFWModDir\" size=\"1\" type=\"string\" value=\"\"/>"
                "<Property category=\"attribute\" displayName=\"Korvo SSD Features Library Path\" "
                "name=\"KorvoSSDFeaturesPath\" size=\"1\" type=\"string\" value=\"\"/>"
                "</Object>");
  const auto read = readConfiguration();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->size(), 5u);
  // The entry is named LogFile; finding it as "logfile" shows that lookup ignores case.
  EXPECT_EQ(getConfigurationValue(*read, "logfile"), logFile);
}

TEST_F(ConfigurationTest, LoadOutcomes) {
  const std::string extraFoo = propertyText("Foo", "bar");
  struct Case {
    std::string name;
    std::string text;
    bool valid;
    Entries loaded;  // the feature's entries in order, when valid
  };
  const Entries defaults = defaultEntries();
  // Switches are accepted in any case but kept as written: the loaded value is still "TRUE", not
  // "true".
  const Entries switches = withValue(withValue(defaults, "EnableLog", "TRUE"), "EnableLSIAdapter", "False");
  // Accepted files come out with the five known keys first, in their default order, then the
  // extras in file order: a file starting with Zed and KorvoSSDFeaturesPath loads as EnableLog,
  // EnableLSIAdapter, LogFile, AdditionalFWModDir, KorvoSSDFeaturesPath, Zed, Foo. Key names may
  // differ in case, the root name may not. All five keys are required, LogFile must not be empty,
  // and a switch must say true or false. A property that cannot be converted is dropped, which is
  // harmless for an extra but makes a required key count as missing.
  const Case cases[] = {
      {"defaults", configurationFile(defaults), true, defaults},
      {"switches in any case", configurationFile(switches), true, switches},
      {"key in other case", configurationFile(withName(defaults, "EnableLog", "enablelog")), true,
       withName(defaults, "EnableLog", "enablelog")},
      {"file order differs, extras kept in file order",
       configurationFile(Entries{{"Zed", "1"}, {"KorvoSSDFeaturesPath", "/lib.so"}, {"EnableLog", "false"},
                                 {"LogFile", "/l"}, {"Foo", "x"}, {"AdditionalFWModDir", "/fw"},
                                 {"EnableLSIAdapter", "true"}}),
       true,
       Entries{{"EnableLog", "false"}, {"EnableLSIAdapter", "true"}, {"LogFile", "/l"}, {"AdditionalFWModDir", "/fw"},
               {"KorvoSSDFeaturesPath", "/lib.so"}, {"Zed", "1"}, {"Foo", "x"}}},
      {"unconvertible property dropped",
       configurationFile(defaults, "<Property category=\"other\" name=\"Bad\" type=\"string\" value=\"v\"/>" +
                                       propertyText("Odd", "v", "nosuchtype") + extraFoo),
       true, [&] { Entries e = defaults; e.push_back({"Foo", "bar"}); return e; }()},
      {"root name in other case", configurationFile(defaults, "", "korvo quillon configuration file"), false, {}},
      {"root without name", "<Object category=\"attributeList\">" + propertyText("EnableLog", "false") + "</Object>",
       false, {}},
      {"key missing", configurationFile(without(defaults, "AdditionalFWModDir")), false, {}},
      {"empty log file", configurationFile(withValue(defaults, "LogFile", "")), false, {}},
      {"log switch yes", configurationFile(withValue(defaults, "EnableLog", "yes")), false, {}},
      {"log switch empty", configurationFile(withValue(defaults, "EnableLog", "")), false, {}},
      {"adapter switch other", configurationFile(withValue(defaults, "EnableLSIAdapter", "1")), false, {}},
      {"key of another category",
       configurationFile(without(defaults, "KorvoSSDFeaturesPath"),
                         "<Property category=\"x\" name=\"KorvoSSDFeaturesPath\" type=\"string\" value=\"\"/>"),
       false, {}},
      {"Property root", "<?xml version=\"1.0\"?>" + propertyText("EnableLog", "false"), false, {}},
      {"List root", "<List name=\"Korvo Quillon Configuration File\"></List>", false, {}},
      {"not XML", "EnableLog=true", false, {}},
      {"a line break", "\n", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new feature for each case starts from the defaults, so no entry loaded by an earlier case
    // can hide a failure.
    SystemFeature feature("System");
    writeFile(c.text);
    std::string path = configurationPath();
    const auto error = feature.loadConfiguration(path);
    // Holds for both outcomes: loading a file that has any contents, even corrupted ones, does not
    // rewrite it.
    EXPECT_EQ(fileText(), c.text);
    if (c.valid) {
      EXPECT_EQ(error, nullptr);
      Entries loaded;
      // The order lists only names, so each value is looked up in the configuration and the two
      // are joined into pairs for the comparison.
      for (const auto& name : feature.getOrder()) {
        const auto* entry = findEntry(feature.getConfiguration(), name);
        ASSERT_NE(entry, nullptr);
        loaded.push_back({name, entry->getValueAsString()});
      }
      EXPECT_EQ(loaded, c.loaded);
      // Catches an entry that is in the configuration but absent from the order, which the loop
      // above would not notice.
      EXPECT_EQ(feature.getConfiguration().size(), c.loaded.size());
    } else {
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(error->getErrorCode(), 12);
      EXPECT_EQ(messageOf(*error), "Error: " + corruptedMessage + path);
      // The defaults stay.
      EXPECT_EQ(feature.getOrder().size(), 5u);
      // A refused file is refused whole: none of its entries replace the defaults, even where some
      // of them were valid.
      EXPECT_EQ(getConfigurationValue(feature.getConfiguration(), "LogFile"), build::defaultLogFile);
    }
  }
}

TEST_F(ConfigurationTest, ZeroByteFileIsRewrittenWithTheDefaults) {
  // Only a file of zero bytes is treated like an absent one. A single line break already counts as
  // corrupted, as LoadOutcomes shows.
  writeFile("");
  SystemFeature feature("System");
  std::string path = configurationPath();
  EXPECT_EQ(feature.loadConfiguration(path), nullptr);
  // The rewritten file is parsed back, so the test checks that it is valid and lists the same keys
  // as the feature, whatever its exact text.
  const auto document = parseConfiguration(fileText());
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(isValidConfiguration(*document));
  EXPECT_EQ(document->order, feature.getOrder());
}

TEST_F(ConfigurationTest, SymbolicLinksAreRefusedUntouched) {
  const std::string target = folder.file("target.xml");
  const std::string targetText = configurationFile(defaultEntries());
  ASSERT_TRUE(vesk::core::File::writeText(target, targetText, false));
  struct Case {
    std::string name;
    std::string linkTo;
  };
  // The valid target shows that the link itself is the reason for refusal, not the contents behind
  // it. The dangling one would expose defaults being written through the link.
  const Case cases[] = {{"link to a valid file", target}, {"dangling link", folder.file("missing.xml")},
                        {"link to a folder", folder.path().string()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the link left by the case before, not what it points to. On the first pass nothing
    // is there, which is no error.
    fs::remove(configurationPath());
    fs::create_symlink(c.linkTo, configurationPath());
    SystemFeature feature("System");
    std::string path = configurationPath();
    const auto error = feature.loadConfiguration(path);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->getErrorCode(), 11);
    EXPECT_EQ(messageOf(*error), "Error: " + symlinkMessage + path);
    // The link must survive with the same target, the target's text must be unchanged, and the
    // missing target must not have been created.
    EXPECT_TRUE(fs::is_symlink(configurationPath()));
    EXPECT_EQ(fs::read_symlink(configurationPath()).string(), c.linkTo);
    EXPECT_EQ(vesk::core::File::readText(target), targetText);
    EXPECT_FALSE(fs::exists(folder.file("missing.xml")));
  }
}

TEST_F(ConfigurationTest, UnwritableLocationsGiveCode5) {
  struct Case {
    std::string name;
    // Called inside the loop, so the folder at the path is made only after the first case has run.
    std::function<std::string()> prepare;  // returns the path to load
  };
  const Case cases[] = {
      {"missing installation folder", [&] { return folder.file("absent/quillon_config.xml"); }},
      {"a folder at the path",
       [&] {
         fs::create_directory(configurationPath());
         return configurationPath();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SystemFeature feature("System");
    std::string path = c.prepare();
    const auto error = feature.loadConfiguration(path);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->getErrorCode(), 5);
    EXPECT_EQ(messageOf(*error), "Error: Failed to create configuration file: " + path);
  }
  // The missing parent folder is not created on the way, and the folder standing at the path is
  // not replaced by a file.
  EXPECT_FALSE(fs::exists(folder.file("absent")));
  EXPECT_TRUE(fs::is_directory(configurationPath()));
}

TEST_F(ConfigurationTest, FifoAtThePathGivesCode5AtOnce) {
  // Opening a fifo for reading normally waits until someone opens it for writing, so a load that
  // opened it like an ordinary file would hang.
  ASSERT_EQ(mkfifo(configurationPath().c_str(), 0600), 0);
  std::string path = configurationPath();
  // Declared outside the lambda so that the load's result is still there once the helper has
  // returned.
  std::unique_ptr<cli::framework::ErrorResult> error;
  ASSERT_TRUE(quillon::test::returnsAtOnce(path, O_WRONLY, [&] { error = SystemFeature("System").loadConfiguration(path); }))
      << "loading from the fifo did not return";
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(messageOf(*error), "Error: Failed to create configuration file: " + configurationPath());
  EXPECT_EQ(error->getErrorCode(), 5);
  // The fifo must not have been swapped for a regular file holding the defaults.
  EXPECT_FALSE(fs::is_regular_file(configurationPath()));
}

TEST_F(ConfigurationTest, UnreadableFileIsNotReplacedByTheDefaults) {
  const std::string text = configurationFile(withValue(defaultEntries(), "EnableLog", "true"));
  writeFile(text);
  ASSERT_EQ(chmod(configurationPath().c_str(), 0), 0);
  // The folder stays writable, so only the check keeps the file.
  ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
  const std::string path = configurationPath();
  // Dropping root with setuid cannot be undone, so it happens in a child process and the tests
  // that follow keep their rights.
  const int code = quillon::test::runInChild([path] {
    // Root reads every file: drop to an ordinary user to make this one unreadable.
    if (geteuid() == 0 && setuid(65534) != 0) return 100;
    SystemFeature feature("System");
    std::string loaded = path;
    const auto error = feature.loadConfiguration(loaded);
    // The child can hand back only a number: the error's code, or 0 when the load succeeded. The
    // 100 above marks a failed change of user, so it cannot be mistaken for the expected 5.
    return error ? static_cast<int>(error->getErrorCode()) : 0;
  });
  EXPECT_EQ(code, 5);
  // The mode is restored first, since without root the test itself could not read the file back.
  ASSERT_EQ(chmod(configurationPath().c_str(), 0600), 0);
  EXPECT_EQ(fileText(), text);
}

TEST_F(ConfigurationTest, DefaultsAreWrittenOnlyUnderTheLock) {
  // A short wait, so that the case where the lock is held gives up after 50 milliseconds.
  testing::setLockWait(std::chrono::milliseconds(50));
  for (const auto& blocker : lockBlockers()) {
    SCOPED_TRACE(blocker.name);
    // Must stay alive until the end of the pass: destroying the holder would release the lock. It
    // is null for the blockers that put a link or a folder at the lock path.
    const auto holder = blocker.block();
    SystemFeature feature("System");
    std::string path = configurationPath();
    const auto error = feature.loadConfiguration(path);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->getErrorCode(), 5);
    // Only a lock that is really held asks the user to try again. A link or folder at the lock
    // path would still be there on the next run, so it gives the plain creation failure.
    EXPECT_EQ(messageOf(*error), "Error: " +
                                     std::string(blocker.busy ? "Configuration file is being changed by another run. "
                                                                "Please try again: "
                                                              : "Failed to create configuration file: ") +
                                     path);
    // Without the lock nothing is written, not even a partial file.
    EXPECT_FALSE(fs::exists(configurationPath()));
    // A file that is there is read without the lock.
    writeFile(configurationFile(withValue(defaultEntries(), "EnableLog", "true")));
    EXPECT_EQ(feature.loadConfiguration(path), nullptr);
    EXPECT_EQ(getConfigurationValue(feature.getConfiguration(), "EnableLog"), "true");
    // Removed so that the next blocker again meets an absent file, the case in which defaults have
    // to be written and the lock is needed.
    fs::remove(configurationPath());
  }
  // Taking the lock through the link would have created its target.
  EXPECT_FALSE(fs::exists(lockTarget()));
}

TEST_F(ConfigurationTest, FirstAccessFailureIsKeptAndNothingIsRead) {
  // A dangling link makes the first access fail with code 11 and would also reveal a write through
  // it, which the last line checks.
  fs::create_symlink(folder.file("elsewhere.xml"), configurationPath());
  const std::string& path = getConfigurationPath();
  // The path is still reported after a failed load, because the error text names it.
  EXPECT_EQ(path, configurationPath());
  const auto* error = getConfigurationError();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->getErrorCode(), 11);
  EXPECT_EQ(error->outputText(), "Error: " + symlinkMessage + path);
  // The error is the one text the program prints, whatever -output asked for.
  EXPECT_EQ(readConfiguration(), nullptr);
  // Compares pointers: the later read leaves the stored error in place instead of building another
  // one.
  EXPECT_EQ(getConfigurationError(), error);
  EXPECT_FALSE(fs::exists(folder.file("elsewhere.xml")));
}

TEST_F(ConfigurationTest, ReadingTakesTheFileAsItIsNow) {
  writeFile(configurationFile(defaultEntries()));
  // This is the first access, so it loads EnableLog as false. The file is then changed behind the
  // loaded configuration.
  ASSERT_EQ(getConfigurationError(), nullptr);
  writeFile(configurationFile(withValue(defaultEntries(), "EnableLog", "true"), propertyText("Foo", "bar")));
  auto read = readConfiguration();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(getConfigurationValue(*read, "ENABLELOG"), "true");
  EXPECT_EQ(getConfigurationValue(*read, "foo"), "bar");
  // A missing key reads as an empty string, so a caller cannot tell it from a key whose value is
  // empty.
  EXPECT_EQ(getConfigurationValue(*read, "missing"), "");
  // The loaded configuration is not what readers see.
  EXPECT_EQ(getConfigurationValue(SystemFeature::getInstance().getConfiguration(), "EnableLog"), "false");

  // Reading is stricter than loading: an empty file gives null here, whereas a load would put the
  // defaults in its place. The other two are unfinished XML and a root of the wrong kind.
  for (const std::string text : {"", "<Object", "<List></List>"}) {
    SCOPED_TRACE(text);
    writeFile(text);
    EXPECT_EQ(readConfiguration(), nullptr);
  }
}

// Files written by hand or by earlier versions hold relative paths: they name files beside the
// configuration file, wherever a run starts.
TEST_F(ConfigurationTest, ConfiguredPathsAreTakenInTheConfigurationsFolder) {
  const std::string here = folder.path().string();
  // An empty value stays empty instead of turning into the folder itself, and an absolute path is
  // kept. For relative ones "." parts, doubled slashes and a closing slash fall away, so
  // "fw//modules/" ends as "/fw/modules" under the folder, while ".." is kept as written.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"/var/log/q.log", "/var/log/q.log"},
      {"notes.txt", here + "/notes.txt"},
      {"./lib/./Korvo.SSDFeatures.so.3.0.0", here + "/lib/Korvo.SSDFeatures.so.3.0.0"},
      {"fw//modules/", here + "/fw/modules"},
      {"../up.log", here + "/../up.log"},
  };
  for (const auto& [value, used] : cases) {
    EXPECT_EQ(configuredPath(value), used) << value;
    vesk::core::AttributeMap configuration;
    // The inner attribute is a definition named in lower case and the outer one gives it the
    // value, so the lookup through LogFile() also has to ignore case.
    configuration.setAttribute(vesk::core::Attribute(vesk::core::Attribute("logfile", "", "string"), value));
    EXPECT_EQ(getConfiguredPath(configuration, attributes::LogFile()), used) << value;
  }
  // These call the joining step with a folder of its own: "." is dropped, and an absolute second
  // path replaces the base altogether.
  EXPECT_EQ(joinedPath("/base", "x/./y"), "/base/x/y");
  EXPECT_EQ(joinedPath("/base/", "/x"), "/x");
}

TEST(ConfigurationPaths, LookupFailuresSayWhy) {
  const quillon::test::TempDir folder;
  const std::string file = folder.file("file");
  ASSERT_TRUE(vesk::core::File::writeText(file, "x", false));
  // An empty reason covers both a path that exists and one that is simply missing; only other
  // failures are described. On Linux a name may have 255 bytes and a path 4096, so 256 and 5000
  // characters go past those limits.
  const std::pair<std::string, std::string> cases[] = {
      {file, ""},
      {folder.file("missing/x"), ""},
      {file + "/x", ""},  // a file where a folder would be: missing too
      {std::string(5000, 'a'), "file name too long"},
      {folder.file(std::string(256, 'n')), "file name too long"},
  };
  // The path is cut to 80 characters in the failure message because one of them is 5000 long.
  for (const auto& [path, reason] : cases) EXPECT_EQ(pathLookupFailure(path), reason) << path.substr(0, 80);
}

TEST(ConfigurationDocuments, EveryParseHandsOutItsOwnDocument) {
  const std::string text = configurationFile(defaultEntries());
  auto first = parseConfiguration(text);
  ASSERT_NE(first, nullptr);
  // Damages the entries, the root's properties and the order in turn, since sharing any one of
  // them between documents would spoil a later parse.
  first->entries->setAttribute(vesk::core::Attribute(attributes::EnableLog(), "true"));
  first->root->properties.clear();
  first->order.clear();

  // The same text again: nothing done to the first document shows in the second.
  const auto second = parseConfiguration(text);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(getConfigurationValue(*second->entries, "EnableLog"), "false");
  EXPECT_EQ(second->root->properties.size(), defaultEntries().size());
  EXPECT_EQ(second->order.size(), defaultEntries().size());
  EXPECT_TRUE(isValidConfiguration(*second));

  // Another text is read for what it says, and the first text again for what it says.
  const auto changed = parseConfiguration(configurationFile(withValue(defaultEntries(), "EnableLog", "TRUE")));
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(getConfigurationValue(*changed->entries, "EnableLog"), "TRUE");
  // Going back to the first text after a different one shows that the answer follows the text
  // given, not the last one parsed.
  EXPECT_EQ(getConfigurationValue(*parseConfiguration(text)->entries, "EnableLog"), "false");
}

TEST(ConfigurationDocuments, ATextThatDoesNotParseIsReportedEachTime) {
  const quillon::test::LogCapture log;
  const std::string marker = "Unable to convert the given xml string to an XmlElement";
  // Two passes over the same text: a parser that remembered the first failure and returned null
  // silently would fail on the second.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Cleared before each parse, so the message found on the second pass cannot be the one left by
    // the first.
    vesk::core::clearMemoryLog();
    EXPECT_EQ(parseConfiguration("<Object"), nullptr);
    EXPECT_NE(log.text().find(marker), std::string::npos) << attempt;
  }
}

}  // namespace
}  // namespace cli::system
