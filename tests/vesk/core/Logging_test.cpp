/*
 * Checks the log's line layout, its streams (file, memory, console), the severity filter and its
 * behaviour while the process exits. The log is state shared by the whole process, so the fixture
 * sets it up before a test and detaches its streams afterwards. Tests attach streams first, then
 * enable logging, then log through small site functions whose names and line numbers are fixed by
 * hand. The output is read back with its time stamps removed, so it can be compared with plain
 * text. The exit test runs in a child process because it has to end that process.
 */
#include "vesk/core/Logging.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace vesk::core {
namespace {

// Gives an empty string both for an empty file and for one that cannot be opened, so a comparison
// with "" does not prove that the file exists.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Removes the "HH:MM:SS:ffffff " time stamp of every line, after checking its form.
std::string withoutTimes(const std::string& log) {
  // Only the number of digits is checked, not their range: 99:99:99:000000 would pass too.
  static const std::regex line(R"(^\d{2}:\d{2}:\d{2}:\d{6} (.*)$)");
  std::istringstream in(log);
  std::string out, text;
  while (std::getline(in, text)) {
    std::smatch m;
    // A line without a stamp ends the work at once and becomes the result, so the caller's
    // comparison fails with the offending text on show.
    if (!std::regex_match(text, m, line)) return "bad line: " + text;
    out += m[1].str() + "\n";
  }
  return out;
}

class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initLogging();
    // SeverityFilter leaves the level at 0xFFFFFFFF, so it is put back to 0 here, where even debug
    // records pass.
    setSeverityLevel(0);
  }
  void TearDown() override {
    disableLogging();
    closeLogFile();
    disableMemoryLog();
  }
  // The path and mode are stored first because openLogFile takes no arguments and uses what was
  // last set.
  void useLogFile(bool append = false) {
    setLogFile(logPath, append);
    openLogFile();
  }
  // Must stay declared before logPath, whose initializer calls dir.file; members are initialized
  // in the order of declaration.
  quillon::test::TempDir dir;
  std::string logPath = dir.file("vesk.log");
};

void errorSite() { VESK_LOG_AT(Severity::error, 12, "an error"); }
// Repeats the function name, line number and message of errorSite, so the two have to change
// together.
const std::string errorLine = "[error] Logging_test.cpp(12) errorSite: an error\n";
void fatalSite() { VESK_LOG_AT(Severity::fatal, 36, "boom"); }

// Made before main, so destroyed at exit after everything the log is made of.
struct LogsWhenDestroyed {
  // Set only by the exit test inside its child. In the parent it stays false and the destructor
  // logs nothing.
  bool armed = false;
  ~LogsWhenDestroyed() {
    if (armed) VESK_LOG_AT(Severity::error, 5, "made before the log");
  }
} madeBeforeTheLog;

void atExitSite() { VESK_LOG_AT(Severity::error, 9, "registered after the log"); }

TEST(LogNames, FileAndFunction) {
  EXPECT_EQ(logFunctionName("vesk::core::Payload::createBuffer"), "createBuffer");
  EXPECT_EQ(logFunctionName("memCopy"), "memCopy");
  // The name is what follows the last "::", which here is nothing.
  EXPECT_EQ(logFunctionName("a::"), "");
  EXPECT_EQ(logFileName("/src/vesk/core/Memory.cpp"), "Memory.cpp");
  EXPECT_EQ(logFileName("Memory.cpp"), "Memory.cpp");
  EXPECT_EQ(logFileName(""), "");
  EXPECT_EQ(logSiteText("/a/b/Memory.cpp", 36, "vesk::core::memCopy", "msg"), "Memory.cpp(36) memCopy: msg");
}

TEST_F(LoggingTest, FunctionTraceWritesEntryAndExit) {
  useLogFile();
  enableLogging();
  { FunctionTrace trace("F", 242, "run"); }
  // The trace's block has closed, so its destructor has already written the exit line. The file is
  // still open here, which means records must reach it without waiting for closeLogFile.
  const std::string log = readFile(logPath);
  // The entry line carries the line number 242, the exit line does not.
  EXPECT_EQ(withoutTimes(log), "[debug] F(242) run: Entering\n[debug] F run: Exiting\n");
}

TEST_F(LoggingTest, LineFormat) {
  useLogFile();
  enableLogging();
  errorSite();
  const std::string log = readFile(logPath);
  EXPECT_TRUE(std::regex_match(log, std::regex(R"(\d{2}:\d{2}:\d{2}:\d{6} \[error\] Logging_test\.cpp\(\d+\) errorSite: an error\n)")))
      << log;
}

TEST_F(LoggingTest, OffWritesOnlyFatalLineToStandardError) {
  useLogFile();
  // Attached so that the last check proves something: the buffer stays empty because logging is
  // off, not because no memory stream was there.
  enableMemoryLog();
  testing::internal::CaptureStderr();
  errorSite();
  fatalSite();
  fatalSite();
  // The standard-error form has neither a time stamp nor a line end, so two fatal records run
  // together.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[fatal] Logging_test.cpp(36) fatalSite: boom[fatal] Logging_test.cpp(36) fatalSite: boom");
  EXPECT_EQ(readFile(logPath), "");
  EXPECT_EQ(getMemoryLog()->str(), "");
}

TEST_F(LoggingTest, OnFatalGoesToFileAndStandardError) {
  useLogFile();
  enableLogging();
  testing::internal::CaptureStderr();
  fatalSite();
  // The direct standard-error line appears without a console log attached, and only once. The file
  // gets the stamped form of the same record.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[fatal] Logging_test.cpp(36) fatalSite: boom");
  EXPECT_EQ(withoutTimes(readFile(logPath)), "[fatal] Logging_test.cpp(36) fatalSite: boom\n");
}

TEST_F(LoggingTest, NoStreamAttachedWritesNothing) {
  enableLogging();
  testing::internal::CaptureStderr();
  errorSite();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(LoggingTest, TruncateOrAppend) {
  writeFile(logPath, "old\n");
  useLogFile(false);
  EXPECT_TRUE(isLogFileOpen());
  EXPECT_EQ(readFile(logPath), "");
  closeLogFile();
  EXPECT_FALSE(isLogFileOpen());

  writeFile(logPath, "old\n");
  // The path is the same as before and only the mode changes. Append has to keep the "old" line
  // just written.
  setLogFile(logPath, true);
  openLogFile();
  enableLogging();
  errorSite();
  const std::string log = readFile(logPath);
  // Compared by position because withoutTimes would reject "old", which has no time stamp.
  EXPECT_EQ(log.substr(0, 4), "old\n");
  EXPECT_NE(log.find("an error"), std::string::npos);
}

TEST_F(LoggingTest, OpenTwiceTruncatesTwice) {
  useLogFile(false);
  enableLogging();
  errorSite();
  // Opening again without closing first still applies the truncate mode, so the record just
  // written is lost.
  openLogFile();
  EXPECT_EQ(readFile(logPath), "");
}

TEST_F(LoggingTest, EmptyPathClosesAndOpensNothing) {
  useLogFile(false);
  setLogFile("", false);  // closes the open file, then has nothing to open
  EXPECT_FALSE(isLogFileOpen());
  openLogFile();
  EXPECT_FALSE(isLogFileOpen());
}

TEST_F(LoggingTest, SetLogFileSwitchesAtOnce) {
  useLogFile(false);
  enableLogging();
  const std::string second = dir.file("second.log");
  // No openLogFile follows: with a file already open, setting a new path moves the output at once.
  // The first file stays empty because the record comes after the switch.
  setLogFile(second, false);
  errorSite();
  EXPECT_EQ(readFile(logPath), "");
  EXPECT_NE(readFile(second).find("an error"), std::string::npos);
}

TEST_F(LoggingTest, SeverityFilter) {
  struct Case {
    std::uint32_t level;
    std::string passed;  // the severities that reach the stream, in order
  };
  // A record passes when its severity is not below the level. Level 2 drops debug but keeps info,
  // level 5 still lets fatal through and level 6 does not.
  const Case cases[] = {
      {0, "[debug][info][error][fatal]"},
      {2, "[info][error][fatal]"},
      {5, "[fatal]"},
      {6, ""},
      {0x80000000u, ""},  // above the largest int: still more than any severity
      {0xFFFFFFFFu, ""},
  };
  enableMemoryLog();
  enableLogging();
  for (const Case& c : cases) {
    // Empties the buffer so that it holds the records of this case alone.
    clearMemoryLog();
    setSeverityLevel(c.level);
    EXPECT_EQ(getSeverityLevel(), c.level);
    testing::internal::CaptureStderr();
    for (Severity severity : {Severity::debug, Severity::info, Severity::error, Severity::fatal}) {
      VESK_LOG_AT(severity, 7, "x");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[fatal] Logging_test.cpp(7) TestBody: x")
        << "the fatal line is written whatever the filter";
    std::string passed;
    std::istringstream lines(withoutTimes(getMemoryLog()->str()));
    // Cuts a line such as "[info] Logging_test.cpp(7) TestBody: x" at its first space and joins
    // the tags, so one string shows both which records passed and their order.
    for (std::string line; std::getline(lines, line);) passed += line.substr(0, line.find(' '));
    EXPECT_EQ(passed, c.passed) << "level " << c.level;
  }
}

TEST_F(LoggingTest, SeverityOutsideTheNamesIsWrittenAsNumber) {
  enableMemoryLog();
  enableLogging();
  // The fixture's level of 0 lets the value 7 through, so only the missing name is tested.
  VESK_LOG_AT(static_cast<Severity>(7), 3, "odd");
  EXPECT_EQ(withoutTimes(getMemoryLog()->str()), "[7] Logging_test.cpp(3) TestBody: odd\n");
}

TEST_F(LoggingTest, ConsoleLogAttachAndDetach) {
  enableLogging();
  attachConsoleLog();
  EXPECT_TRUE(isConsoleLogEnabled());
  testing::internal::CaptureStderr();
  errorSite();
  EXPECT_EQ(withoutTimes(testing::internal::GetCapturedStderr()), errorLine);
  detachConsoleLog();
  EXPECT_FALSE(isConsoleLogEnabled());
  testing::internal::CaptureStderr();
  errorSite();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(LoggingTest, UnopenableLogFileIsSkipped) {
  setLogFile(dir.file("missing/vesk.log"), false);
  openLogFile();
  // The directory "missing" was never made, so the stream cannot work, yet it counts as open. The
  // record below must still reach the memory log.
  EXPECT_TRUE(isLogFileOpen()) << "the failure is not reported";
  enableMemoryLog();
  enableLogging();
  errorSite();
  EXPECT_EQ(withoutTimes(getMemoryLog()->str()), errorLine);
}

TEST_F(LoggingTest, SecondInitLeavesNothingAttached) {
  useLogFile();
  enableMemoryLog();
  attachConsoleLog();
  enableLogging();
  initLogging();
  EXPECT_FALSE(isLogFileOpen());
  EXPECT_FALSE(isMemoryLogEnabled());
  EXPECT_FALSE(isConsoleLogEnabled());
  testing::internal::CaptureStderr();
  errorSite();  // logging is off again
  enableLogging();
  errorSite();  // on, with no stream attached
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The memory log object can still be read after the second set-up, although it is no longer
  // attached.
  EXPECT_EQ(getMemoryLog()->str(), "");
  EXPECT_EQ(readFile(logPath), "");

  // Logging is still on from the second enableLogging above, so attaching streams is enough.
  // Append mode adds to a file just shown to be empty, which leaves exactly one line.
  useLogFile(true);
  enableMemoryLog();
  errorSite();
  EXPECT_EQ(withoutTimes(readFile(logPath)), errorLine);
  EXPECT_EQ(withoutTimes(getMemoryLog()->str()), errorLine);
}

TEST_F(LoggingTest, MemoryLogClear) {
  enableMemoryLog();
  EXPECT_TRUE(isMemoryLogEnabled());
  enableLogging();
  errorSite();
  clearMemoryLog();
  EXPECT_EQ(getMemoryLog()->str(), "");
  errorSite();
  EXPECT_EQ(withoutTimes(getMemoryLog()->str()), errorLine);
}

// What runs at exit after the log was set up still reaches it; what runs after the log's own
// objects are gone is dropped, and neither ends the process with a fault.
TEST_F(LoggingTest, RecordsAtExitReachTheLogOrAreDropped) {
  useLogFile();
  enableLogging();
  const int status = quillon::test::runInChild([]() -> int {
    // Exit handlers and the destructors of static objects run in reverse order of registration.
    // atExitSite is registered after the log was set up, so it runs while the log still exists.
    // madeBeforeTheLog was constructed before main, so it is destroyed after the log's objects and
    // its record must not show up in the file.
    madeBeforeTheLog.armed = true;
    std::atexit(&atExitSite);
    std::exit(3);
  });
  // This is the code given to std::exit, so neither late record may change how the child ends.
  EXPECT_EQ(status, 3);
  EXPECT_EQ(withoutTimes(readFile(logPath)), "[error] Logging_test.cpp(9) atExitSite: registered after the log\n");
}

TEST_F(LoggingTest, MessageBuiltOnlyWhenAccepted) {
  int built = 0;
  // The comma expression counts an evaluation and then yields the message. Its outer parentheses
  // keep the comma from splitting the macro's arguments.
  auto site = [&] { VESK_LOG(Severity::error, (++built, std::string("x"))); };
  site();
  EXPECT_EQ(built, 0);
  enableMemoryLog();
  enableLogging();
  site();
  EXPECT_EQ(built, 1);
}

}  // namespace
}  // namespace vesk::core
