/*
 * Checks the log stream shared by the process: text gathers until a flush, becomes one record at
 * the current level, and reaches the attached channel if the threshold lets it through. Lower
 * numbers are more severe, so a record passes when its level is not above the threshold. The
 * fixture restores the shared state after each test, which the test of the defaults relies on.
 * Trace scopes write one record on entry and one on exit.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"

namespace cli::framework {
namespace {

// Attaches a channel over a string stream and puts the process-wide log back afterwards.
class FrameworkLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Error results earlier in the same process leave the level at 0.
    frameworkLog().setLevel(LogLevel::info);
    frameworkLog().setChannel(&channel);
  }
  void TearDown() override {
    LogStream& log = frameworkLog();
    // The channel is a member of the fixture and is destroyed with it, while the log lives on, so
    // the pointer has to be taken back here.
    log.setChannel(nullptr);
    log.setThreshold(LogLevel::info);
    log.setLevel(LogLevel::info);
  }

  std::ostringstream written;
  StreamChannel channel{written};
};

TEST_F(FrameworkLogTest, FlushedLineIsOneRecordAtTheLogLevel) {
  LogStream& log = frameworkLog();
  // The line break from endl and the explicit flush together still give one record, not a second
  // empty one.
  log << "Commands to consider: " << 4 << std::endl;
  log.flush();
  // The record keeps the line's own break; the channel adds one more.
  EXPECT_EQ(written.str(), "2: Commands to consider: 4\n\n");
}

TEST_F(FrameworkLogTest, FlushStartsTheNextRecordFresh) {
  LogStream& log = frameworkLog();
  log.setChannel(nullptr);
  // Flushing with no channel attached discards the text instead of keeping it, so it does not turn
  // up in front of the next line.
  log << "dropped";
  log.flush();
  log.setChannel(&channel);
  log.writeLine("kept");
  EXPECT_EQ(written.str(), "2: kept\n\n");
}

TEST_F(FrameworkLogTest, TextNeverFlushedIsNeverWritten) {
  frameworkLog() << "pending";
  EXPECT_EQ(written.str(), "");
  frameworkLog().flush();  // leave the stream empty for the next test
}

TEST_F(FrameworkLogTest, ErrorLevelStaysForLaterLines) {
  LogStream& log = frameworkLog();
  // The level belongs to the stream, not to a line: it holds until it is set again, so "later" is
  // written at 0 too.
  log.setLevel(LogLevel::error);
  log.writeLine("Error: x");
  log.writeLine("later");
  EXPECT_EQ(written.str(), "0: Error: x\n\n0: later\n\n");
}

TEST_F(FrameworkLogTest, ThresholdDecidesWhatReachesTheChannel) {
  struct Case {
    std::int32_t threshold;
    std::int32_t level;
    bool written;
  };
  // With threshold 2, level 2 passes and 3 does not. Negative values follow the same comparison:
  // -1 passes at -1, but not at -2.
  const Case cases[] = {
      {2, 3, false}, {2, 2, true}, {3, 3, true}, {-1, -1, true}, {-1, 0, false}, {-2, -1, false},
  };
  for (const Case& c : cases) {
    written.str("");
    frameworkLog().setThreshold(c.threshold);
    frameworkLog().log(c.level, "m");
    EXPECT_EQ(!written.str().empty(), c.written) << "threshold " << c.threshold << " level " << c.level;
  }
}

TEST_F(FrameworkLogTest, TraceScopeRecordsOnlyAboveTheDefaultThreshold) {
  { TraceScope scope("File.cpp", "outputText", 12); }
  EXPECT_EQ(written.str(), "");

  frameworkLog().setThreshold(LogLevel::trace);
  { TraceScope scope("File.cpp", "outputText", 12); }
  // The exit record is written when the block ends, before this check. These messages carry no
  // line break of their own, so each record ends in one break, not two.
  EXPECT_EQ(written.str(), "3: Entering outputText\n3: Exiting outputText\n");
}

TEST_F(FrameworkLogTest, EnteringRecordCarriesTheSite) {
  // Keeps whole records, because the text written by the stream channel does not show the location
  // or the line.
  struct Recorder : LogChannelBase {
    void write(const LogRecord& record) override { records.push_back(record); }
    std::vector<LogRecord> records;
  } recorder;
  frameworkLog().setChannel(&recorder);
  frameworkLog().setThreshold(LogLevel::trace);
  { TraceScope scope("File.cpp", "insert", 40); }
  ASSERT_EQ(recorder.records.size(), 2u);
  EXPECT_EQ(recorder.records[0].getLocation(), "File.cpp");
  EXPECT_EQ(recorder.records[0].getLine(), 40u);
  EXPECT_EQ(recorder.records[1].getMessage(), "Exiting insert");
  EXPECT_EQ(recorder.records[1].getLocation(), "");
  EXPECT_EQ(recorder.records[1].getLine(), 0u);
}

TEST(FrameworkLogDefaults, NothingIsWrittenWithoutAChannel) {
  LogStream& log = frameworkLog();
  EXPECT_EQ(log.getChannel(), nullptr);
  EXPECT_EQ(log.getThreshold(), LogLevel::info);
  // Even the error level, which the threshold would admit, is not accepted while no channel is
  // attached.
  EXPECT_FALSE(log.accepts(LogLevel::error));
  log.writeLine("goes nowhere");
  log.log(LogLevel::error, "goes nowhere");
}

TEST(LogRecord, Defaults) {
  const LogRecord none;
  EXPECT_EQ(none.getLevel(), LogLevel::trace);
  EXPECT_EQ(none.getMessage(), "");
  const LogRecord given(0, "text");
  EXPECT_EQ(given.getLevel(), 0);
  EXPECT_EQ(given.getLocation(), "");
  EXPECT_EQ(given.getLine(), 0u);
}

}  // namespace
}  // namespace cli::framework
