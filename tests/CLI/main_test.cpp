// The built program run as a process in the test installation directory, with the stand-in
// features library.

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "CLI/cli_system/ConfigurationFiles.h"
#include "support/DynamicDependencies.h"
#include "support/ParserCheck.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "vesk/core/File.h"
#include "vesk/core/Strings.h"

namespace {

using quillon::test::Entries;
using quillon::test::ProgramOptions;
using quillon::test::ProgramRun;
using quillon::test::runProgram;
using quillon::test::StandardOutput;
using quillon::test::withValue;

// These macros initialise char arrays, so the build has to define each of them as a string
// literal. The tests compare and join them as std::string, which is why the uses below wrap them
// first.
constexpr char program[] = QUILLON_PROGRAM;
constexpr char installation[] = QUILLON_TEST_INSTALLATION;  // "" when the build has none of its own
constexpr char featuresLibrary[] = QUILLON_FEATURES_LIBRARY;
constexpr char valgrind[] = QUILLON_VALGRIND;  // "" in sanitizer builds

// The piece after the final line feed is dropped, so a text that ends in a line feed does not
// count an extra line: "GetVer\nUnload\n" gives two entries. Only one empty piece goes, so a blank
// line at the end of the text still shows up as an entry.
std::vector<std::string> lines(const std::string& text) {
  auto split = vesk::core::splitString(text, "\n");
  if (!split.empty() && split.back().empty()) split.pop_back();
  return split;
}

// Each test gets a new temporary folder, but the installation directory is one fixed path that
// SetUp wipes. Two processes running tests of this fixture at the same time would therefore delete
// each other's configuration and libraries.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip has to stand before remove_all: it returns from SetUp, so nothing is deleted unless
    // the build names a directory of its own. A skip here also keeps the test body from running.
    if (std::string(installation).empty()) GTEST_SKIP() << "the build's installation directory is not its own";
    boost::filesystem::remove_all(installation);
    boost::filesystem::create_directories(installation);
  }

  // The name is appended as it is, without a separator, so the installation path must itself end
  // in a slash for the result to lie inside that directory.
  std::string installed(const std::string& name) const { return std::string(installation) + name; }
  // ASSERT_TRUE returns from this helper only. When the write fails, the failure is recorded but
  // the calling test goes on with whatever configuration is there.
  void configure(const Entries& entries) const {
    ASSERT_TRUE(vesk::core::File::writeText(installed("quillon_config.xml"),
                                            quillon::test::configurationFile(entries), false));
  }
  // The default configuration with the stand-in named by its path.
  Entries withLibrary(const std::string& path = featuresLibrary) const {
    // The log file is pointed into the test's own folder even where logging stays off, so a test
    // that wants a log changes EnableLog alone and then reads debug.log.
    return withValue(withValue(quillon::test::defaultEntries(), "KorvoSSDFeaturesPath", path), "LogFile",
                     folder.file("debug.log"));
  }
  // The options are taken by value, so the defaults added here do not leak into the caller's
  // object and one set of options can serve several runs. Runs started without this helper get
  // neither the program name nor the call log.
  ProgramRun run(const std::vector<std::string>& arguments, ProgramOptions options = {},
                 const std::string& path = program) const {
    if (options.programName.empty()) options.programName = "quillon";
    // All runs of a test name the same call log. Tests that start more than one run delete the
    // file before the run they examine, so that calls() describes that run alone.
    options.environment.emplace_back("QUILLON_SIM_CALL_LOG", folder.file("calls.log"));
    return runProgram(path, arguments, options);
  }
  // A copy of the program that any user can reach: the build tree may lie in a private folder.
  std::string publicCopy() const {
    namespace fs = boost::filesystem;
    // These bits add up to mode 0755: 0700 for the owner, 0050 for the group and 0005 for others.
    // The folder needs them as well as the file, because another user must be able to pass through
    // the folder to reach the copy.
    const auto everyone = fs::owner_all | fs::group_read | fs::group_exe | fs::others_read | fs::others_exe;
    const std::string copy = folder.file("quillon");
    // copy_file without options throws when the target exists, so a test can call this helper once
    // and has to reuse the returned path, as the refusal test does for its two runs.
    fs::copy_file(program, copy);
    fs::permissions(copy, everyone);
    fs::permissions(folder.path(), everyone);
    return copy;
  }
  std::vector<std::string> calls() const { return lines(vesk::core::File::readText(folder.file("calls.log"))); }

  quillon::test::TempDir folder;
};

TEST_F(Program, NotRootPrintsTheRefusalAndCreatesNothing) {
  ProgramOptions other;
  // The refusal depends on the run not being root, so an id other than 0 is needed here.
  other.user = 65534;
  other.programName = "./quillon";
  const std::string copy = publicCopy();
  const ProgramRun refused = run({"version"}, other, copy);
  EXPECT_EQ(refused.status, 238);
  EXPECT_EQ(refused.out, "./quillon Requires admin privileges.\n");
  // An empty installation directory shows that no default configuration was written before the
  // refusal, and the absent call log shows that the features library was not called either.
  EXPECT_TRUE(boost::filesystem::is_empty(installation));
  EXPECT_FALSE(boost::filesystem::exists(folder.file("calls.log")));

  other.output = StandardOutput::deviceFull;
  const ProgramRun unwritten = run({"version"}, other, copy);
  // The refusal's own code is not 0, so it outlives the write error: the status stays 238 and does
  // not turn into 1.
  EXPECT_EQ(unwritten.status, 238);
  EXPECT_EQ(unwritten.err, "quillon: write error: No space left on device\n");
}

// A result that does not reach standard output fails the run: one line on standard error names
// the failure, and the exit status is 1 where the result's own code is 0. The debug log is on, so
// a file stays open through the run that must not take the place of a closed standard output.
TEST_F(Program, ResultThatCannotBeWrittenFailsTheRun) {
  configure(withValue(withLibrary(), "EnableLog", "true"));
  const std::pair<StandardOutput, std::string> failures[] = {
      {StandardOutput::deviceFull, "quillon: write error: No space left on device\n"},
      {StandardOutput::closed, "quillon: write error: Bad file descriptor\n"},
  };
  const std::vector<std::string> commands[] = {
      {"version"}, {"help"}, {"show", "-system"}, {"show", "-korvossd", "0"}, {"show", "-system", "-o", "json"},
  };
  for (const auto& command : commands) {
    const std::string line = vesk::core::join(command, " ");
    // The plain run comes first because its status is the reference for the failing runs. It also
    // proves that the command prints something, since a command without output would have nothing
    // to fail on.
    const ProgramRun written = run(command);
    EXPECT_FALSE(written.out.empty()) << line;
    EXPECT_EQ(written.err, "") << line;
    for (const auto& [output, message] : failures) {
      ProgramOptions options;
      options.output = output;
      // The name is given with a folder here, yet the expected messages start with "quillon:"
      // alone, so this checks that the error line carries only the last part of the path.
      options.programName = "/usr/local/sbin/quillon";
      const ProgramRun failed = run(command, options);
      EXPECT_EQ(failed.status, written.status == 0 ? 1 : written.status) << line;
      EXPECT_EQ(failed.err, message) << line;
    }
  }
}

TEST_F(Program, CommandLinesAndTheirExitCodes) {
  configure(withLibrary());
  // A run without arguments counts as a request for help and succeeds. The ASSERT below has to
  // precede front(), which is undefined on an empty vector.
  const ProgramRun help = run({});
  EXPECT_EQ(help.status, 0);
  ASSERT_FALSE(help.out.empty());
  EXPECT_EQ(lines(help.out).front(), "Usage:  quillon <verb>[<options>][<targets>][<properties>]");

  const ProgramRun bogus = run({"bogus"});
  EXPECT_EQ(bogus.status, 201);
  EXPECT_NE(bogus.out.find("Syntax Error"), std::string::npos) << bogus.out;

  const ProgramRun bogusXml = run({"bogus", "-o", "nvmxml"});
  EXPECT_EQ(bogusXml.status, 201);
  // rfind with start position 0 can match only at the very beginning, so this demands that the
  // output starts with the error element. A plain find would also accept text printed before it.
  EXPECT_EQ(bogusXml.out.rfind(R"(<Error Type="201">)", 0), 0u) << bogusXml.out;

  for (const std::vector<std::string>& command :
       std::vector<std::vector<std::string>>{{"version"}, {"help"}, {"show", "-system"}}) {
    EXPECT_EQ(run(command).status, 0) << command.front();
  }
}

TEST_F(Program, EveryFeatureIsRegistered) {
  configure(withLibrary());
  const ProgramRun help = run({"help"});  // the help feature's own command
  EXPECT_EQ(help.status, 0);
  // The first three strings tie a heading to the command line directly below it, so a heading
  // without its commands fails as well as a missing one. The last one looks for the set command
  // with its full option list.
  for (const char* command : {"Version:\n    version ", "System:\n    show ", "KorvoSSD:\n    show ", "    set [-help|-h] [-output|-o (text|nvmxml|json)] -system EnableLog"}) {
    EXPECT_NE(help.out.find(command), std::string::npos) << command << "\n" << help.out;
  }
}

TEST_F(Program, DebugLogAndLibraryCalls) {
  const std::string log = folder.file("debug.log");
  // The log gets content before the run so that the check below can tell a log started afresh from
  // one that was appended to.
  ASSERT_TRUE(vesk::core::File::writeText(log, "old content\n", false));
  configure(withValue(withValue(withLibrary(), "EnableLog", "True"), "EnableLSIAdapter", "true"));
  // The value after -psidrevert must not reach the log in readable form. The record expected below
  // shows eight asterisks in its place, whatever the length of the value, which is 16 characters
  // here.
  const ProgramRun shown = run({"show", "-system", "-psidrevert", "SECRET0123456789"});
  const std::string text = vesk::core::File::readText(log);
  EXPECT_EQ(text.find("old content"), std::string::npos);
  EXPECT_EQ(text.find("SECRET0123456789"), std::string::npos);
  // Each search starts where the previous record was found, so the records must appear in this
  // order and not merely somewhere in the log. When one is missing the position stays put, and the
  // later ones are still checked.
  std::size_t position = 0;
  for (const std::string record : {"Tool Version: 2.2.18", "EXE Name: quillon",
                                   "CLI Arguments: show -system -psidrevert ******** ", "Exit Code: "}) {
    const std::size_t found = text.find(record, position);
    EXPECT_NE(found, std::string::npos) << record << "\n" << text;
    if (found != std::string::npos) position = found;
  }
  // The call log shows the path in quotes followed by its length in bytes. The storelib path below
  // follows the same form, with 28 for its 28 characters.
  const std::string enableLogger = "EnableLogger \"" + log + "\" " + std::to_string(log.size()) + " 0 0";
  // The whole list is compared, so an extra call or a changed order fails too. The version is
  // asked for before anything else and Unload comes last. EnableLogger is there because of
  // EnableLog, and SetLSIPath because of EnableLSIAdapter.
  EXPECT_EQ(calls(), (std::vector<std::string>{"GetVer", "RegisterDeviceManager null", "Load 1", enableLogger,
                                               "SetLSIPath \"/usr/lib/quillon/storelib.so\" 28", "Unload"}));
}

TEST_F(Program, DebugLogSwitchIgnoresCaseOnly) {
  const std::string log = folder.file("debug.log");
  const std::pair<std::string, bool> cases[] = {{"true", true}, {"TRUE", true}, {"tRuE", true},
                                                {"false", false}, {"FALSE", false}};
  for (const auto& [enableLog, written] : cases) {
    // Without this removal the log of the preceding case would still be there, and the "false"
    // cases, which follow three "true" ones, would find text that they did not write.
    boost::filesystem::remove(log);
    configure(withValue(withLibrary(), "EnableLog", enableLog));
    EXPECT_EQ(run({}).status, 0) << enableLog;
    const std::string text = vesk::core::File::readText(log);
    EXPECT_EQ(!text.empty(), written) << enableLog;
    // Without arguments the record holds nothing after its label.
    if (written) {
      EXPECT_NE(text.find("main: CLI Arguments: \n"), std::string::npos) << text;
    }
  }
}

TEST_F(Program, DebugLogThatIsNoRegularFileStaysOff) {
  const std::string target = folder.file("target.log");
  const std::string link = folder.file("link.log");
  // The link points to a file that does not exist, so a program that followed it would create
  // target.log. The final check on the target is what detects that, while the second path, a
  // directory, covers a name that cannot be opened as a log at all.
  boost::filesystem::create_symlink(target, link);
  for (const std::string& path : {link, folder.path().string()}) {
    configure(withValue(withValue(withLibrary(), "EnableLog", "true"), "LogFile", path));
    const ProgramRun version = run({"version"});
    EXPECT_EQ(version.status, 0) << path;
    // The log is dropped silently: neither the status nor standard error tells the user that it
    // was left off.
    EXPECT_TRUE(version.err.empty()) << version.err;
  }
  EXPECT_FALSE(boost::filesystem::exists(target));
}

TEST_F(Program, LoadErrorsLeaveTheOtherCommandsWorking) {
  const std::string notALibrary = folder.file("not-a-library.so");
  ASSERT_TRUE(vesk::core::File::writeText(notALibrary, "text", false));
  // Four ways to fail are covered: a library of another version, one that lacks Load, a path
  // without a file, and a file that is plain text. None of the three commands run below may depend
  // on the library having loaded.
  for (const std::string& path : {std::string(QUILLON_FEATURES_WRONG_VERSION), std::string(QUILLON_FEATURES_WITHOUT_LOAD),
                                  folder.file("missing.so"), notALibrary}) {
    configure(withLibrary(path));
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"version"}, {"help"}, {"show", "-system"}}) {
      EXPECT_EQ(run(command).status, 0) << path << " " << command.front();
    }
  }
}

// A library that did not load cleanly leaves records for the end of the run (the interface's
// destructor, at exit): neither they nor the switches may change how a run ends.
TEST_F(Program, EveryLibraryAndSwitchEndsTheRunWithTheStatusOfItsResult) {
  // Each library, and the status of a device command with it: 1 is the load error.
  const std::pair<std::string, int> libraries[] = {{featuresLibrary, 0},
                                                   {QUILLON_FEATURES_WRONG_VERSION, 1},
                                                   {QUILLON_FEATURES_WITHOUT_LOAD, 1},
                                                   {QUILLON_FEATURES_WITHOUT_OPTIONAL, 0}};
  const std::vector<std::string> commands[] = {{"version"}, {"help"}, {"show", "-system"}, {"show", "-korvossd", "0"}};
  // The loops cover every combination: 4 libraries, 2 values for each of the 2 switches and 4
  // commands make 64 runs. The configuration is written again for each of the 16 settings, before
  // its 4 commands.
  for (const auto& [library, deviceStatus] : libraries) {
    for (const char* enableLog : {"true", "false"}) {
      for (const char* enableLsiAdapter : {"true", "false"}) {
        configure(withValue(withValue(withLibrary(library), "EnableLog", enableLog), "EnableLSIAdapter",
                            enableLsiAdapter));
        for (const auto& command : commands) {
          const ProgramRun ran = run(command);
          // Only the device command ends in "0", so its last argument is enough to pick it out. It
          // gets the status listed for the library, while the other three commands must succeed
          // with each of them.
          const int expected = command.back() == "0" ? deviceStatus : 0;
          EXPECT_EQ(ran.status, expected) << library << " EnableLog " << enableLog << " EnableLSIAdapter "
                                          << enableLsiAdapter << ": " << vesk::core::join(command, " ");
          EXPECT_FALSE(ran.out.empty()) << library << ": " << command.front();
        }
      }
    }
  }
}

// The interface looks for Unload when it is destroyed at exit; the log, set up before it, is
// still open then.
TEST_F(Program, MissingUnloadIsLoggedAtExit) {
  configure(withValue(withLibrary(QUILLON_FEATURES_WITHOUT_OPTIONAL), "EnableLog", "true"));
  EXPECT_EQ(run({"version"}).status, 0);
  const std::string text = vesk::core::File::readText(folder.file("debug.log"));
  const std::vector<std::string> records = lines(text);
  // The check must stop the test here, because the next lines index the last record and the one
  // before it.
  ASSERT_GE(records.size(), 2u) << text;
  EXPECT_NE(records[records.size() - 2].find("main: Exit Code: 0"), std::string::npos) << text;
  // The unload error has to be the very last record, after the exit code, which shows that it was
  // written during shutdown. The line number is matched as digits so that moving code in that
  // source does not break the test, and the final dot requires at least one character of system
  // error text.
  EXPECT_TRUE(std::regex_search(
      records.back(),
      std::regex(R"(\[error\] Connection_DLL_Linux\.cpp\(\d+\) loadFunction: Failed to load Unload\. OS error: .)")))
      << text;
}

TEST_F(Program, WithoutAConfiguredPathTheLibraryIsSoughtBesideTheProgramFirst) {
  namespace fs = boost::filesystem;
  const fs::path standIn = fs::path(featuresLibrary).parent_path();
  const std::string core = "Korvo.SSDFeatures.simulator.so";
  const std::string library = "Korvo.SSDFeatures.so.3.0.0";
  const std::vector<std::string> loaded = {"GetVer", "RegisterDeviceManager null", "Load 1", "Unload"};
  const struct {
    const char* what;
    std::string besideProgram;  // the library put beside the program, "" for none
    std::string inInstallation;
    std::vector<std::string> calls;
  } cases[] = {
      {"beside the program, another version in the installation", featuresLibrary, QUILLON_FEATURES_WRONG_VERSION,
       loaded},
      {"in the installation only", "", featuresLibrary, loaded},
      {"another version beside the program", QUILLON_FEATURES_WRONG_VERSION, featuresLibrary, {"GetVer"}},
  };
  for (const auto& c : cases) {
    // The directory is emptied for each case, because a library left by the preceding one could be
    // found instead. This also removes the configuration, so configure has to come after the
    // copying loop or at least after this reset.
    fs::remove_all(installation);
    fs::create_directories(installation);
    // The case's description doubles as the folder name, which gives each case a fresh folder and
    // keeps copy_file from meeting an existing program or library.
    const fs::path bin = folder.path() / c.what;
    fs::create_directories(bin);
    const std::string copy = (bin / "quillon").string();
    fs::copy_file(program, copy);
    fs::permissions(copy, fs::owner_all);
    for (const auto& [source, target] : {std::make_pair(c.besideProgram, bin), std::make_pair(c.inInstallation,
                                                                                             fs::path(installation))}) {
      if (source.empty()) continue;
      fs::copy_file(source, target / library);
      fs::copy_file(standIn / core, target / core);
    }
    configure(withLibrary(""));
    fs::remove(folder.file("calls.log"));
    EXPECT_EQ(run({"version"}, {}, copy).status, 0) << c.what;
    EXPECT_EQ(calls(), c.calls) << c.what;
  }
}

// A relative path is set as the path it names in the setting run's folder: a later run from a
// folder that holds a library, or a log, of the same name does not use that one.
TEST_F(Program, RelativePathsAreSetAsTheFilesOfTheSettingRunsFolder) {
  namespace fs = boost::filesystem;
  const fs::path standIn = fs::path(featuresLibrary).parent_path();
  const std::string library = "Korvo.SSDFeatures.so.3.0.0";
  const fs::path configured = folder.path() / "configured";
  const fs::path planted = folder.path() / "planted";
  // Both folders hold a library under the same file name, the working one in "configured" and the
  // other version in "planted". Which folder a relative path was resolved in therefore shows in
  // the calls that the library records.
  for (const auto& [source, target] : {std::make_pair(std::string(featuresLibrary), configured),
                                       std::make_pair(std::string(QUILLON_FEATURES_WRONG_VERSION), planted)}) {
    fs::create_directories(target);
    fs::copy_file(source, target / library);
    fs::copy_file(standIn / "Korvo.SSDFeatures.simulator.so", target / "Korvo.SSDFeatures.simulator.so");
  }
  configure(withLibrary(""));
  ProgramOptions inConfigured;
  inConfigured.workingDirectory = configured.string();
  // Each setting is a run of its own, so the later ones also have to carry over the paths stored
  // by the earlier ones.
  for (const std::string& setting : {"KorvoSSDFeaturesPath=./" + library, std::string("LogFile=quillon.log"),
                                     std::string("EnableLog=true")}) {
    EXPECT_EQ(run({"set", "-system", setting}, inConfigured).status, 0) << setting;
  }

  ProgramOptions inPlanted;
  inPlanted.workingDirectory = planted.string();
  // The expected paths are built from the folder with its symbolic links resolved, so the
  // comparison still holds where the temporary directory is reached through a link.
  const std::string configuredFolder = fs::canonical(configured).string();
  const ProgramRun shown = run({"show", "-display", "KorvoSSDFeaturesPath,LogFile", "-system"}, inPlanted);
  // LogFile is printed first although the command names it second: the order comes from the tool,
  // not from the -display list. The leading "./" of the library's setting is gone from the stored
  // path.
  EXPECT_EQ(shown.out, "- Korvo Quillon Configuration File -\nLogFile: " + configuredFolder +
                           "/quillon.log\nKorvoSSDFeaturesPath: " + configuredFolder + "/" + library + "\n\n\n");
  fs::remove(folder.file("calls.log"));
  EXPECT_EQ(run({"version"}, inPlanted).status, 0);
  // The planted library, another version, would stop after GetVer.
  EXPECT_EQ(calls(), (std::vector<std::string>{"GetVer", "RegisterDeviceManager null", "Load 1",
                                               "EnableLogger \"" + configuredFolder + "/quillon.log\" 50 0 0",
                                               "Unload"}));
  EXPECT_TRUE(fs::exists(configured / "quillon.log"));
  EXPECT_FALSE(fs::exists(planted / "quillon.log"));
}

// A relative path that the file already holds (written by hand, or by an earlier version) names the
// file beside the configuration file: a library or a log of the same name in the folder a run
// starts in is never used.
TEST_F(Program, RelativePathsOfTheFileAreTakenInTheConfigurationsFolder) {
  namespace fs = boost::filesystem;
  const fs::path standIn = fs::path(featuresLibrary).parent_path();
  const std::string library = "features/Korvo.SSDFeatures.so.3.0.0";
  const fs::path work = folder.path() / "work";
  // The working library goes into the installation and the other version into the folder where the
  // runs start, under the same relative name. Taking the path from the wrong folder would load the
  // rejected version.
  for (const auto& [source, target] : {std::make_pair(std::string(featuresLibrary), fs::path(installation)),
                                       std::make_pair(std::string(QUILLON_FEATURES_WRONG_VERSION), work)}) {
    fs::create_directories(target / "features");
    fs::create_directories(target / "firmware");
    fs::copy_file(source, target / library);
    fs::copy_file(standIn / "Korvo.SSDFeatures.simulator.so", target / "features/Korvo.SSDFeatures.simulator.so");
  }
  // The user's file carries the same name as the configured log. A log opened relative to the
  // working directory would overwrite it, which the comparison near the end would reveal.
  const std::string notes = (work / "notes.txt").string();
  ASSERT_TRUE(vesk::core::File::writeText(notes, "the user's notes\n", false));
  // The entries go into the file directly and not through a set command, so the relative paths
  // stay in it just as they are written here.
  Entries entries = withValue(withLibrary(library), "LogFile", "notes.txt");
  entries = withValue(withValue(entries, "AdditionalFWModDir", "./firmware"), "EnableLog", "true");
  configure(entries);
  // The text is kept so that the last check can show that the runs resolve the paths for their own
  // use only and do not write the resolved form back.
  const std::string file = vesk::core::File::readText(installed("quillon_config.xml"));

  ProgramOptions inWork;
  inWork.workingDirectory = work.string();
  inWork.environment = {{"QUILLON_SIM_REQUEST_LOG", folder.file("requests.log")}};
  const ProgramRun shown = run({"show", "-display", "KorvoSSDFeaturesPath,AdditionalFWModDir,LogFile", "-system"}, inWork);
  EXPECT_EQ(shown.out, "- Korvo Quillon Configuration File -\nLogFile: " + installed("notes.txt") +
                           "\nAdditionalFWModDir: " + installed("firmware") + "\nKorvoSSDFeaturesPath: " +
                           installed(library) + "\n\n\n");
  fs::remove(folder.file("calls.log"));
  const ProgramRun listed = run({"show", "-korvossd", "0"}, inWork);
  // The planted library, another version, would stop after GetVer with code 1.
  EXPECT_EQ(listed.status, 0) << listed.out;
  const std::string log = installed("notes.txt");
  const std::vector<std::string> called = calls();
  // At least four entries are needed before begin() + 4 may be formed. Only the first four are
  // compared, because the device command may make further calls after the library is set up.
  ASSERT_GE(called.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(called.begin(), called.begin() + 4),
            (std::vector<std::string>{"GetVer", "RegisterDeviceManager null", "Load 1",
                                      "EnableLogger \"" + log + "\" " + std::to_string(log.size()) + " 0 0"}));
  // The request carries two firmware folders joined by "~": the installation's own FirmwareModules
  // first, then the configured one, with "./firmware" resolved to the firmware folder in the
  // installation.
  const std::string modules = "value=\"" + installed("FirmwareModules") + "~" + installed("firmware") + "\"";
  EXPECT_NE(vesk::core::File::readText(folder.file("requests.log")).find(modules), std::string::npos) << modules;
  EXPECT_EQ(vesk::core::File::readText(notes), "the user's notes\n");
  EXPECT_NE(vesk::core::File::readText(log).find("CLI Arguments: show -korvossd 0 "), std::string::npos);
  EXPECT_EQ(vesk::core::File::readText(installed("quillon_config.xml")), file);
}

// The values of the Property elements named name in the file, as Python's ElementTree reads them,
// each on a line as a JSON string; "" when it cannot read the file.
std::string elementTreeValues(const std::string& path, const std::string& name) {
  // The text goes through a shell. The path stands in single quotes and so must not contain one,
  // and the name stands unquoted and so has to be a plain word. Tabs and line feeds in file
  // contents do not matter, since only the path and the name are on the command line.
  const std::string command = "python3 -c 'import json, sys, xml.etree.ElementTree as E\n"
                              "for p in E.parse(sys.argv[1]).getroot():\n"
                              "  if p.get(\"name\") == sys.argv[2]: print(json.dumps(p.get(\"value\")))' '" +
                              path + "' " + name + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char buffer[256];
  // The pipe is read to its end before pclose waits for the child, so output longer than the
  // buffer neither gets cut nor blocks the child. A read of 0 bytes ends the loop.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  // Output counts only when the command succeeded. A parse error or an absent python3 gives a
  // nonzero status and thus an empty result, even if some lines had been printed before.
  return pclose(pipe) == 0 ? out : "";
}

// A value set -system refuses changes no byte of the file, which every XML reader still reads.
TEST_F(Program, SetRefusalsLeaveAFileEveryXmlReaderReads) {
  configure(withLibrary());
  const std::string path = installed("quillon_config.xml");
  const std::string before = vesk::core::File::readText(path);
  ASSERT_TRUE(vesk::core::File::writeText(folder.file("regfile"), "kept", false));
  // Linux commonly limits a single argument to 131072 bytes. With "LogFile=" in front this one has
  // 130008, so it still reaches the program, which then has to refuse it itself.
  const std::string tooLong(130000, 'l');
  const std::string uncarried =
      " property. It holds a character that the configuration file cannot carry (a control character other than "
      "tab, line feed and carriage return, or bytes that are not UTF-8).\n";
  // The first two names look like files but are not: regfile exists as a regular file, so a
  // trailing slash cannot follow it, and "nonexist/.." ends in a folder. The next ones are too
  // long or hold bytes that the file cannot carry, and the last puts a slash after an existing
  // library.
  const std::pair<std::string, std::string> cases[] = {
      {"LogFile=regfile/", "Error: Invalid file name - regfile/\n"},
      {"LogFile=nonexist/..", "Error: Invalid file name - nonexist/..\n"},
      {"LogFile=" + tooLong, "Error: Invalid file name - " + tooLong + ": file name too long\n"},
      {"LogFile=esc\x1B[31m.log", "Error: Invalid value for LogFile" + uncarried},
      {"LogFile=latin1-\xE9.log", "Error: Invalid value for LogFile" + uncarried},
      {"AdditionalFWModDir=fw\x01", "Error: Invalid value for AdditionalFWModDir" + uncarried},
      {"KorvoSSDFeaturesPath=" + std::string(featuresLibrary) + "/",
       "Error: Invalid path given for KorvoSSDFeaturesPath property. File must exist.\n"},
  };
  ProgramOptions inFolder;
  // The relative names in the cases only mean what they should from this folder, where regfile was
  // written.
  inFolder.workingDirectory = folder.path().string();
  for (const auto& [setting, message] : cases) {
    // Failure messages show at most 60 characters of the setting, as one of them is over 130000
    // long.
    const std::string shown = setting.substr(0, 60);
    const ProgramRun set = run({"set", "-system", setting}, inFolder);
    // The expected status follows from the message: 9 for a file name that is refused, 8 for the
    // other refusals.
    EXPECT_EQ(set.status, message.find("Invalid file name") != std::string::npos ? 9 : 8) << shown;
    EXPECT_EQ(set.out, message) << shown;
    EXPECT_EQ(set.err, "") << shown;
    EXPECT_EQ(vesk::core::File::readText(path), before) << shown;
  }
  EXPECT_TRUE(quillon::test::parsesAsXml(vesk::core::File::readText(path)));
  EXPECT_EQ(vesk::core::File::readText(folder.file("regfile")), "kept");
}

// A tab, line feed or carriage return in a value is kept as itself, by the tool's reader and by
// the XML readers that turn such characters standing as they are into blanks.
TEST_F(Program, WhiteSpaceInAValueReadsBackAsItself) {
  configure(withLibrary());
  const std::string path = installed("quillon_config.xml");
  const std::string logFile = folder.file("a\tb\nc\rd.log");
  EXPECT_EQ(run({"set", "-system", "LogFile=" + logFile}).status, 0);
  // A later change reads the file and writes it again.
  EXPECT_EQ(run({"set", "-system", "EnableLog=true"}).status, 0);
  const std::string text = vesk::core::File::readText(path);
  // The characters must stand as numeric references even after the second set command. A rewrite
  // that escaped the text again would leave "&amp;#9;" here and fail the search.
  EXPECT_NE(text.find("a&#9;b&#10;c&#13;d.log"), std::string::npos) << text;
  EXPECT_TRUE(quillon::test::parsesAsXml(text));
  // The doubled backslashes yield the two-character forms \t, \n and \r that json.dumps prints, so
  // this is the JSON text and not the raw file name.
  const std::string json = "\"" + folder.path().string() + "/a\\tb\\nc\\rd.log\"";
  EXPECT_EQ(elementTreeValues(path, "LogFile"), json + "\n");
  const ProgramRun shown = run({"show", "-output", "json", "-system"});
  // The tool's own JSON output also writes the slash as "\/", unlike Python's, so the search
  // string includes that form.
  EXPECT_NE(shown.out.find(R"(\/a\tb\nc\rd.log")"), std::string::npos) << shown.out;
  // Logging was switched on above, so this run has to create the log under the name with the three
  // control characters. Reading it back proves that the stored value still names the same file.
  EXPECT_EQ(run({"version"}).status, 0);
  EXPECT_NE(vesk::core::File::readText(logFile).find("Tool Version: "), std::string::npos);
}

TEST_F(Program, VersionRunsCleanUnderValgrind) {
  if (std::string(valgrind).empty()) GTEST_SKIP() << "no valgrind, or a sanitizer build";
  configure(withLibrary());
  // Valgrind passes on the program's own status unless it finds errors, in which case it returns
  // 1. A result of 0 therefore needs both a successful run and no reported error, and with a full
  // leak check definite leaks count as errors too.
  const ProgramRun checked = runProgram(valgrind, {"--error-exitcode=1", "--leak-check=full", program, "version"});
  EXPECT_EQ(checked.status, 0) << checked.err;
}

TEST_F(Program, ConfigurationThatCannotBeUsedEndsTheRun) {
  // The element is never closed, so the text cannot be parsed. Even version, which works without a
  // usable library, has to stop with 12 and print something on standard output.
  ASSERT_TRUE(vesk::core::File::writeText(installed("quillon_config.xml"), "<Object", false));
  const ProgramRun corrupted = run({"version"});
  EXPECT_EQ(corrupted.status, 12);
  EXPECT_FALSE(corrupted.out.empty());
}

// Scripts change the configuration side by side: every change a run reports stays in the file,
// also while other runs create the file with its defaults.
TEST_F(Program, ConcurrentChangesAreAllKept) {
  // Each round starts 24 runs that set the log file and 6 others, 30 processes in all, and
  // repeating it 10 times gives an unlucky interleaving more chances to appear.
  constexpr int rounds = 10;
  constexpr int logFileRuns = 24;
  const std::vector<std::vector<std::string>> oneOfEach = {
      {"set", "-system", "EnableLog=true"},
      {"set", "-system", "AdditionalFWModDir=" + folder.path().string()},
      {"set", "-system", "KorvoSSDFeaturesPath=" + std::string(featuresLibrary)},
      {"show", "-system"},
      {"version"},
      {"show", "-system"},
  };
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Starting without a file makes the runs compete over creating the defaults as well as over
    // changing them.
    boost::filesystem::remove(installed("quillon_config.xml"));
    std::vector<std::vector<std::string>> commands;
    std::vector<std::string> logFiles;
    for (int i = 0; i < logFileRuns; ++i) {
      logFiles.push_back(folder.file("run" + std::to_string(i) + ".log"));
      commands.push_back({"set", "-system", "LogFile=" + logFiles.back()});
    }
    // The six other commands go in after the first 12 log file runs, so that they compete with
    // changes on both sides and not only at the start or the end.
    commands.insert(commands.begin() + logFileRuns / 2, oneOfEach.begin(), oneOfEach.end());

    // The gate is declared before the options and the started programs that refer to it, so it is
    // destroyed after them. Opening it only once all processes have been started makes them run
    // side by side instead of one after another.
    quillon::test::StartGate gate;
    ASSERT_TRUE(gate.isUsable());
    ProgramOptions options;
    options.programName = "quillon";
    options.gate = &gate;
    std::vector<std::unique_ptr<quillon::test::StartedProgram>> started;
    for (const auto& command : commands) {
      started.push_back(std::make_unique<quillon::test::StartedProgram>(program, command, options));
    }
    gate.open();
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const ProgramRun& finished = started[i]->wait();
      EXPECT_EQ(finished.status, 0) << vesk::core::join(commands[i], " ") << "\n" << finished.out;
      EXPECT_TRUE(quillon::test::endedCleanly(finished)) << vesk::core::join(commands[i], " ");
    }

    const auto document = cli::system::parseConfiguration(vesk::core::File::readText(installed("quillon_config.xml")));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(cli::system::isValidConfiguration(*document));
    const auto value = [&](const std::string& key) { return cli::system::getConfigurationValue(*document->entries, key); };
    EXPECT_EQ(value("EnableLog"), "true");
    EXPECT_EQ(value("AdditionalFWModDir"), folder.path().string());
    EXPECT_EQ(value("KorvoSSDFeaturesPath"), featuresLibrary);
    // All 24 log file runs change the same key, so whichever came last decides the value and each
    // of their names is acceptable. Another value, such as the default, would mean that reported
    // changes were lost.
    EXPECT_NE(std::find(logFiles.begin(), logFiles.end(), value("LogFile")), logFiles.end()) << value("LogFile");
    // Stopping at the first bad round leaves its configuration file in place, as the next round
    // would begin by deleting it.
    if (::testing::Test::HasFailure()) break;
  }
}

TEST_F(Program, WhileAnotherRunHoldsTheLockReadsGoOnAndASetGivesUp) {
  configure(withLibrary());
  const std::string configuration = installed("quillon_config.xml");
  const std::string before = vesk::core::File::readText(configuration);
  // The lock is a file of its own beside the configuration, and a wait of 0 seconds means that the
  // test does not queue for it. The object keeps the lock until the test ends, so all runs below
  // meet it.
  const vesk::core::FileLock held(installed("quillon_config.xml.lock"), std::chrono::seconds(0));
  ASSERT_TRUE(held.isHeld());
  // A reader that waited for the lock would give up with the error instead.
  for (const std::vector<std::string>& command :
       std::vector<std::vector<std::string>>{{"show", "-system"}, {"version"}, {"help"}}) {
    EXPECT_EQ(run(command).status, 0) << command.front();
  }
  const ProgramRun set = run({"set", "-system", "EnableLog=true"});
  // The set command has to report failure with 5 and leave the file as it was, so that a script
  // can tell that its change was not made and try again.
  EXPECT_EQ(set.status, 5);
  EXPECT_EQ(set.out, "Error: Configuration file is being changed by another run. Please try again: " + configuration +
                         "\n");
  EXPECT_EQ(vesk::core::File::readText(configuration), before);
}

// This is a plain TEST because it only inspects the program file. It needs no installation
// directory and so also runs in builds where the fixture's tests are skipped.
TEST(ProgramFile, CarriesItsOwnRuntimeWhenBuiltSo) {
  const std::vector<std::string> needed = quillon::test::neededLibraries(program);
  ASSERT_FALSE(needed.empty());
  const auto names = [&](const std::string& part) {
    for (const auto& library : needed) {
      if (library.find(part) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(names("libc.so"));
  for (const std::string part : {"libstdc++", "libgcc_s", "libboost"}) {
    // The three libraries must all be absent with the static runtime and all be present without
    // it, so a partly static build fails either way. The C library is expected as a shared one in
    // both kinds of build.
    EXPECT_EQ(names(part), !QUILLON_STATIC_RUNTIME) << part;
  }
}

}  // namespace
