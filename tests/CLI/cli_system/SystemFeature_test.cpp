/*
 * Tests the system feature below the command line: hand-built parsed commands go straight to run
 * or setProperty, without the framework's parser. A set is judged in two places, the configuration
 * in memory (storedValue) and the file on disk (fileValue, fileText), because the two can part
 * when a write fails. The tests cover the command table, the checks on each key's value, key
 * spelling, failed writes, files changed by other runs, locking and the listing of a show. Several
 * tables run their rows in sequence on the same feature and file, so a row may depend on what
 * earlier rows left.
 */
#include "CLI/cli_system/SystemFeature.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "CLI/cli_system/BuildSettings.h"
#include "CLI/cli_system/ConfigurationFiles.h"
#include "support/Fifo.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/ObjectListResult.h"

namespace cli::system {
namespace {

namespace fs = boost::filesystem;
namespace fw = cli::framework;
using quillon::test::configurationFile;
using quillon::test::defaultEntries;
using quillon::test::Entries;
using quillon::test::propertyText;

class SystemFeatureTest : public quillon::test::ConfigurationFolder {
 protected:
  // Does what the parser would do for a set: the target takes no value and so maps to an empty
  // string. The key is stored exactly as given, which lets a test pass a spelling or a key that
  // does not belong to the command.
  static fw::ParsedCommand setCommand(const std::string& key, const std::string& value) {
    fw::ParsedCommand parsed;
    parsed.verb = "set";
    parsed.targets["-system"] = "";
    parsed.properties[key] = value;
    return parsed;
  }
  // Only the id is filled in, as run chooses the command by it. The other members keep their
  // defaults.
  static fw::CommandSpec specWithId(std::uint32_t id) {
    fw::CommandSpec spec;
    spec.id = id;
    return spec;
  }
  SystemFeature& feature() const { return SystemFeature::getInstance(); }
  // The value in memory, which may be newer than the file after a failed write. Compare fileValue,
  // which reads the file again.
  std::string storedValue(const std::string& key) const {
    return getConfigurationValue(feature().getConfiguration(), key);
  }
  std::string fileValue(const std::string& key) const {
    const auto read = readConfiguration();
    return read ? getConfigurationValue(*read, key) : "<no file>";
  }
};

TEST(SystemFeatureCommands, FiveCommandsOnTheSystemTarget) {
  struct Case {
    std::uint32_t id;
    std::string name;
    std::string verb;
    std::vector<std::string> options;
    std::string property;
    std::string valueRule;
    std::string description;
    std::string propertyDescription;
  };
  // Id 3 is left out because no command is offered for it, though run still accepts it, as the
  // EnableLSIAdapter rows of SetChecksEachKeysValue show. The ids must not be renumbered to close
  // the gap.
  const Case cases[] = {
      {0, "EnableLog", "set", {"-help"}, "EnableLog", "'true'|'false'", "Enable/Disable Korvo Quillon debug log.",
       "true = enable Korvo Quillon logging. false = disable Korvo Quillon logging."},
      {1, "LogFile", "set", {"-help"}, "LogFile", "file name", "Set the path and filename of the Korvo Quillon log file.",
       "Valid directory path and file name"},
      {2, "System", "show", {"-help", "-display"}, "", "", "Show Korvo Quillon's configuration settings.", ""},
      {4, "AdditionalFWModDir", "set", {}, "AdditionalFWModDir", "directory path",
       "Add an additional firmware module directory.", "Valid path to directory containing firmware module(s)."},
      {5, "KorvoSSDFeaturesPath", "set", {}, "KorvoSSDFeaturesPath", "library path",
       "Set the path to the Korvo SSD Features library.", "Valid path to Korvo SSD Features library."},
  };
  // The one blank element at the front shows that existing entries are kept; the specs of the
  // feature therefore start at index 1.
  std::vector<fw::CommandSpec> paths(1);  // getPaths appends
  SystemFeature("System").getPaths(paths);
  ASSERT_EQ(paths.size(), 1 + std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const fw::CommandSpec& spec = paths[i + 1];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(spec.id, c.id);
    EXPECT_EQ(spec.name, c.name);
    EXPECT_EQ(spec.verb, c.verb);
    EXPECT_EQ(spec.description, c.description);
    std::vector<std::string> options;
    for (const auto& option : spec.options) options.push_back(option.name);
    EXPECT_EQ(options, c.options);
    ASSERT_EQ(spec.targets.size(), 1u);
    EXPECT_EQ(spec.targets[0].name, "-system");
    EXPECT_TRUE(spec.targets[0].required);
    EXPECT_FALSE(spec.targets[0].valueRequired);
    EXPECT_EQ(spec.targets[0].valueRule, "");
    EXPECT_EQ(spec.targets[0].description, "System target is required.");
    EXPECT_EQ(spec.targets[0].shortForm, "");
    EXPECT_TRUE(spec.targets[0].noValue);
    // The show command takes no property, so the property checks below do not apply to it.
    if (c.property.empty()) {
      EXPECT_TRUE(spec.properties.empty());
      continue;
    }
    ASSERT_EQ(spec.properties.size(), 1u);
    EXPECT_EQ(spec.properties[0].name, c.property);
    EXPECT_TRUE(spec.properties[0].required);
    EXPECT_TRUE(spec.properties[0].valueRequired);
    EXPECT_EQ(spec.properties[0].valueRule, c.valueRule);
    EXPECT_EQ(spec.properties[0].description, c.propertyDescription);
  }
}

TEST(SystemFeatureCommands, RegisteredWithTheFrameworkAtStartUp) {
  std::vector<std::uint32_t> ids;
  // The framework may hold commands of other features, so candidates are picked by the address of
  // the shared instance. The order of the ids is compared as well.
  for (const auto& candidate : fw::Framework::getInstance()->buildCommands()) {
    if (candidate.feature == &SystemFeature::getInstance()) ids.push_back(candidate.spec.id);
  }
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{0, 1, 2, 4, 5}));
  // The name "System" is already taken by the shared instance, so a second feature under it must
  // be turned down.
  SystemFeature other("System");
  EXPECT_FALSE(fw::Framework::getInstance()->addFeature("System", &other));
}

TEST(SystemFeatureCommands, ListContainsIgnoreCase) {
  // The leading blank in " LogFile" is part of the name: " logfile" matches it and "LogFile" does
  // not. An empty name is found only because the list holds an empty entry.
  const std::vector<std::string> names = {"EnableLog", " LogFile", ""};
  EXPECT_TRUE(listContainsIgnoreCase(names, "ENABLELOG"));
  EXPECT_TRUE(listContainsIgnoreCase(names, " logfile"));
  EXPECT_TRUE(listContainsIgnoreCase(names, ""));
  EXPECT_FALSE(listContainsIgnoreCase(names, "LogFile"));
  EXPECT_FALSE(listContainsIgnoreCase({}, ""));
}

// The current folder of the process, changed for the object's life.
struct WorkingFolder {
  // The member initializer of previous runs before this body, so the old folder is recorded before
  // the change.
  explicit WorkingFolder(const boost::filesystem::path& path) { boost::filesystem::current_path(path); }
  ~WorkingFolder() { boost::filesystem::current_path(previous); }
  // A copy would restore the folder a second time, at the end of its own life.
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;
  const boost::filesystem::path previous = boost::filesystem::current_path();
};

TEST_F(SystemFeatureTest, SetChecksEachKeysValue) {
  const std::string file = folder.file("library.so");
  ASSERT_TRUE(vesk::core::File::writeText(file, "lib", false));
  const std::string dir = folder.path().string();
  const std::string missing = folder.file("missing");
  // Relative paths are taken against the folder the setting run starts in.
  const WorkingFolder inFolder(folder.path());
  // Asked from the system after the change, since it reports the folder with symbolic links
  // resolved, which may differ from the path used to enter it.
  const std::string here = boost::filesystem::current_path().string();
  struct Case {
    std::uint32_t id;
    std::string key;
    std::string value;
    int code;
    std::string text;
    std::string stored = "";  // "": the value as typed
  };
  const std::string notBoolean = " property. Supported values are 'true' and 'false'.";
  const std::string uncarried =
      " property. It holds a character that the configuration file cannot carry (a control character other than "
      "tab, line feed and carriage return, or bytes that are not UTF-8).";
  const std::string noLibrary = "Error: Invalid path given for KorvoSSDFeaturesPath property. File must exist.";
  const std::string tooLong = std::string(130000, 'l');
  // The last part alone has 304 characters, above the usual limit of 255 for one name, so it is
  // refused even where the whole path is short enough. tooLong goes past the limit for a whole
  // path.
  const std::string longPart = dir + "/" + std::string(300, 'p') + ".log";
  // The link points to itself, so looking up anything below it ends with the system's error for
  // too many links.
  boost::filesystem::create_symlink("loop", folder.file("loop"));
  // The rows share one configuration and keep the values set before them. When a path is made
  // absolute, "." parts are dropped but ".." parts stay: "./logs/./../x.log" becomes here +
  // "/logs/../x.log", since removing "logs/.." would name another place if logs were a symbolic
  // link. The check for characters the file cannot carry comes before the check of the key's own
  // rule: "tr\x01ue" gives code 8, not the code 6 of a wrong boolean. A relative path is quoted in
  // an error as typed, not in its absolute form.
  const Case cases[] = {
      {0, "EnableLog", "TRUE", 0, "Set EnableLog successful."},
      {0, "EnableLog", "false", 0, "Set EnableLog successful."},
      {0, "EnableLog", "yes", 6, "Error: Invalid value for EnableLog" + notBoolean},
      {0, "EnableLog", "", 6, "Error: Invalid value for EnableLog" + notBoolean},
      {3, "EnableLSIAdapter", "True", 0, "Set EnableLSIAdapter successful."},
      {3, "EnableLSIAdapter", "1", 6, "Error: Invalid value for EnableLSIAdapter" + notBoolean},
      {1, "LogFile", missing + "/quillon.log", 0, "Set LogFile successful."},
      {1, "LogFile", "relative.log", 0, "Set LogFile successful.", here + "/relative.log"},
      {1, "LogFile", "./logs/./../x.log", 0, "Set LogFile successful.", here + "/logs/../x.log"},
      {1, "LogFile", "/tmp/a&b<\"c'>.log", 0, "Set LogFile successful."},
      {1, "LogFile", dir, 9, "Error: Invalid file name - " + dir},
      {1, "LogFile", ".", 9, "Error: Invalid file name - ."},
      {1, "LogFile", "..", 9, "Error: Invalid file name - .."},
      // Paths that can only name a folder keep that meaning: none is stored as the file it would become.
      {1, "LogFile", "library.so/", 9, "Error: Invalid file name - library.so/"},
      {1, "LogFile", "missing/", 9, "Error: Invalid file name - missing/"},
      {1, "LogFile", "missing/..", 9, "Error: Invalid file name - missing/.."},
      {1, "LogFile", "missing/.", 9, "Error: Invalid file name - missing/."},
      {1, "LogFile", missing + "/new.log/..", 9, "Error: Invalid file name - " + missing + "/new.log/.."},
      {1, "LogFile", "missing/.../x.log", 0, "Set LogFile successful.", here + "/missing/.../x.log"},
      // What the system cannot look up is refused with its reason.
      {1, "LogFile", tooLong, 9, "Error: Invalid file name - " + tooLong + ": file name too long"},
      {1, "LogFile", longPart, 9, "Error: Invalid file name - " + longPart + ": file name too long"},
      {1, "LogFile", "loop/x.log", 9, "Error: Invalid file name - loop/x.log: too many levels of symbolic links"},
      // What the file cannot carry is refused; tab, line feed and carriage return are carried.
      {1, "LogFile", "esc\x1B[0m.log", 8, "Error: Invalid value for LogFile" + uncarried},
      {1, "LogFile", "latin1-\xE9.log", 8, "Error: Invalid value for LogFile" + uncarried},
      {1, "LogFile", "\xEF\xBF\xBF.log", 8, "Error: Invalid value for LogFile" + uncarried},
      {1, "LogFile", missing + "/a\tb\nc\rd.log", 0, "Set LogFile successful."},
      {1, "LogFile", missing + "/caf\xC3\xA9.log", 0, "Set LogFile successful."},
      {0, "EnableLog", "tr\x01ue", 8, "Error: Invalid value for EnableLog" + uncarried},
      {4, "AdditionalFWModDir", "\x7F\x01", 8, "Error: Invalid value for AdditionalFWModDir" + uncarried},
      {4, "AdditionalFWModDir", dir, 0, "Set AdditionalFWModDir successful."},
      {4, "AdditionalFWModDir", ".", 0, "Set AdditionalFWModDir successful.", here},
      {4, "AdditionalFWModDir", "missing", 8,
       "Error: Invalid directory given for AdditionalFWModDir property. Directory must exist."},
      {4, "AdditionalFWModDir", missing, 8,
       "Error: Invalid directory given for AdditionalFWModDir property. Directory must exist."},
      {4, "AdditionalFWModDir", file, 8,
       "Error: Invalid directory given for AdditionalFWModDir property. Directory must exist."},
      {5, "KorvoSSDFeaturesPath", file, 0, "Set KorvoSSDFeaturesPath successful."},
      {5, "KorvoSSDFeaturesPath", "./library.so", 0, "Set KorvoSSDFeaturesPath successful.", here + "/library.so"},
      {5, "KorvoSSDFeaturesPath", missing, 8,
       "Error: Invalid path given for KorvoSSDFeaturesPath property. File must exist."},
      {5, "KorvoSSDFeaturesPath", dir, 8,
       "Error: Invalid path given for KorvoSSDFeaturesPath property. File must exist."},
      {5, "KorvoSSDFeaturesPath", "library.so/", 8, noLibrary},
      {5, "KorvoSSDFeaturesPath", "./library.so/.", 8, noLibrary},
      {5, "KorvoSSDFeaturesPath", tooLong, 8,
       "Error: Invalid path given for KorvoSSDFeaturesPath property. The path cannot be used: file name too long."},
      {4, "AdditionalFWModDir", tooLong, 8,
       "Error: Invalid directory given for AdditionalFWModDir property. The path cannot be used: file name too long."},
      {4, "AdditionalFWModDir", dir + "/", 0, "Set AdditionalFWModDir successful."},
      {5, "KorvoSSDFeaturesPath", "esc\x1B", 8, "Error: Invalid value for KorvoSSDFeaturesPath" + uncarried},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + "=" + c.value);
    // Taken before each run, so that a refused value can be shown to change neither the memory nor
    // the file.
    const std::string before = storedValue(c.key);
    const std::string fileBefore = fileText();
    const auto result = feature().run(specWithId(c.id), setCommand(c.key, c.value));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getErrorCode(), c.code);
    EXPECT_EQ(result->outputText(), c.text);
    if (c.code == 0) {
      // Stored as typed or made absolute, and the whole configuration is in the file.
      const std::string stored = c.stored.empty() ? c.value : c.stored;
      // Memory and file must agree on the same text; the case of a boolean is kept, so "TRUE" is
      // not turned into "true".
      EXPECT_EQ(storedValue(c.key), stored);
      EXPECT_EQ(fileValue(c.key), stored);
      // Parsing the text again shows that the markup characters in values such as a&b<"c'> were
      // escaped and that the entries stand in the feature's order.
      const auto document = parseConfiguration(fileText());
      ASSERT_NE(document, nullptr);
      EXPECT_TRUE(isValidConfiguration(*document));
      EXPECT_EQ(document->order, feature().getOrder());
    } else {
      // A refusal must leave even the bytes of the file alone, not only the key in question.
      EXPECT_EQ(storedValue(c.key), before);
      EXPECT_EQ(fileText(), fileBefore);
    }
  }
  // A value stored as typed loads again.
  SystemFeature reloaded("System");
  std::string path = configurationPath();
  // A null result means that the load succeeded. "True" comes from the earlier EnableLSIAdapter
  // row, as the later "1" was refused.
  EXPECT_EQ(reloaded.loadConfiguration(path), nullptr);
  EXPECT_EQ(getConfigurationValue(reloaded.getConfiguration(), "EnableLSIAdapter"), "True");
}

TEST_F(SystemFeatureTest, LibraryPathThatIsAFifoIsRefusedAtOnce) {
  // Opening a fifo for reading normally waits until a writer appears, so a check that simply
  // opened the path could hang. The path exists but is no regular file, and must get the same
  // answer as a missing one.
  const std::string fifo = folder.file("library.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::unique_ptr<cli::framework::ResultBase> result;
  // Fatal on failure, because result is filled in by the callback and is still null if the call
  // did not finish.
  ASSERT_TRUE(quillon::test::returnsAtOnce(
      fifo, O_WRONLY, [&] { result = feature().run(specWithId(5), setCommand("KorvoSSDFeaturesPath", fifo)); }))
      << "checking the fifo did not return";
  EXPECT_EQ(result->getErrorCode(), 8);
  EXPECT_EQ(result->outputText(), "Error: Invalid path given for KorvoSSDFeaturesPath property. File must exist.");
  EXPECT_EQ(storedValue("KorvoSSDFeaturesPath"), "");
}

TEST_F(SystemFeatureTest, SetWithoutItsPropertyOrOfAnUnknownKey) {
  // The attribute says which key to set, while the parsed command carries only LogFile, so there
  // is no value to take.
  auto missing = feature().setProperty(attributes::EnableLog(), setCommand("LogFile", "/x"));
  EXPECT_EQ(missing->getErrorCode(), 7);
  EXPECT_EQ(missing->outputText(), "Error: Could not find property for: EnableLog");
  // Property names are looked up as registered.
  auto otherCase = feature().setProperty(attributes::EnableLog(), setCommand("enablelog", "true"));
  EXPECT_EQ(otherCase->getErrorCode(), 7);

  // Here the command does carry the property, but Foo is no key that can be set. The code is 7 as
  // before; only the text tells the two failures apart.
  const vesk::core::Attribute foo("Foo", "Foo", "string");
  auto unknown = feature().setProperty(foo, setCommand("Foo", "x"));
  EXPECT_EQ(unknown->getErrorCode(), 7);
  EXPECT_EQ(unknown->outputText(), "Error: Invalid property");
  EXPECT_EQ(storedValue("EnableLog"), "false");
}

TEST_F(SystemFeatureTest, UnknownCommandIdentifiers) {
  // 6 is the first id above the highest one in use, and 99 is far outside the range.
  for (std::uint32_t id : {6u, 99u}) {
    const auto result = feature().run(specWithId(id), setCommand("EnableLog", "true"));
    EXPECT_EQ(result->getErrorCode(), 3);
    EXPECT_EQ(result->outputText(), "Error: CommandSpecId " + std::to_string(id) +
                                        " of Feature System is not supported in the current context.");
  }
}

// A hand-edited file may spell a key in another case, or hold it twice: after a set the key has
// one entry, under its own name, where its first spelling stood, and the next load reads the value
// set; the other entries stay in their order.
TEST_F(SystemFeatureTest, OtherEntriesSurviveASetInTheirOrder) {
  const struct {
    const char* what;
    std::string extra;  // entries after the five keys, the first of which is spelt "enablelog"
  } cases[] = {
      {"another case", propertyText("Zed", "z") + propertyText("Foo", "f")},
      {"twice", propertyText("Zed", "z") + propertyText("EnableLog", "false") + propertyText("Foo", "f")},
      {"three times", propertyText("ENABLELOG", "false") + propertyText("Zed", "z") +
                          propertyText("EnableLog", "false") + propertyText("Foo", "f")},
  };
  // Every case ends with the same seven keys. "twice" starts from eight entries and "three times"
  // from nine, so one and two surplus spellings of EnableLog have to go.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Entries entries = defaultEntries();
    // Replaces the first default entry, so the misspelt key stands at the front and the merged one
    // is expected there too.
    entries[0] = {"enablelog", "false"};
    writeFile(configurationFile(entries, c.extra));
    const auto result = feature().run(specWithId(0), setCommand("EnableLog", "true"));
    EXPECT_EQ(result->outputText(), "Set EnableLog successful.");
    const std::vector<std::string> order = {"EnableLog", "EnableLSIAdapter", "LogFile", "AdditionalFWModDir",
                                            "KorvoSSDFeaturesPath", "Zed", "Foo"};
    EXPECT_EQ(feature().getOrder(), order);
    // The order list could be right while the map still held a second spelling; the size rules
    // that out.
    EXPECT_EQ(feature().getConfiguration().size(), order.size());
    const auto document = parseConfiguration(fileText());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->order, order);
    EXPECT_EQ(getConfigurationValue(*document->entries, "EnableLog"), "true");
    EXPECT_EQ(getConfigurationValue(*document->entries, "Foo"), "f");
    EXPECT_EQ(fileValue("EnableLog"), "true");
  }
}

// Of two spellings of a key in a hand-edited file, its own is read, whatever the map's order.
TEST(ConfigurationValue, TheKeysOwnSpellingIsRead) {
  // In byte order "enablelog" sorts after "EnableLog" and the other two sort before it, so taking
  // simply the first or the last match would fail for one of them.
  for (const char* other : {"enablelog", "ENABLELOG", "EnAbLeLoG"}) {
    vesk::core::AttributeMap entries;
    entries.setAttribute(vesk::core::Attribute(attributes::EnableLog(), "true"));
    entries.setAttribute(vesk::core::Attribute(other, other, vesk::core::ValueType::string()));
    entries.findAttribute(other)->second.setValueFromString("false");
    EXPECT_EQ(getConfigurationValue(entries, "EnableLog"), "true") << other;
  }
}

TEST_F(SystemFeatureTest, SetThatCannotWriteTheFile) {
  // Loads the configuration while the file can still be reached, so the errors below come from
  // writing and not from loading.
  ASSERT_EQ(getConfigurationError(), nullptr);
  struct Case {
    std::string name;
    // A plain function pointer is enough because the lambdas capture nothing; they receive the
    // configuration path as argument.
    void (*prepare)(const std::string& path);
    int code;
    std::string message;
  };
  const Case cases[] = {
      {"folder gone", [](const std::string& path) { fs::remove_all(fs::path(path).parent_path()); }, 5,
       "Error: Failed to write Korvo Quillon configuration file. "},
      {"link at the path",
       [](const std::string& path) {
         // The case before removed the folder, so it has to be made again before the link can be
         // placed in it.
         fs::create_directories(fs::path(path).parent_path());
         fs::create_symlink(path + ".target", path);
       },
       11, "Error: Configuration file given is a symlink. Please resolve by deleting or removing symlink: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(configurationPath());
    // The value contains the case's name, so the check of the stored value cannot pass on what the
    // previous case left.
    const auto result = feature().run(specWithId(1), setCommand("LogFile", "/tmp/" + c.name));
    EXPECT_EQ(result->getErrorCode(), c.code);
    EXPECT_EQ(result->outputText(), c.message + configurationPath());
    // The run goes on with the new value.
    EXPECT_EQ(storedValue("LogFile"), "/tmp/" + c.name);
  }
  // The link's target never existed. Had the write followed the link, the target would have been
  // created.
  EXPECT_FALSE(fs::exists(configurationPath() + ".target"));
}

TEST_F(SystemFeatureTest, SetChangesTheFileAsOtherRunsLeftIt) {
  ASSERT_EQ(getConfigurationError(), nullptr);  // this run's load
  // Differs from what this run has loaded in two places, LogFile and the extra entry Foo, and both
  // must survive a set of EnableLog.
  const std::string other = configurationFile(quillon::test::withValue(defaultEntries(), "LogFile", "/other.log"),
                                              propertyText("Foo", "f"));
  const std::string corrupted = configurationFile(defaultEntries(), "", "Other");
  struct Case {
    std::string name;
    const std::string* meanwhile;  // what another run left in the file; null: it removed the file
    int code;
    std::string logFile;  // in the file afterwards
  };
  // The order counts: the second row finds no file and still expects "/other.log" and Foo, which
  // this run took over from the file during the first row. The third row needs a file that no
  // longer loads, so that the set stops with code 12.
  const Case cases[] = {
      {"another run's change", &other, 0, "/other.log"},
      {"file removed", nullptr, 0, "/other.log"},  // written from the configuration as it was last read
      {"file corrupted", &corrupted, 12, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.meanwhile != nullptr) {
      writeFile(*c.meanwhile);
    } else {
      fs::remove(configurationPath());
    }
    const auto result = feature().run(specWithId(0), setCommand("EnableLog", "true"));
    EXPECT_EQ(result->getErrorCode(), c.code) << result->outputText();
    if (c.code != 0) {
      // The corrupted file must stay as the other run left it, so there are no values to compare
      // and the remaining checks are skipped.
      EXPECT_EQ(fileText(), *c.meanwhile);
      continue;
    }
    EXPECT_EQ(fileValue("EnableLog"), "true");
    EXPECT_EQ(fileValue("LogFile"), c.logFile);
    EXPECT_EQ(fileValue("Foo"), "f");
  }
}

TEST_F(SystemFeatureTest, ASetThatCannotHaveTheLockChangesNothing) {
  ASSERT_EQ(getConfigurationError(), nullptr);
  // Keeps the test short, as a set waits for a lock that is held before it gives up.
  testing::setLockWait(std::chrono::milliseconds(50));
  const std::string before = fileText();
  for (const auto& blocker : lockBlockers()) {
    SCOPED_TRACE(blocker.name);
    // Keeps the lock blocked until the end of this pass; without the variable the returned holder
    // would be gone before the set runs.
    const auto holder = blocker.block();
    const auto result = feature().run(specWithId(0), setCommand("EnableLog", "true"));
    EXPECT_EQ(result->getErrorCode(), 5);
    // The code is 5 in both situations. Only the message separates a lock held by another run,
    // where trying again helps, from one that cannot be had at all.
    EXPECT_EQ(result->outputText(),
              std::string(blocker.busy ? "Error: Configuration file is being changed by another run. Please try again: "
                                       : "Error: Failed to write Korvo Quillon configuration file. ") +
                  configurationPath());
    EXPECT_EQ(fileText(), before);
    // Reading takes no lock.
    EXPECT_EQ(feature().run(specWithId(2), fw::ParsedCommand())->getErrorCode(), 0);
  }
  EXPECT_FALSE(fs::exists(lockTarget()));
}

TEST_F(SystemFeatureTest, NothingIsWrittenOverAConfigurationThatFailedToLoad) {
  const std::string corrupted = configurationFile(defaultEntries(), "", "Other");
  writeFile(corrupted);
  const auto set = feature().run(specWithId(0), setCommand("EnableLog", "true"));
  const auto shown = feature().run(specWithId(2), fw::ParsedCommand());
  // Set and show must report the same load error. The pointers are borrowed from set and shown,
  // which outlive the loop.
  for (const fw::ResultBase* result : {set.get(), shown.get()}) {
    EXPECT_EQ(result->getErrorCode(), 12);
    EXPECT_EQ(result->outputText(),
              "Error: Configuration file given is corrupted. Please resolve by deleting or manually editing: " +
                  configurationPath());
  }
  EXPECT_EQ(fileText(), corrupted);
}

TEST_F(SystemFeatureTest, ShowListsTheRequestedKeys) {
  writeFile(configurationFile(defaultEntries(), propertyText("Foo", "f")));
  using Listing = std::vector<std::pair<std::string, std::string>>;
  const std::string none = "Property does not exist.";
  struct Case {
    const char* display;  // null: no -display
    Listing listing;
  };
  // Known keys are listed in the order of the configuration, not of the request:
  // "foo,KORVOSSDFEATURESPATH" gives KorvoSSDFeaturesPath before Foo, each under its own spelling.
  // Unknown names follow, as typed and once each regardless of case, so "LogFile,Bar,bar,," yields
  // one Bar and one empty name. Blanks are not trimmed, which makes " LogFile" unknown.
  const Case cases[] = {
      {nullptr, {{"EnableLog", "false"}, {"LogFile", "/var/log/test.log"}}},
      {"EnableLSIAdapter", {{"EnableLSIAdapter", "false"}}},
      {"logfile", {{"LogFile", "/var/log/test.log"}}},
      {"foo,KORVOSSDFEATURESPATH", {{"KorvoSSDFeaturesPath", ""}, {"Foo", "f"}}},
      {"Bar,EnableLog", {{"EnableLog", "false"}, {"Bar", none}}},
      {"EnableLog, LogFile", {{"EnableLog", "false"}, {" LogFile", none}}},
      {"LogFile,Bar,bar,,", {{"LogFile", "/var/log/test.log"}, {"Bar", none}, {"", none}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display ? c.display : "(no -display)");
    fw::ParsedCommand parsed;
    parsed.verb = "show";
    parsed.targets["-system"] = "";
    if (c.display) parsed.options["-display"] = c.display;
    const auto result = feature().run(specWithId(2), parsed);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getErrorCode(), 0);
    // Looks at the result's structure instead of its printed text, so names and values are
    // compared without the layout.
    const auto* list = dynamic_cast<const fw::ObjectListResult*>(result.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getCount(), 1u);
    EXPECT_EQ(list->begin()->first, "Korvo Quillon Configuration File");
    Listing listing;
    const fw::PropertyListResult& properties = list->begin()->second;
    for (auto it = properties.propertiesBegin(); it != properties.propertiesEnd(); ++it) {
      listing.push_back({it->first, it->second->outputText()});
    }
    // Compares the pairs in sequence, so a wrong order fails as well as a wrong value.
    EXPECT_EQ(listing, c.listing);
  }
}

// Relative paths that the file holds are shown as the paths that are used; other entries as they are.
TEST_F(SystemFeatureTest, ShowGivesPathsAsTheyAreUsed) {
  Entries entries = quillon::test::withValue(defaultEntries(), "LogFile", "notes.txt");
  entries = quillon::test::withValue(entries, "AdditionalFWModDir", "fw");
  // The leading "./" is dropped when the path is made absolute, as it is for a set.
  entries = quillon::test::withValue(entries, "KorvoSSDFeaturesPath", "./lib/Korvo.SSDFeatures.so.3.0.0");
  writeFile(configurationFile(entries, propertyText("Foo", "relative")));
  fw::ParsedCommand parsed;
  parsed.options["-display"] = "LogFile,AdditionalFWModDir,KorvoSSDFeaturesPath,Foo";
  const auto result = feature().run(specWithId(2), parsed);
  // The expected paths start at the test's folder although this test does not change the current
  // folder, unlike SetChecksEachKeysValue, where typed paths depend on it. Foo holds no path the
  // program uses, so its value "relative" is printed unchanged.
  const std::string here = folder.path().string();
  EXPECT_EQ(result->outputText(), "- Korvo Quillon Configuration File -\nLogFile: " + here +
                                      "/notes.txt\nAdditionalFWModDir: " + here + "/fw\nKorvoSSDFeaturesPath: " + here +
                                      "/lib/Korvo.SSDFeatures.so.3.0.0\nFoo: relative\n\n");
  // The file keeps what it held.
  EXPECT_EQ(fileValue("LogFile"), "notes.txt");
}

}  // namespace
}  // namespace cli::system
