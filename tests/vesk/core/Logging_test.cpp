#include "vesk/core/Logging.h"

#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace vesk::core {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Removes the "HH:MM:SS:ffffff " time stamp of every line, after checking its form.
std::string withoutTimes(const std::string& log) {
  static const std::regex line(R"(^\d{2}:\d{2}:\d{2}:\d{6} (.*)$)");
  std::istringstream in(log);
  std::string out, text;
  while (std::getline(in, text)) {
    std::smatch m;
    if (!std::regex_match(text, m, line)) return "bad line: " + text;
    out += m[1].str() + "\n";
  }
  return out;
}

class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initLogging();
    setSeverityLevel(0);
  }
  void TearDown() override {
    disableLogging();
    closeLogFile();
    disableMemoryLog();
  }
  void useLogFile(bool append = false) {
    setLogFile(logPath, append);
    openLogFile();
  }
  quillon::test::TempDir dir;
  std::string logPath = dir.file("vesk.log");
};

void errorSite() { VESK_LOG(Severity::error, "an error"); }
void fatalSite() { VESK_LOG_AT(Severity::fatal, 36, "boom"); }

TEST(LogNames, FileAndFunction) {
  EXPECT_EQ(logFunctionName("vesk::core::Payload::createBuffer"), "createBuffer");
  EXPECT_EQ(logFunctionName("memCopy"), "memCopy");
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
  const std::string log = readFile(logPath);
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
  enableMemoryLog();
  testing::internal::CaptureStderr();
  errorSite();
  fatalSite();
  fatalSite();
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
  setLogFile(logPath, true);
  openLogFile();
  enableLogging();
  errorSite();
  const std::string log = readFile(logPath);
  EXPECT_EQ(log.substr(0, 4), "old\n");
  EXPECT_NE(log.find("an error"), std::string::npos);
}

TEST_F(LoggingTest, OpenTwiceTruncatesTwice) {
  useLogFile(false);
  enableLogging();
  errorSite();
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
  setLogFile(second, false);
  errorSite();
  EXPECT_EQ(readFile(logPath), "");
  EXPECT_NE(readFile(second).find("an error"), std::string::npos);
}

TEST_F(LoggingTest, SeverityFilter) {
  enableMemoryLog();
  enableLogging();
  setSeverityLevel(2);
  EXPECT_EQ(getSeverityLevel(), 2u);
  VESK_LOG(Severity::debug, "hidden");
  VESK_LOG(Severity::info, "shown");
  const std::string log = getMemoryLog()->str();
  EXPECT_EQ(log.find("hidden"), std::string::npos);
  EXPECT_NE(log.find("[info]"), std::string::npos);
}

TEST_F(LoggingTest, MemoryLogClear) {
  enableMemoryLog();
  EXPECT_TRUE(isMemoryLogEnabled());
  enableLogging();
  errorSite();
  clearMemoryLog();
  EXPECT_EQ(getMemoryLog()->str(), "");
  VESK_LOG(Severity::info, "after");
  EXPECT_NE(getMemoryLog()->str().find("after"), std::string::npos);
}

TEST_F(LoggingTest, MessageBuiltOnlyWhenAccepted) {
  int built = 0;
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
