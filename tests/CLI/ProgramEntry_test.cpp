/*
 * Tests the steps around a command's run: reducing its code to an exit status, naming the program,
 * writing the result line, recording the arguments and opening the debug log. Tables of inputs
 * suffice for the plain functions. Writing the result needs a child process, because standard
 * output and standard error are redirected for it, and opening the log is watched for calls that
 * do not return.
 */
#include "CLI/ProgramEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Fifo.h"
#include "support/TempDir.h"
#include "vesk/core/File.h"

namespace cli {
namespace {

TEST(ProgramEntry, ExitStatusNeverHidesAFailure) {
  // A process passes on only the low eight bits of its status, so 256 and 512 would look like
  // success and 70000 would become 112. Codes from 0 to 255 stay as they are; the others become 1.
  const std::pair<std::int32_t, int> cases[] = {
      {0, 0}, {1, 1}, {3, 3}, {201, 201}, {238, 238}, {255, 255},
      {256, 1}, {512, 1}, {70000, 1}, {INT_MAX, 1}, {-1, 1}, {INT_MIN, 1},
  };
  for (const auto& [code, status] : cases) EXPECT_EQ(exitStatus(code), status) << code;
}

TEST(ProgramEntry, ShortNameIsTheLastPartOfThePath) {
  // An empty last part, from an empty path or one ending in a slash, falls back to "quillon".
  const std::pair<std::string, std::string> cases[] = {
      {"quillon", "quillon"}, {"/opt/korvo/quillon/quillon", "quillon"}, {"./bin/q2", "q2"},
      {"", "quillon"},        {"folder/", "quillon"},
  };
  for (const auto& [invokedAs, name] : cases) EXPECT_EQ(shortProgramName(invokedAs), name) << invokedAs;
}

// finishRun in a child whose standard output is the file at outPath and whose standard error is
// caught: the child's exit status and what standard error got.
std::pair<int, std::string> finishInChild(const std::string& outPath, const std::optional<std::string>& line,
                                          std::int32_t code) {
  const quillon::test::TempDir folder;
  const std::string errPath = folder.file("err");
  std::fflush(nullptr);  // the child must not write out what the test has buffered
  const int status = quillon::test::runInChild([&] {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The redirection stays in the child, so the test's own output is untouched. Status 125 marks
    // a failed setup and differs from the statuses the cases expect.
    if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) return 125;
    return finishRun("quillon", line, code);
  });
  return {status, vesk::core::File::readText(errPath)};
}

// A line longer than the output buffer fails in the write itself, a shorter one in the flush.
TEST(ProgramEntry, FinishRunFailsWhenTheLineDoesNotReachTheFile) {
  const quillon::test::TempDir folder;
  const std::string file = folder.file("out");
  const std::string full = "quillon: write error: No space left on device\n";
  // A failed write turns only a success into 1: the syntax error keeps its 201, and 70000 is 1
  // either way.
  const struct {
    std::optional<std::string> line;
    std::int32_t code;
    int writtenStatus;
    int fullStatus;
    std::string fullError;
  } cases[] = {
      {std::string("short"), 0, 0, 1, full},
      {std::string(100000, 'x'), 0, 0, 1, full},
      {std::string("syntax error"), 201, 201, 201, full},
      {std::string("device code"), 70000, 1, 1, full},
      {std::nullopt, 0, 0, 0, ""},  // nothing to write cannot fail
  };
  for (const auto& c : cases) {
    const std::string what = c.line.value_or("no line").substr(0, 20);
    // The file is truncated on opening, so it holds just this case's line. Writes to /dev/full
    // fail with "no space left", which gives the second run its error.
    EXPECT_EQ(finishInChild(file, c.line, c.code), std::make_pair(c.writtenStatus, std::string())) << what;
    EXPECT_EQ(vesk::core::File::readText(file), c.line ? *c.line + "\n" : "") << what;
    EXPECT_EQ(finishInChild("/dev/full", c.line, c.code), std::make_pair(c.fullStatus, c.fullError)) << what;
  }
}

TEST(ProgramEntry, ArgumentRecordHidesTheSecret) {
  // The option is recognised in any case and the word after it is masked; with no word after it,
  // nothing is added. The recorded words each end with a blank, the last one too.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, ""},
      {{"show", "-system"}, "show -system "},
      {{"start", "-korvossd", "0", "-psidrevert", "ABCDEF0123456789ABCDEF0123456789"},
       "start -korvossd 0 -psidrevert ******** "},
      {{"start", "-PSIDRevert", "secret", "-force"}, "start -PSIDRevert ******** -force "},
      {{"start", "-psidrevert"}, "start -psidrevert "},
      // A repeated option may be read as the option again: its value is hidden too.
      {{"start", "-psidrevert", "-psidrevert", "x"}, "start -psidrevert ******** ******** "},
  };
  for (const auto& [arguments, text] : cases) EXPECT_EQ(argumentText(arguments), text);
}

TEST(ProgramEntry, DebugLogThatIsNoRegularFileIsRefusedAtOnce) {
  quillon::test::TempDir folder;
  const std::string fifo = folder.file("fifo.log");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = folder.file("link.log");
  boost::filesystem::create_symlink(folder.file("target.log"), link);
  const std::string readFifo = folder.file("read-fifo.log");
  ASSERT_EQ(mkfifo(readFifo.c_str(), 0600), 0);
  // A FIFO without a reader blocks a plain open for writing, while one with a reader opens at
  // once, so both are tried. O_NONBLOCK lets this end open without a writer.
  const int reader = ::open(readFifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);

  for (const std::string& path : {fifo, readFifo, link, folder.path().string()}) {
    // Starts as true so that a call that never sets it cannot pass for a refusal.
    bool opened = true;
    if (!quillon::test::returnsAtOnce(path, O_RDONLY, [&] { opened = openDebugLog(path); })) {
      ADD_FAILURE() << "opening " << path << " did not return";
      continue;
    }
    EXPECT_FALSE(opened) << path;
  }
  ::close(reader);
  // The link points to a file that does not exist; following it with a creating open would have
  // made that file.
  EXPECT_FALSE(boost::filesystem::exists(folder.file("target.log")));
}

}  // namespace
}  // namespace cli
