// The log dumps and the log parsing.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>

#include "CLI/DeviceCommands.h"
#include "CLI/KorvoSSDCommandRows.h"
#include "CLI/KorvoSSDFeature.h"
#include "simulator/DriveModel.h"
#include "simulator/GeneratedPayload.h"
#include "simulator/LogImages.h"
#include "support/ChildProcess.h"
#include "support/OpenHold.h"

namespace quillon::test {
namespace {

namespace fs = boost::filesystem;

// Runs the command-line program on simulated drives and checks log dumps and log parsing from four
// sides: exit status, text shown, requests sent and files left in the working folder. Most tests
// hand a command line to run(), then compare requests() and the folder with bytes rebuilt by the
// simulator's own generators. A scenario, set by useScenario() before the run, changes what the
// simulated drives reply and stays in force until scenarioPath is cleared or replaced. Parsers
// without a command line are reached through runHandler(), which calls the feature inside a child
// process. LargeDump stops a dump at the open of its temporary file, so that a test can act in the
// middle of a write.
const CommandRows rows({
    {"Nlog", "dump -korvossd 0 -nlog", 0, "Successfully written nlog data to nlog_SIMNV0000000001.bin", "Nlog", ""},
    {"BridgeNlog", "dump -korvossd 1 -bridgenlog", 0,
     "Successfully written bridgenlog data to bridgenlog_SIMNV0000000002.bin", "BridgeNlog", ""},
    {"EventLog", "dump -korvossd 2 -eventlog", 0, "Successfully written eventlog data to eventlog_SIMSA0000000003.bin",
     "EventLog", ""},
    {"AssertLog", "dump -korvossd 0 -assertlog", 0, "Successfully written assert data to assert_SIMNV0000000001.bin",
     "AssertLog", ""},
    {"PersistentEventLog", "dump -korvossd 0 -persistenteventlog read NewContext=true", 0,
     "Successfully written persistenteventlog data to persistenteventlog_SIMNV0000000001.bin", "PersistentEventLog", ""},
    {"TelemetryLogDump", "dump -korvossd 0 -telemetrylog", 0,
     "Successfully written TelemetryLog data to TelemetryLog_SIMNV0000000001.bin", "TelemetryLog", ""},
    {"DumpSystemSnapshot", "dump -korvossd 0 -SystemSnapshot", 0,
     "Successfully written SystemSnapshot data to SystemSnapshot_SIMNV0000000001.bin", "SystemSnapshot", ""},
    {"ParsePersistentEventLog", "show -source pel.bin -persistenteventlog", 3,
     "Error: Failed reading a file necessary for the feature.: pel.bin", "PersistentEventLogParse", ""},
});

// The model is built once, on the first call. Index 0 is the drive with serial SIMNV0000000001, 1
// is SIMNV0000000002 and 2 is SIMSA0000000003; at() throws for an index past the last drive.
const simulator::Drive& defaultDrive(std::size_t index) {
  static const simulator::DriveModel model = simulator::DriveModel::defaults();
  return model.drives().at(index);
}

// Built from the iterator pair, so zero bytes inside a log are kept and the comparison with a
// file's content covers its whole length.
std::string text(const simulator::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The value is text as it goes into the request: "FALSE" and "false" give different properties,
// which the tests on typed switches rely on.
RequestProperty trueOrFalse(const char* name, const char* displayName, const char* value = "true") {
  return {name, displayName, "boolean", value};
}

// The properties every dump sends when the command leaves them out.
std::string dumpSwitches(const char* hostInitiated = "true", const char* retain = "true") {
  // Requests are compared as whole text, so the order counts: HostInitiated comes before
  // RetainAsynchronousEvent.
  return propertyText(trueOrFalse("HostInitiated", "Host Initiated", hostInitiated)) +
         propertyText(trueOrFalse("RetainAsynchronousEvent", "Retain Asynchronous Event", retain));
}

// The action is the one sent, which can differ from the word typed: "read" with NewContext=true is
// sent as new_context.
RequestProperty actionProperty(const char* action) { return {"Action", "Action", "string", action}; }

// A scenario whose replies to the request feature hold these data objects after the drives' own.
std::string dataObjectsScenario(const std::string& feature, const std::string& objects) {
  // Both arguments are pasted in as they are, without escaping. The objects must already be valid
  // JSON, separated by commas when there are several: dataObjectsScenario("Nlog", "{...}, {...}")
  // adds two.
  return R"({"features": {")" + feature + R"(": {"dataObjects": [)" + objects + "]}}}";
}

// Helpers for the files a command leaves in its working folder. That folder outlives a single run
// within a test, so files from an earlier run are still there for the next one unless the test
// removes them.
class LogCommand : public DeviceCommandTest {
 protected:
  // The name is appended without a check, so a test may pass a relative path as well as a plain
  // file name.
  std::string workFile(const std::string& name) const { return workFolder() + "/" + name; }
  std::string readWork(const std::string& name) const { return vesk::core::File::readText(workFile(name)); }
  // The assertion ends this helper, not the test that called it: a failed write is reported, but
  // the caller's next lines still run.
  void writeWork(const std::string& name, const std::string& content) const {
    ASSERT_TRUE(vesk::core::File::writeText(workFile(name), content, false));
  }
  // Hidden files are listed too, so a temporary file left behind makes a comparison fail. A folder
  // is read in no fixed order, hence the sort. It goes by character value: "-" comes before ".",
  // so nlog_SAME-1.bin stands ahead of nlog_SAME.bin.
  std::vector<std::string> workEntries() const {
    std::vector<std::string> names;
    for (fs::directory_iterator it(workFolder()), end; it != end; ++it) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // What a handler without a command gives when the feature runs it in a process of its own as
  // the program would: its code and text, what reached standard output, and the requests.
  struct HandlerRun {
    // Stays -1 when the feature returned no result, which no expected code in these tests matches.
    int code = -1;
    std::string text;
    std::string out;
  };
  // Memory is not shared with the child, so its result comes back through a file. The code is on
  // the first line and the text after it, for example "8", a line break, then "Error: Must specify
  // '-output json'.".
  HandlerRun runHandler(std::uint32_t id, const cli::framework::ParsedCommand& command) {
    // Requests of an earlier run would otherwise mix with this one's, and a test expecting none at
    // all would fail.
    boost::filesystem::remove(requestLog());
    const std::string resultPath = folder.file("result.txt");
    const std::string outPath = folder.file("stdout.txt");
    // The environment, standard output and current folder are changed in the child, so the test
    // process keeps its own. The lambda's value tells the failures apart: 125 when the setup
    // failed, 124 when the result could not be written, 0 otherwise.
    const int exited = runInChild([&] {
      setenv("QUILLON_SIM_STATE", folder.file("state.json").c_str(), 1);
      setenv("QUILLON_SIM_REQUEST_LOG", requestLog().c_str(), 1);
      if (!scenarioPath.empty()) setenv("QUILLON_SIM_SCENARIO", scenarioPath.c_str(), 1);
      // Standard output is replaced at the descriptor, so whatever the parser prints is caught,
      // whether it uses C++ streams, C stdio or plain writes.
      const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::chdir(workFolder().c_str()) != 0) return 125;
      const auto result = cli::korvossd::KorvoSSDFeature::getInstance().run(
          cli::framework::CommandSpec(id, "NoCommand", "show", ""), command);
      // The handler may point standard output at its destination while it parses. This line shows
      // up as the last one in the caught output only if the handler has put the descriptor back by
      // the time it returns. The flush sends it out before the child ends.
      std::cout << "after the command\n" << std::flush;  // standard output is back where it was
      // A missing result becomes "none", which has no line break and so cannot be taken for a code
      // followed by a text.
      const std::string outcome = result ? std::to_string(result->getErrorCode()) + "\n" + result->outputText() : "none";
      return vesk::core::File::writeText(resultPath, outcome, false) ? 0 : 124;
    });
    EXPECT_EQ(exited, 0);
    HandlerRun run;
    const std::string outcome = vesk::core::File::readText(resultPath);
    // The first line break alone divides code from text, so a text of several lines comes through
    // whole. With no line break at all, as for "none" or an empty file, the run keeps its code of
    // -1.
    const std::size_t lineEnd = outcome.find('\n');
    if (lineEnd != std::string::npos) {
      run.code = std::stoi(outcome.substr(0, lineEnd));
      run.text = outcome.substr(lineEnd + 1);
    }
    // Read after the child has ended, when nothing more can be added to the file.
    run.out = vesk::core::File::readText(outPath);
    return run;
  }
};

TEST_F(LogCommand, AnNlogDumpWritesTheDrivesBytesToItsOwnFile) {
  const ProgramRun dumped = run("dump -korvossd 0 -nlog");
  EXPECT_EQ(dumped.status, 0);
  EXPECT_EQ(dumped.out,
            "\nnlog_SIMNV0000000001 : Successfully written nlog data to nlog_SIMNV0000000001.bin\n\n");
  // The whole request is compared, so an extra, missing or reordered property fails the test. The
  // device list comes last and is there because a drive was named; the dump of all drives further
  // down expects the same text without it.
  EXPECT_EQ(requests(), std::vector<std::string>{requestText("Nlog", "Method", scanProperty() + dumpSwitches() +
                                                                                 modulesProperty() + devicesList("0"))});
  EXPECT_EQ(workEntries(), std::vector<std::string>{"nlog_SIMNV0000000001.bin"});
  EXPECT_EQ(readWork("nlog_SIMNV0000000001.bin"), text(simulator::nlog(defaultDrive(0))));

  // Without a drive every drive's log is a file of its own.
  const ProgramRun all = run("dump -nlog");
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(requests(), std::vector<std::string>{requestText("Nlog", "Method",
                                                             scanProperty() + dumpSwitches() + modulesProperty())});
  // Three names, not four: the second dump replaces the file that the first one left for drive 0.
  EXPECT_EQ(workEntries(), (std::vector<std::string>{"nlog_SIMNV0000000001.bin", "nlog_SIMNV0000000002.bin",
                                                     "nlog_SIMSA0000000003.bin"}));
  EXPECT_EQ(readWork("nlog_SIMSA0000000003.bin"), text(simulator::nlog(defaultDrive(2))));

  // The result still goes by the drive's default name, nlog_SIMNV0000000002, while the text after
  // it names the file given by -destination.
  const ProgramRun destination = run("dump -destination given.bin -korvossd 1 -nlog");
  EXPECT_EQ(destination.status, 0);
  EXPECT_NE(destination.out.find("nlog_SIMNV0000000002 : Successfully written nlog data to given.bin"),
            std::string::npos);
  EXPECT_EQ(readWork("given.bin"), text(simulator::nlog(defaultDrive(1))));
}

TEST_F(LogCommand, RefusedValuesSendNothing) {
  // The second row gives -korvossd without an index, which does not count as selecting one drive.
  // The action is repeated as typed, bogus or Bogus. With two bad switches the last one checked is
  // reported, so the row with HostInitiated=yes and RetainAsynchronousEvent=1 names the latter.
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"dump -destination x.bin -nlog", "-destination can only be used when one -korvossd is selected."},
      {"dump -destination x.bin -korvossd -nlog", "-destination can only be used when one -korvossd is selected."},
      {"dump -korvossd 0 -persistenteventlog bogus", "Invalid persistent event log action given bogus"},
      {"dump -korvossd 0 -persistenteventlog Bogus NewContext=true", "Invalid persistent event log action given Bogus"},
      {"dump -korvossd 0 -telemetrylog HostInitiated=yes", "Must specify true|false for the given property: HostInitiated"},
      {"dump -korvossd 0 -telemetrylog HostInitiated=yes RetainAsynchronousEvent=1",
       "Must specify true|false for the given property: RetainAsynchronousEvent"},
      // The later checks replace a bad HostInitiated.
      {"dump -destination x.bin -telemetrylog HostInitiated=yes",
       "-destination can only be used when one -korvossd is selected."},
  };
  // Code 8 with an empty request log shows that the command was turned down before anything was
  // sent. The empty folder shows that no file was created on the way, not even the -destination
  // x.bin.
  for (const auto& c : cases) {
    const ProgramRun refused = run(c.line);
    EXPECT_EQ(refused.status, 8) << c.line;
    EXPECT_EQ(refused.out, "Error: " + std::string(c.error) + "\n") << c.line;
    EXPECT_TRUE(requests().empty()) << c.line;
    EXPECT_TRUE(workEntries().empty()) << c.line;
  }
}

TEST_F(LogCommand, TheSwitchesAndTheDataAreaAreSentAsTyped) {
  const ProgramRun dumped = run("dump -dataarea 2 -korvossd 0 -telemetrylog HostInitiated=FALSE RetainAsynchronousEvent=False");
  EXPECT_EQ(dumped.status, 0) << dumped.out;
  // FALSE and False keep their spelling in the request, and DataArea goes between the scan
  // property and the two switches.
  EXPECT_EQ(requests(), std::vector<std::string>{requestText(
                            "TelemetryLog", "Method",
                            scanProperty() + propertyText({"DataArea", "Data Area Number", "uint16", "2"}) +
                                dumpSwitches("FALSE", "False") + modulesProperty() + devicesList("0"))});
  // A controller-initiated capture up to data area 2, read without retaining the event.
  EXPECT_EQ(readWork("TelemetryLog_SIMNV0000000001.bin"),
            text(simulator::telemetryLog(defaultDrive(0), {false, 2, 1, true})));
  // Without -dataarea the log is expected up to area 3. The last value of the expected capture is
  // the opposite of the retain switch: False above gives true, the default "true" here gives
  // false.
  run("dump -korvossd 0 -telemetrylog HostInitiated=false");
  EXPECT_EQ(readWork("TelemetryLog_SIMNV0000000001.bin"),
            text(simulator::telemetryLog(defaultDrive(0), {false, 3, 1, false})));

  const ProgramRun outOfRange = run("dump -dataarea 4 -korvossd 0 -telemetrylog");
  // Area 4 ends with code 3, unlike the refused values of the test above, which end with 8. The
  // message is searched for rather than compared whole.
  EXPECT_EQ(outOfRange.status, 3);
  EXPECT_NE(outOfRange.out.find("DataArea must be 1, 2 or 3, not 4"), std::string::npos) << outOfRange.out;
  EXPECT_EQ(run("dump -korvossd 2 -telemetrylog").out, "Error: Telemetry log is unsupported on selected device.\n");
}

TEST_F(LogCommand, ThePersistentEventLogActions) {
  // The rows form a sequence, because a context set up by one run is still there for the next. The
  // first read fails for want of a context, the second row sets one up, the third reads from it,
  // the release drops it, and the last read fails as the first did. Reordering the rows changes
  // their results.
  const struct {
    const char* line;
    const char* action;  // as sent
    int status;
    const char* output;  // "" for none at all
  } cases[] = {
      {"dump -korvossd 0 -persistenteventlog read", "read", 3,
       "Error: Persistent event log context has not been established.\n"},
      {"dump -korvossd 0 -persistenteventlog READ NewContext=False", "new_context", 0,
       "\npersistenteventlog_SIMNV0000000001 : Successfully written persistenteventlog data to "
       "persistenteventlog_SIMNV0000000001.bin\n\n"},
      {"dump -korvossd 0 -persistenteventlog read NewContext=false", "read", 0, "Successfully written"},
      {"dump -korvossd 0 -persistenteventlog read NewContext=true", "new_context", 0, "Successfully written"},
      {"dump -korvossd 0 -persistenteventlog Release", "release", 0, ""},
      {"dump -korvossd 0 -persistenteventlog read", "read", 3, "context has not been established"},
  };
  for (const auto& c : cases) {
    // Removed before each run, so that a file found afterwards was written by this run and not by
    // an earlier row.
    fs::remove(workFile("persistenteventlog_SIMNV0000000001.bin"));
    const ProgramRun dumped = run(c.line);
    EXPECT_EQ(dumped.status, c.status) << c.line;
    // An empty text needs a branch of its own: find("") succeeds at position 0 of any output, so
    // the search below would prove nothing for the release.
    if (std::string(c.output).empty()) {
      EXPECT_EQ(dumped.out, "") << c.line;
    } else {
      EXPECT_NE(dumped.out.find(c.output), std::string::npos) << c.line << "\n" << dumped.out;
    }
    EXPECT_EQ(requests(), std::vector<std::string>{requestText(
                              "PersistentEventLog", "Method",
                              scanProperty() + dumpSwitches() + propertyText(actionProperty(c.action)) +
                                  modulesProperty() + devicesList("0"))})
        << c.line;
    // A file is expected when the run succeeded and also reported something. Release ends with
    // code 0 but writes no log, so status alone would not decide it.
    EXPECT_EQ(fs::exists(workFile("persistenteventlog_SIMNV0000000001.bin")), c.status == 0 && c.output[0] != '\0')
        << c.line;
  }
  // Each new context is the next generation.
  EXPECT_EQ(run("dump -korvossd 0 -persistenteventlog read NewContext=true").status, 0);
  EXPECT_EQ(readWork("persistenteventlog_SIMNV0000000001.bin"), text(simulator::persistentEventLog(defaultDrive(0), 1)));
  EXPECT_EQ(run("dump -korvossd 0 -persistenteventlog read NewContext=true").status, 0);
  EXPECT_EQ(readWork("persistenteventlog_SIMNV0000000001.bin"), text(simulator::persistentEventLog(defaultDrive(0), 2)));
}

TEST_F(LogCommand, EveryDataObjectsFailureReachesTheExitCode) {
  // The reply holds three objects: the drive's own log, a failed one and a good one. The failure
  // sits in the middle to show that the objects after it are still handled.
  useScenario(dataObjectsScenario(
      "Nlog", R"({"name": "nlog", "key": "failed", "status": {"category": "10", "code": "231",
                   "message": "Failed to retrieve nlog data."}},
                 {"name": "nlog", "key": "good", "payload": "4E4C4F47"})"));
  const ProgramRun dumped = run("dump -korvossd 0 -nlog");
  EXPECT_EQ(dumped.status, 3);
  // The failed object appears as an Error line with its own message, at its place among the
  // others. Code 3 remains although the last object was written.
  EXPECT_EQ(dumped.out,
            "\nnlog_SIMNV0000000001 : Successfully written nlog data to nlog_SIMNV0000000001.bin\n"
            "Error : Failed to retrieve nlog data.\n"
            "nlog_good : Successfully written nlog data to nlog_good.bin\n\n");
  EXPECT_EQ(workEntries(), (std::vector<std::string>{"nlog_SIMNV0000000001.bin", "nlog_good.bin"}));
  // The payload is hexadecimal: 4E 4C 4F 47 are the characters N, L, O and G.
  EXPECT_EQ(readWork("nlog_good.bin"), "NLOG");
}

TEST_F(LogCommand, APayloadThatIsNotWholeBytesLeavesTheExistingFileAlone) {
  // Two ways to be no whole number of bytes: 4E4C4 has five digits, so the last byte is half
  // there, and 4E4X4F47 has an even length but an X among its digits.
  for (const char* payload : {"4E4C4", "4E4X4F47"}) {
    useScenario(dataObjectsScenario("EventLog", R"({"name": "eventlog", "key": "old", "payload": ")" +
                                                    std::string(payload) + R"("})"));
    // The length 9 has to be given: five characters, the zero byte and three more. Without it the
    // string would end at the zero byte, and the check would miss a loss after it.
    writeWork("eventlog_old.bin", std::string("saved\0log", 9));
    const ProgramRun dumped = run("dump -korvossd 0 -eventlog");
    EXPECT_EQ(dumped.status, 5) << payload;
    EXPECT_NE(dumped.out.find("eventlog_old : Error: Failed to write eventlog data to eventlog_old.bin: the payload is "
                              "not whole bytes of hexadecimal digits"),
              std::string::npos)
        << dumped.out;
    EXPECT_EQ(readWork("eventlog_old.bin"), std::string("saved\0log", 9)) << payload;
  }
}

// A payload of megabytes, read where it lies in the reply, also beside a reply text that spells
// something with references.
TEST_F(LogCommand, ALargePayloadReachesItsFileWhole) {
  // The simulator generates the first payload from a size and a seed, and the test rebuilds it
  // from the same pair, 3000001 and 9. The key A&B must come out in the file name with a plain
  // ampersand.
  useScenario(dataObjectsScenario("Nlog", R"({"name": "nlog", "key": "large", "payloadSize": 3000001, "payloadSeed": 9},
                                             {"name": "nlog", "key": "A&B", "payload": "41"})"));
  const ProgramRun dumped = run("dump -korvossd 0 -nlog");
  EXPECT_EQ(dumped.status, 0) << dumped.out;
  EXPECT_EQ(readWork("nlog_large.bin"), text(simulator::generatedBytes({3000001, 9})));
  EXPECT_EQ(readWork("nlog_A&B.bin"), "A");
}

// The files of a dump whose reply holds one data object, "nlog_large.bin", of a generated payload.
class LargeDump : public LogCommand {
 protected:
  // 4 << 20 is 4194304 bytes, which has to stay above the 1 << 20 limit that the size test sets,
  // or that write would fit.
  static constexpr std::uint32_t payloadSize = 4 << 20;
  static constexpr char target[] = "nlog_large.bin";

  void SetUp() override {
    LogCommand::SetUp();
    // A skip in the base SetUp returns from that function alone, so without this check the rest
    // here would still run for a skipped test.
    if (IsSkipped()) return;
    // dropOwnOutput takes the drive's own log out of the reply, so one file is written and the
    // first temporary file opened belongs to it.
    useScenario(R"({"features": {"Nlog": {"dropOwnOutput": true, "dataObjects": [{"name": "nlog", "key": "large",
                    "payloadSize": )" + std::to_string(payloadSize) + R"(, "payloadSeed": 5}]}}})");
  }

  // The size and the seed 5 must match those in SetUp's scenario, otherwise each comparison of the
  // whole file fails.
  static std::string payload() { return text(simulator::generatedBytes({payloadSize, 5})); }

  // Starts the dump with the options and calls seen while its temporary file's open is held; the
  // hold ends before the run does. False when no such open came.
  bool dumpHeld(const ProgramOptions& options, const std::function<void(const HeldOpen&)>& seen, ProgramRun& ended) {
    // The hold is in place before the program starts, so the open cannot slip past it. It sits in
    // an optional so that it can be ended ahead of the end of this function.
    std::optional<OpenHold> hold(std::in_place, workFolder());
    if (!hold->isUsable()) {
      ADD_FAILURE() << "the kernel holds no opens for this test (fanotify needs CAP_SYS_ADMIN)";
      return false;
    }
    StartedProgram program(QUILLON_PROGRAM, words("dump -korvossd 0 -nlog"), options);
    // An open of the target itself is passed over; the one wanted is that of a file with another
    // name, the temporary one. The callback runs while the program is stuck in that open, so what
    // it sees or does falls before the first byte is written. The wait is limited to 120 seconds.
    const bool held = hold->holdNext([](const std::string& name) { return name != target; }, seen,
                                     std::chrono::seconds(120));
    // Must come before wait(): a program still stopped in an open would not end, and the two would
    // wait for each other.
    hold.reset();
    ended = program.wait();
    return held;
  }
};

// A reader whom the final mode refuses never opens the file meanwhile: it is the owner's alone
// until it is whole, and its name says which file it will become.
TEST_F(LargeDump, TheTemporaryFileIsTheOwnersAloneUntilItIsWhole) {
  // The mask can be read only by setting it, so it is set to 0 and put back at once. A file
  // created between the two calls would get wider permissions than usual.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // An existing file hands its mode on to the new content. A new file gets the usual 0666 less the
  // mask: with a mask of 022 that is 0644.
  const struct {
    std::optional<mode_t> before;  // none: no file yet
    mode_t after;
  } cases[] = {{0600, 0600}, {0644, 0644}, {std::nullopt, 0666 & ~mask}};
  for (const auto& c : cases) {
    // Each case starts without a target, since the one before left a finished file with a mode of
    // its own.
    fs::remove(workFile(target));
    if (c.before) {
      writeWork(target, "old");
      // Set explicitly, because the mode of a freshly written file depends on the mask of the test
      // process.
      ASSERT_EQ(::chmod(workFile(target).c_str(), *c.before), 0);
    }
    HeldOpen seen{};
    ProgramRun ended;
    ASSERT_TRUE(dumpHeld(runOptions(), [&](const HeldOpen& held) { seen = held; }, ended));
    // Failure messages show the mode in decimal: 0600 reads 384 and 0644 reads 420.
    const std::string shown = c.before ? std::to_string(*c.before) : "none";
    // 0600 is expected in each case, also where the finished file will be 0644. The wider mode may
    // come only once the content is complete.
    EXPECT_EQ(seen.mode, 0600U) << "before " << shown;
    // A dot, the target's name, twelve lower-case hexadecimal digits and .tmp. The dot hides the
    // file in plain listings, and the digits keep the names of separate runs apart.
    EXPECT_TRUE(std::regex_match(seen.name, std::regex("\\.nlog_large\\.bin\\.[0-9a-f]{12}\\.tmp"))) << seen.name;
    EXPECT_EQ(ended.status, 0) << ended.out << ended.err;
    EXPECT_EQ(ended.out, "\nnlog_large : Successfully written nlog data to nlog_large.bin\n\n");
    struct stat info {};
    ASSERT_EQ(::stat(workFile(target).c_str(), &info), 0);
    // st_mode also holds the file type; 07777 leaves the permission bits together with the set-id
    // and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, c.after) << "before " << shown;
    EXPECT_EQ(readWork(target), payload());
    EXPECT_EQ(workEntries(), std::vector<std::string>{target});
  }
}

// A dropped ssh session, a quit, the user signals and an alarm arrive while the file is written:
// the temporary file goes, the old file stays, and the run ends by the signal as it would have.
TEST_F(LargeDump, ASignalDuringTheWriteLeavesNoTemporaryFile) {
  ProgramOptions options = runOptions();
  options.limits = {{RLIMIT_CORE, 0}};  // SIGQUIT would leave one
  // By default each of these signals ends a process, so without handling of its own the program
  // would die and leave the temporary file in the folder.
  for (const int number : {SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
    writeWork(target, "old");
    ProgramRun ended;
    // Sent while the open is held, so it reaches a dump that has begun its temporary file but has
    // not finished it.
    ASSERT_TRUE(dumpHeld(options, [&](const HeldOpen& held) { ::kill(held.process, number); }, ended)) << number;
    // The run must end by the signal itself and not by an ordinary exit code, so that a calling
    // shell sees the same cause as for any other program.
    EXPECT_EQ(ended.signal, number) << ended.status << ended.out << ended.err;
    EXPECT_EQ(ended.err, "") << number;
    EXPECT_EQ(readWork(target), "old") << number;
    EXPECT_EQ(workEntries(), std::vector<std::string>{target}) << number;
  }

  // Ignored when the run started, as nohup leaves it, a hang-up stays ignored and the dump goes on.
  options.ignoredSignals = {SIGHUP};
  ProgramRun ended;
  ASSERT_TRUE(dumpHeld(options, [&](const HeldOpen& held) { ::kill(held.process, SIGHUP); }, ended));
  EXPECT_EQ(ended.status, 0) << ended.signal << ended.out << ended.err;
  EXPECT_TRUE(endedCleanly(ended));
  EXPECT_EQ(readWork(target), payload());
  EXPECT_EQ(workEntries(), std::vector<std::string>{target});
}

TEST_F(LargeDump, AFileOverTheSizeLimitFailsWithItsReason) {
  writeWork(target, "old");
  ProgramOptions options = runOptions();
  // The limit of 1048576 bytes is a quarter of the payload, so the write fails partway. Passing
  // the limit also raises SIGXFSZ, which ends a process by default; status 5 with a message shows
  // that the run went on to report the failure.
  options.limits = {{RLIMIT_FSIZE, 1 << 20}};
  const ProgramRun dumped = runProgram(QUILLON_PROGRAM, words("dump -korvossd 0 -nlog"), options);
  EXPECT_EQ(dumped.status, 5) << dumped.signal;
  EXPECT_EQ(dumped.out, "\nnlog_large : Error: Failed to write nlog data to nlog_large.bin: file too large\n\n");
  // The content goes to the temporary file first, so a write that stops halfway costs nothing of
  // the old file, and the half-written one is gone as well.
  EXPECT_EQ(readWork(target), "old");
  EXPECT_EQ(workEntries(), std::vector<std::string>{target});
}

TEST_F(LogCommand, ADestinationForSeveralDataObjectsWritesNothing) {
  // With the drive's own log the reply holds two objects, too many for one destination. Their
  // number is known only from the reply, so this refusal comes after the request was sent.
  useScenario(dataObjectsScenario("AssertLog", R"({"name": "assert", "key": "second", "payload": "00"})"));
  writeWork("given.bin", "kept");
  const ProgramRun dumped = run("dump -destination given.bin -korvossd 0 -assertlog");
  EXPECT_EQ(dumped.status, 8);
  EXPECT_EQ(dumped.out, "\nError : Error: The reply holds 2 data objects; -destination names one file, so nothing "
                        "was written.\n\n");
  // The drive's own object is not written under its default name either: the command writes all of
  // its objects or none.
  EXPECT_EQ(workEntries(), std::vector<std::string>{"given.bin"});
  EXPECT_EQ(readWork("given.bin"), "kept");
}

TEST_F(LogCommand, NamesFromTheReplyStayInTheWorkingFolder) {
  // Names that would lead out of the folder. "/" and the backslash each become "_": key ../x gives
  // bridgenlog_.._x.bin, and name ../../y with key k\z gives .._.._y_k_z.bin. The dots stay, since
  // without a separator they are ordinary characters.
  useScenario(dataObjectsScenario("BridgeNlog", R"({"name": "bridgenlog", "key": "../x", "payload": "41"},
                                                  {"name": "../../y", "key": "k\\z", "payload": "42"})"));
  const ProgramRun dumped = run("dump -korvossd 0 -bridgenlog");
  EXPECT_EQ(dumped.status, 0) << dumped.out;
  EXPECT_EQ(workEntries(),
            (std::vector<std::string>{".._.._y_k_z.bin", "bridgenlog_.._x.bin", "bridgenlog_SIMNV0000000001.bin"}));
  EXPECT_EQ(readWork("bridgenlog_.._x.bin"), "A");
  EXPECT_EQ(readWork(".._.._y_k_z.bin"), "B");
  // These are the places one and two folders up, where the names would point if their separators
  // were kept.
  EXPECT_FALSE(fs::exists(folder.file("x.bin")));
  EXPECT_FALSE(fs::exists(folder.path().parent_path() / "y_k_z.bin"));
}

// A data object's key is one line of the result, whatever it holds, so it cannot report a file
// that was never written; its file's name has "_" for the control characters.
TEST_F(LogCommand, ADataObjectsKeyCannotForgeLines) {
  useScenario(dataObjectsScenario("Nlog", R"({"name": "nlog", "payload": "41",
      "key": "K\nnlog_x : Successfully written nlog data to /etc/shadow\r\t"})"));
  const ProgramRun dumped = run("dump -korvossd 0 -nlog");
  EXPECT_EQ(dumped.status, 0);
  // Traced from the key: the line break after K becomes "_", both slashes of /etc/shadow become
  // "_", and the trailing carriage return and tab give the two underscores before .bin. In the
  // shown text the slashes stay, and the control characters appear as \x0A, \x0D and \x09.
  const std::string file = "nlog_K_nlog_x : Successfully written nlog data to _etc_shadow__.bin";
  EXPECT_EQ(dumped.out, "\nnlog_SIMNV0000000001 : Successfully written nlog data to nlog_SIMNV0000000001.bin\n"
                        "nlog_K\\x0Anlog_x : Successfully written nlog data to /etc/shadow\\x0D\\x09 : "
                        "Successfully written nlog data to " + file + "\n\n");
  EXPECT_EQ(readWork(file), "A");
}

TEST_F(LogCommand, ALinkAtTheFileNameIsRefusedAndItsTargetKept) {
  const std::string target = folder.file("target");
  ASSERT_TRUE(vesk::core::File::writeText(target, "target", false));
  // The link stands at the default name and points outside the working folder. Writing through it
  // would change a file the command never named.
  fs::create_symlink(target, workFile("SystemSnapshot_SIMNV0000000001.bin"));
  const ProgramRun dumped = run("dump -korvossd 0 -SystemSnapshot");
  EXPECT_EQ(dumped.status, 5);
  EXPECT_EQ(dumped.out, "\nSystemSnapshot_SIMNV0000000001 : Error: Failed to write SystemSnapshot data to "
                        "SystemSnapshot_SIMNV0000000001.bin: the path is a symbolic link\n\n");
  // The link must still be a link: replacing it with a regular file would keep the target but lose
  // what the user had put there.
  EXPECT_TRUE(fs::is_symlink(workFile("SystemSnapshot_SIMNV0000000001.bin")));
  EXPECT_EQ(vesk::core::File::readText(target), "target");

  // The same rule holds for a name the user gave with -destination.
  fs::create_symlink(target, workFile("given.bin"));
  EXPECT_EQ(run("dump -destination given.bin -korvossd 0 -SystemSnapshot").status, 5);
  EXPECT_EQ(vesk::core::File::readText(target), "target");
}

// Drives may report one serial number, or none; "/" in a key becomes "_": each log keeps a file.
TEST_F(LogCommand, DataObjectsOfOneDefaultNameEachKeepAFile) {
  // Six objects on four names: two drives share the serial SAME, the third has none, as has the
  // added object with an empty key, and a/b turns into a_b once its slash is replaced.
  useScenario(R"({"drives": {"values": [{"SerialNumber": "SAME"}, {"SerialNumber": "SAME"}, {"SerialNumber": ""}]},
                  "features": {"Nlog": {"dataObjects": [{"name": "nlog", "key": "", "payload": "4E"},
                                                        {"name": "nlog", "key": "a/b", "payload": "41"},
                                                        {"name": "nlog", "key": "a_b", "payload": "42"}]}}})");
  const ProgramRun dumped = run("dump -nlog");
  EXPECT_EQ(dumped.status, 0);
  // The first object to claim a file name keeps it, later ones get "-1". The clash is judged after
  // the replacement of characters: nlog_a/b is shown with its slash but takes nlog_a_b.bin, so the
  // key a_b moves on to nlog_a_b-1.
  EXPECT_EQ(dumped.out,
            "\nnlog_SAME : Successfully written nlog data to nlog_SAME.bin\n"
            "nlog_SAME-1 : Successfully written nlog data to nlog_SAME-1.bin\n"
            "nlog_ : Successfully written nlog data to nlog_.bin\n"
            "nlog_-1 : Successfully written nlog data to nlog_-1.bin\n"
            "nlog_a/b : Successfully written nlog data to nlog_a_b.bin\n"
            "nlog_a_b-1 : Successfully written nlog data to nlog_a_b-1.bin\n\n");
  EXPECT_EQ(workEntries(), (std::vector<std::string>{"nlog_-1.bin", "nlog_.bin", "nlog_SAME-1.bin", "nlog_SAME.bin",
                                                     "nlog_a_b-1.bin", "nlog_a_b.bin"}));
  const std::pair<const char*, std::size_t> drives[] = {{"nlog_SAME.bin", 0}, {"nlog_SAME-1.bin", 1}, {"nlog_.bin", 2}};
  for (const auto& [file, index] : drives) {
    // A copy of the default drive with the scenario's serial set, so the shared model stays as it
    // is and the expected log is generated for the same drive the program saw.
    simulator::Drive drive = defaultDrive(index);
    drive.values["SerialNumber"] = index == 2 ? "" : "SAME";
    EXPECT_EQ(readWork(file), text(simulator::nlog(drive))) << file;
  }
  EXPECT_EQ(readWork("nlog_-1.bin"), "N");
  EXPECT_EQ(readWork("nlog_a_b.bin"), "A");
  EXPECT_EQ(readWork("nlog_a_b-1.bin"), "B");

  // The keys name the files in the other forms too, so none is lost to a repeated key.
  const ProgramRun json = run("dump -output json -nlog");
  // In a JSON object two equal keys would leave a reader with one of them, so the shown key
  // carries the "-1" as the file name does.
  EXPECT_NE(json.out.find("\"nlog_SAME-1\":\"Successfully written nlog data to nlog_SAME-1.bin\""), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"nlog_-1\":\"Successfully written nlog data to nlog_-1.bin\""), std::string::npos);
}

TEST_F(LogCommand, AFailedWriteSaysWhy) {
  // 250 characters fit the usual limit of 255 for a file name, but a temporary name that wrapped
  // them in dots, twelve digits and .tmp would need 268. The dump must still succeed. The 256
  // characters in the table are over the limit by themselves.
  const std::string longName(250, 'n');
  fs::create_directory(workFile("folder.bin"));
  fs::create_symlink(folder.file("missing"), workFile("dangling.bin"));
  // Each refusal has its own reason in the text. The device matters most when run as root: putting
  // a finished file in place by renaming would replace /dev/null for the whole system.
  const struct {
    std::string destination;
    int status;
    std::string shown;
  } cases[] = {
      {"dangling.bin", 5, "Error: Failed to write nlog data to dangling.bin: the path is a symbolic link"},
      {"folder.bin", 5, "Error: Failed to write nlog data to folder.bin: the path is a folder"},
      {"missing/x.bin", 5, "Error: Failed to write nlog data to missing/x.bin: no such folder"},
      {"/dev/null", 5, "Error: Failed to write nlog data to /dev/null: the path is not a regular file"},
      {std::string(256, 'n'), 5, "Error: Failed to write nlog data to " + std::string(256, 'n') + ": file name too long"},
      {longName, 0, "Successfully written nlog data to " + longName},
  };
  for (const auto& c : cases) {
    // Passed as separate words rather than one line, so the destination reaches the program
    // exactly as the table has it.
    const ProgramRun dumped = run({"dump", "-destination", c.destination, "-korvossd", "0", "-nlog"});
    EXPECT_EQ(dumped.status, c.status) << c.destination;
    EXPECT_EQ(dumped.out, "\nnlog_SIMNV0000000001 : " + c.shown + "\n\n");
  }
  EXPECT_EQ(readWork(longName), text(simulator::nlog(defaultDrive(0))));
  // The dangling link's target must not come into being, which opening the link for writing with
  // creation would have caused.
  EXPECT_FALSE(fs::exists(folder.file("missing")));
  EXPECT_EQ(workEntries(), (std::vector<std::string>{"dangling.bin", "folder.bin", longName}));
}

// Run as root, the tool must not turn another user's set-id file into a set-id file of root.
TEST_F(LogCommand, AnotherUsersFileAtTheNameLendsNoModeBits) {
  const std::string name = workFile("nlog_SIMNV0000000001.bin");
  writeWork("nlog_SIMNV0000000001.bin", "old");
  // Needs the right to give files away, so the test stops here for an ordinary user. The owner is
  // changed before the mode because a change of owner can clear the set-id bits.
  ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
  // 06777 is set-user-id, set-group-id and every permission, so a bit carried over to the new file
  // would show.
  ASSERT_EQ(::chmod(name.c_str(), 06777), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(run("dump -korvossd 0 -nlog").status, 0);
  struct stat info {};
  ASSERT_EQ(::stat(name.c_str(), &info), 0);
  // The mode and the owner are those of a new file: the dump replaces the other user's file
  // instead of writing into it. A file of the user's own keeps its mode, as the temporary file
  // test expects.
  EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
  EXPECT_EQ(info.st_uid, ::geteuid());
  EXPECT_EQ(readWork("nlog_SIMNV0000000001.bin"), text(simulator::nlog(defaultDrive(0))));
}

// A script takes code 0 for a saved log: a reply without data objects says nothing was written,
// in every output form.
TEST_F(LogCommand, ADumpThatSavesNothingFails) {
  // With the drive's own log dropped and no object added, the reply succeeds but holds nothing to
  // save.
  useScenario(R"({"features": {"Nlog": {"dropOwnOutput": true}}})");
  const struct {
    const char* line;
    const char* shown;
  } cases[] = {
      {"dump -korvossd 0 -nlog", "\nError : Error: The reply holds no data object, so nothing was written.\n\n"},
      {"dump -output json -korvossd 0 -nlog",
       "{\n\t\"Error\":\"Error: The reply holds no data object, so nothing was written.\"\n}\n"},
      {"dump -output nvmxml -korvossd 0 -nlog",
       "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<quillon>\n\t<Error>Error: The reply holds no data object, so "
       "nothing was written.</Error>\n</quillon>\n\n"},
      {"dump -destination given.bin -korvossd 0 -nlog",
       "\nError : Error: The reply holds no data object, so nothing was written.\n\n"},
  };
  // Code 5 in each form, as for a failed write. The last row gives -destination, and the empty
  // folder after the loop shows that not even an empty given.bin was created.
  for (const auto& c : cases) {
    const ProgramRun dumped = run(c.line);
    EXPECT_EQ(dumped.status, 5) << c.line;
    EXPECT_EQ(dumped.out, c.shown) << c.line;
  }
  EXPECT_TRUE(workEntries().empty());
}

TEST_F(LogCommand, ParsingASavedPersistentEventLog) {
  // The log comes from the second drive at generation 3; its serial and that number are looked for
  // in the parsed text below.
  writeWork("pel.bin", text(simulator::persistentEventLog(defaultDrive(1), 3)));
  const ProgramRun shown = run("show -source pel.bin -persistenteventlog");
  EXPECT_EQ(shown.status, 0);
  // With a file as the source the request carries its path and neither the scan property nor a
  // device list. The parse from a drive further down has both instead of the path.
  EXPECT_EQ(requests(), std::vector<std::string>{requestText(
                            "PersistentEventLogParse", "Method",
                            propertyText({"PELFilePath", "PELFilePath", "string", "pel.bin"}) + modulesProperty())});
  // rfind with position 0 tests the start of the text: it gives 0 when the output begins with
  // these lines and npos otherwise, without searching further.
  EXPECT_EQ(shown.out.rfind("\n- persistenteventlog SIMNV0000000002 -\n\nLog Identifier : 0x0D\n", 0), 0u) << shown.out;
  EXPECT_NE(shown.out.find("Generation Number : 3\n"), std::string::npos);
  EXPECT_NE(shown.out.find("\n  - Event 3 -\n\n  Event Type : 0x0D (Thermal Excursion)\n"), std::string::npos);

  const ProgramRun written = run("show -source pel.bin -destination out.txt -persistenteventlog");
  EXPECT_EQ(written.status, 0);
  EXPECT_EQ(written.out, "\npersistenteventlog_SIMNV0000000002 : Successfully written persistenteventlog data to "
                         "out.txt\n\n");
  // The file holds the same text as the terminal, less the one line break that is added when it is
  // shown.
  EXPECT_EQ(readWork("out.txt") + "\n", shown.out);

  const ProgramRun drive = run("show -korvossd 0 -persistenteventlog");
  EXPECT_EQ(drive.status, 0);
  EXPECT_EQ(requests(), std::vector<std::string>{requestText("PersistentEventLogParse", "Method",
                                                             scanProperty() + modulesProperty() + devicesList("0"))});
  EXPECT_NE(drive.out.find("- persistenteventlog SIMNV0000000001 -"), std::string::npos);

  // A reply of several data objects: the one rendering of all of them goes into the file once.
  useScenario(dataObjectsScenario("PersistentEventLogParse", R"({"name": "persistenteventlog", "key": "second"})"));
  const ProgramRun several = run("show -source pel.bin -destination out.txt -persistenteventlog");
  EXPECT_EQ(several.status, 0);
  // Both objects report the same file, which is right here: it holds one rendering with both
  // sections, unlike a dump, where each object is a file of its own.
  EXPECT_EQ(several.out,
            "\npersistenteventlog_SIMNV0000000002 : Successfully written persistenteventlog data to out.txt\n"
            "persistenteventlog_second : Successfully written persistenteventlog data to out.txt\n\n");
  EXPECT_EQ(readWork("out.txt") + "\n", run("show -source pel.bin -persistenteventlog").out);
  EXPECT_NE(readWork("out.txt").find("\n- persistenteventlog second -\n"), std::string::npos) << readWork("out.txt");
  // The runs after this one must see the drives' plain replies again; otherwise the added object
  // would still be part of them.
  scenarioPath.clear();

  // A valid log of another kind, so the parser has to recognise the wrong content and not merely
  // an empty or unreadable file.
  writeWork("nlog.bin", text(simulator::nlog(defaultDrive(0))));
  EXPECT_EQ(run("show -source nlog.bin -persistenteventlog").out,
            "Error: Could not parse Persistent Event Log, log may be corrupted.\n");
}

// The parse's text file holds the library's texts as they are; where the terminal shows them,
// they are escaped.
TEST_F(LogCommand, AParsedLogsFileKeepsTheLibrarysLineBreaks) {
  writeWork("pel.bin", text(simulator::persistentEventLog(defaultDrive(1), 3)));
  // The escapes belong to the JSON, so the key holds a real line break and a real tab.
  useScenario(dataObjectsScenario("PersistentEventLogParse",
                                  R"({"name": "persistenteventlog", "key": "two\nlines\tand a tab"})"));
  const ProgramRun written = run("show -source pel.bin -destination out.txt -persistenteventlog");
  EXPECT_EQ(written.status, 0);
  EXPECT_EQ(written.out,
            "\npersistenteventlog_SIMNV0000000002 : Successfully written persistenteventlog data to out.txt\n"
            "persistenteventlog_two\\x0Alines\\x09and a tab : Successfully written persistenteventlog data to out.txt\n\n");
  EXPECT_NE(readWork("out.txt").find("\n- persistenteventlog two\nlines\tand a tab -\n"), std::string::npos)
      << readWork("out.txt");
  // The same log shown on the terminal has both characters spelled out as \x0A and \x09, so a key
  // cannot start a line of its own there.
  const ProgramRun shown = run("show -source pel.bin -persistenteventlog");
  EXPECT_NE(shown.out.find("\n- persistenteventlog two\\x0Alines\\x09and a tab -\n"), std::string::npos) << shown.out;
}

// One typo must not cost the only copy of a log: a destination that is the source file, however
// it is spelled, is refused before anything is sent or written.
TEST_F(LogCommand, AParseNeverWritesOverItsSource) {
  const std::string saved = text(simulator::persistentEventLog(defaultDrive(1), 3));
  writeWork("pel.bin", saved);
  // The link's target is relative and is resolved from the link's own folder, so it leads to the
  // pel.bin beside it.
  fs::create_symlink("pel.bin", workFile("link.bin"));
  // A hard link is a second name for the same file, with a path that resolves to itself. Comparing
  // resolved paths would miss it; the files themselves have to be compared.
  fs::create_hard_link(workFile("pel.bin"), workFile("hard.bin"));
  // Same name, dotted path, detour through the parent folder, absolute path, symbolic link on
  // either side, and hard link. The detour depends on the working folder being called work.
  const struct {
    std::string source;
    std::string destination;
  } cases[] = {{"pel.bin", "pel.bin"},         {"pel.bin", "./pel.bin"}, {"pel.bin", "../work/pel.bin"},
               {"pel.bin", workFile("pel.bin")}, {"pel.bin", "link.bin"},  {"link.bin", "pel.bin"},
               {"pel.bin", "hard.bin"}};
  const std::vector<std::string> before = workEntries();
  for (const auto& c : cases) {
    const ProgramRun refused =
        run({"show", "-source", c.source, "-destination", c.destination, "-persistenteventlog"});
    EXPECT_EQ(refused.status, 8) << c.destination;
    // Both names are repeated as typed, so the user can see which two spellings met.
    EXPECT_EQ(refused.out, "Error: -destination " + c.destination + " names the file given by -source " + c.source +
                               ", so nothing was written.\n");
    EXPECT_TRUE(requests().empty()) << c.destination;
    EXPECT_EQ(readWork("pel.bin"), saved) << c.destination;
    EXPECT_EQ(workEntries(), before) << c.destination;
    EXPECT_TRUE(fs::is_symlink(workFile("link.bin")));
  }
  // Another file is written as before.
  EXPECT_EQ(run("show -source pel.bin -destination pel.txt -persistenteventlog").status, 0);
  EXPECT_EQ(readWork("pel.bin"), saved);
}

TEST_F(LogCommand, AParseTakesADriveOrAFileNotBoth) {
  // No pel.bin is created for this test, so the first row also shows that the choice is refused
  // before the file is looked at. Giving neither source gets the same text as giving both, while
  // -korvossd without an index has a message of its own.
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"show -source pel.bin -korvossd 0 -persistenteventlog",
       "specify either -korvossd [drive index] or -source [file location], not both."},
      {"show -persistenteventlog", "specify either -korvossd [drive index] or -source [file location], not both."},
      {"show -korvossd -persistenteventlog", "Must specify an korvo ssd index."},
  };
  for (const auto& c : cases) {
    const ProgramRun refused = run(c.line);
    EXPECT_EQ(refused.status, 8) << c.line;
    EXPECT_EQ(refused.out, "Error: " + std::string(c.error) + "\n") << c.line;
    EXPECT_TRUE(requests().empty()) << c.line;
  }
}

// The lines of parsed nlog entries in a text.
std::size_t entryLines(const std::string& text) {
  // Other output can stand between the entries, such as log records of the process, so lines are
  // picked by a piece of text that the entries contain rather than counted outright.
  const auto lines = textLines(text);
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find(" us] core ") != std::string::npos;
  }));
}

// Builds what the command-line parser would have handed over, for handlers that no command line
// reaches. The verb is fixed, and properties may be left out.
cli::framework::ParsedCommand parsed(const cli::framework::PartValues& targets, const cli::framework::PartValues& options,
                                     const cli::framework::PartValues& properties = {}) {
  cli::framework::ParsedCommand command;
  command.verb = "show";
  command.targets = targets;
  command.options = options;
  command.properties = properties;
  return command;
}

TEST_F(LogCommand, TelemetryParsingNamesTheToolAndNeedsJsonOutput) {
  writeWork("telemetry.bin", text(simulator::telemetryLog(defaultDrive(0), {true, 1, 4, true})));
  // 42 selects the handler that parses telemetry logs, and 101 in the next test the one for nlogs.
  // This refusal comes before the library is asked, as the empty request log shows.
  const HandlerRun refused = runHandler(42, parsed({}, {{"-source", "telemetry.bin"}}));
  EXPECT_EQ(refused.code, 8);
  EXPECT_EQ(refused.text, "Error: Must specify '-output json'.");
  EXPECT_TRUE(requests().empty());

  const HandlerRun badSwitch =
      runHandler(42, parsed({}, {{"-source", "telemetry.bin"}, {"-output", "json"}}, {{"HostInitiated", "1"}}));
  EXPECT_EQ(badSwitch.text, "Error: Must specify true|false for the given property: HostInitiated");
  EXPECT_TRUE(requests().empty());

  // JSON in capitals is accepted, so the option's value is compared without regard to case.
  const HandlerRun fromFile = runHandler(
      42, parsed({}, {{"-source", "telemetry.bin"}, {"-output", "JSON"}, {"-dataarea", "1"}},
                 {{"InputConfiguration", "fields.cfg"}}));
  EXPECT_EQ(fromFile.code, 0) << fromFile.text;
  // The tool's name and version go along because the parse puts them into its result, in the
  // Parsed By line below. HostInitiated was not given and is sent as true.
  EXPECT_EQ(requests(), std::vector<std::string>{requestText(
                            "TelemetryLogParse", "Method",
                            propertyText({"TelemetryBinaryFilePath", "Telemetry Binary File Path", "string", "telemetry.bin"}) +
                                propertyText({"ToolName", "Tool Full Name", "string", "Korvo(R) Quillon"}) +
                                propertyText({"ToolVersion", "Tool Version", "string", "2.2.18"}) +
                                propertyText({"DataArea", "Data Area Number", "uint16", "1"}) +
                                propertyText(trueOrFalse("HostInitiated", "Host Initiated")) +
                                propertyText({"InputConfiguration", "Input Configuration", "string", "fields.cfg"}) +
                                modulesProperty())});
  EXPECT_NE(fromFile.text.find("- TelemetryLog SIMNV0000000001 -"), std::string::npos) << fromFile.text;
  EXPECT_NE(fromFile.text.find("Log Identifier : 0x07 (Host-Initiated)"), std::string::npos);
  EXPECT_NE(fromFile.text.find("Data Areas In File : 1"), std::string::npos);
  EXPECT_NE(fromFile.text.find("Parsed By : Korvo(R) Quillon 2.2.18"), std::string::npos);

  const HandlerRun both = runHandler(42, parsed({{"-korvossd", "0"}}, {{"-source", "telemetry.bin"}, {"-output", "json"}}));
  EXPECT_EQ(both.text, "Error: specify either -korvossd [drive index] or -source [file location], not both.");
  const HandlerRun drive = runHandler(42, parsed({{"-korvossd", "0"}}, {{"-output", "json"}}, {{"HostInitiated", "False"}}));
  EXPECT_EQ(drive.code, 0) << drive.text;
  EXPECT_NE(drive.text.find("Log Identifier : 0x08 (Controller-Initiated)"), std::string::npos) << drive.text;
  // Stops the test when there is no request: front() on an empty vector is undefined.
  ASSERT_EQ(requests().size(), 1u);
  // Equal positions mean that the scan property is the first property of the request.
  EXPECT_EQ(requests().front().find(scanProperty()), requests().front().find("<Property"));
}

TEST_F(LogCommand, NlogParsingPrintsIntoItsDestination) {
  writeWork("nlog.bin", text(simulator::nlog(defaultDrive(1))));
  writeWork("assert.bin", text(simulator::assertLog(defaultDrive(1))));
  // Without a destination the entries are printed to standard output by the parser itself, while
  // the returned text holds the summary. That is why the two are checked separately.
  const HandlerRun shown = runHandler(101, parsed({}, {{"-source", "nlog.bin"}}));
  EXPECT_EQ(shown.code, 0);
  EXPECT_EQ(requests(), std::vector<std::string>{requestText(
                            "NlogParse", "Method",
                            propertyText({"BinaryFilePath", "Binary File Path", "string", "nlog.bin"}) + modulesProperty())});
  EXPECT_NE(shown.text.find("Number of Entries : 64"), std::string::npos) << shown.text;
  // The parser's lines (among the kit's own log records in this process), then the caller's own.
  EXPECT_EQ(entryLines(shown.out), 64u) << shown.out;
  EXPECT_EQ(textLines(shown.out).back(), "after the command");

  // Assert=TRUE, in capitals, switches to the feature AssertNlogParse. The printed entries now
  // land in parsed.txt: 0 on standard output and 16 in the file, with the closing line back on
  // standard output.
  const HandlerRun written = runHandler(101, parsed({}, {{"-source", "assert.bin"}, {"-destination", "parsed.txt"}},
                                                   {{"Assert", "TRUE"}}));
  EXPECT_EQ(written.code, 0) << written.text;
  EXPECT_EQ(written.text, "Successfully written parsed nlog data to parsed.txt");
  EXPECT_EQ(sentFeatures(), std::vector<std::string>{"AssertNlogParse"});
  EXPECT_EQ(entryLines(written.out), 0u);
  EXPECT_EQ(textLines(written.out).back(), "after the command");
  EXPECT_EQ(entryLines(readWork("parsed.txt")), 16u);

  const std::string target = folder.file("target");
  ASSERT_TRUE(vesk::core::File::writeText(target, "target", false));
  fs::create_symlink(target, workFile("linked.txt"));
  // The failure path has to restore standard output too, which the last line of the caught output
  // checks below.
  const HandlerRun linked = runHandler(101, parsed({}, {{"-source", "nlog.bin"}, {"-destination", "linked.txt"}}));
  EXPECT_EQ(linked.code, 5);
  EXPECT_EQ(linked.text, "Error: Failed to write parsed nlog data to linked.txt: the path is a symbolic link");
  EXPECT_EQ(vesk::core::File::readText(target), "target");
  EXPECT_EQ(textLines(linked.out).back(), "after the command");

  // The same assert log without the Assert property goes to the plain nlog parser, which rejects
  // its header. The destination is the file written above, so a parse that emptied it first would
  // lose those 16 entries.
  const HandlerRun failed = runHandler(101, parsed({}, {{"-source", "assert.bin"}, {"-destination", "parsed.txt"}}));
  EXPECT_EQ(failed.code, 3);
  EXPECT_EQ(failed.text, "Error: Invalid Nlog Header.");
  EXPECT_EQ(entryLines(readWork("parsed.txt")), 16u);  // the earlier file stays

  // The dotted spelling of the source is refused before a request is sent, as for the persistent
  // event log. Redirecting output into it would have emptied the log before it was read.
  const HandlerRun overSource = runHandler(101, parsed({}, {{"-source", "nlog.bin"}, {"-destination", "./nlog.bin"}}));
  EXPECT_EQ(overSource.code, 8);
  EXPECT_EQ(overSource.text, "Error: -destination ./nlog.bin names the file given by -source nlog.bin, so nothing was "
                             "written.");
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(readWork("nlog.bin"), text(simulator::nlog(defaultDrive(1))));

  const HandlerRun badAssert = runHandler(101, parsed({{"-korvossd", "0"}}, {}, {{"Assert", "yes"}}));
  EXPECT_EQ(badAssert.text, "Error: Must specify true|false for the given property: Assert");
  EXPECT_TRUE(requests().empty());
}

}  // namespace
}  // namespace quillon::test
