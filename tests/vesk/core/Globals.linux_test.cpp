/*
 * Exercises the Linux helpers that run shell commands, check for root, locate the executable, load
 * libraries and close descriptors. Cases that change process-wide state, such as the descriptor
 * limit, user ids or working directory, run in a child through runInChild, and the parent asserts
 * on the number the lambda returns. One test starts this same program again through a symbolic
 * link, with an environment variable that makes it print its directory and exit before any test
 * runs.
 */
#include "vesk/core/Globals.linux.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <boost/filesystem.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace vesk::core {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* childRoleVariable = "QUILLON_TEST_CHILD_ROLE";

// When a test starts this program again, the program plays the asked role instead of testing.
[[maybe_unused]] const bool childRolePlayed = [] {
  // An unset variable or an unknown role yields false, and the program goes on to run its tests as
  // usual.
  const char* role = std::getenv(childRoleVariable);
  if (role == nullptr || std::strcmp(role, "print-executable-directory") != 0) return false;
  std::fputs(getExecutableDirectory().c_str(), stdout);
  // _Exit does not flush stdio, and output to a pipe is buffered, so without this flush the parent
  // would read nothing. Leaving here also keeps test output away from the text the parent compares
  // exactly.
  std::fflush(stdout);
  std::_Exit(0);
}();

std::string realProgramDirectory() {
  // parent_path leaves no trailing slash, so one is added: a program at /a/b/tests gives "/a/b/".
  return boost::filesystem::canonical(boost::filesystem::read_symlink("/proc/self/exe")).parent_path().string() + "/";
}

struct CommandCase {
  const char* command;
  std::vector<std::string> lines;
};

// Output is split at newlines only and empty pieces are dropped, so "one\n\ntwo\n" gives two
// entries. A carriage return stays in its line, and a last line without a newline still counts.
TEST(CallCommand, AppendsNonEmptyLinesOfStandardOutput) {
  quillon::test::LogCapture log;
  const CommandCase cases[] = {
      {"printf 'one\\n\\ntwo\\n'", {"one", "two"}},
      {"printf 'x\\r\\n'", {"x\r"}},
      {"printf 'first\\nlast'", {"first", "last"}},
      {"printf '\\n\\n'", {}},
      {"true", {}},
      {"echo to-error >&2", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    // The command inherits this process's standard error, so the capture keeps the to-error case
    // from cluttering the test output; its text is not checked here.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(callCommand(c.command, lines)) << c.command;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines, c.lines) << c.command;
  }
}

TEST(CallCommand, KeepsEarlierEntriesInFront) {
  quillon::test::LogCapture log;
  std::vector<std::string> lines{"earlier"};
  ASSERT_TRUE(callCommand("echo one", lines));
  ASSERT_TRUE(callCommand("printf 'two\\nthree\\n'", lines));
  EXPECT_THAT(lines, ElementsAre("earlier", "one", "two", "three"));
}

// The shell itself starts, so the call returns true; it is the shell that fails to find the
// command and complains on standard error. Nothing reaches standard output, so the list stays as
// it was.
TEST(CallCommand, UnknownCommandStillCountsAsStarted) {
  quillon::test::LogCapture log;
  std::vector<std::string> lines{"kept"};
  testing::internal::CaptureStderr();
  EXPECT_TRUE(callCommand("quillon-no-such-command-here", lines));
  const std::string complaint = testing::internal::GetCapturedStderr();
  EXPECT_THAT(complaint, HasSubstr("quillon-no-such-command-here"));
  EXPECT_THAT(lines, ElementsAre("kept"));
}

TEST(CallCommand, QuietFormDiscardsStandardErrorAndLogsTheCommandRun) {
  struct Case {
    bool quiet;
    const char* logged;
    bool errorShown;
  };
  // The quiet form appends 2>/dev/null to the whole command, and the log shows that longer text.
  // The record is matched literally, including the 100 in parentheses.
  const Case cases[] = {
      {true, "[debug] Globals.linux.cpp(100) callCommand: Making system call: sh -c 'echo out; echo err >&2' 2>/dev/null\n",
       false},
      {false, "[debug] Globals.linux.cpp(100) callCommand: Making system call: sh -c 'echo out; echo err >&2'\n", true},
  };
  for (const auto& c : cases) {
    // A fresh capture for each case keeps the previous case's record out of the text searched
    // below.
    quillon::test::LogCapture log;
    std::vector<std::string> lines;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(callCommand("sh -c 'echo out; echo err >&2'", lines, c.quiet));
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(error == "err\n", c.errorShown) << error;
    EXPECT_THAT(lines, ElementsAre("out"));
    EXPECT_THAT(log.text(), HasSubstr(c.logged));
  }
}

// Newlines are removed rather than turned into separators, so "1\n2\n" comes back as "12", and
// standard error lands in the same string as standard output.
TEST(RunCommand, JoinsOutputAndErrorAndGivesExitCode) {
  struct Case {
    const char* command;
    const char* arguments;
    const char* output;
    std::int32_t exitStatus;
  };
  const Case cases[] = {
      {"printf", "'1\\n2\\n'", "12", 0},
      {"sh -c", "'exit 3'", "", 3},
      {"sh -c", "'echo out; echo err >&2; exit 255'", "outerr", 255},
      {"quillon-no-such-command-here", "", "", 127},
  };
  quillon::test::LogCapture log;
  for (const auto& c : cases) {
    // No case expects -7, so a status that was never written shows up as a failure.
    std::int32_t exitStatus = -7;
    const std::string output = runCommand(c.command, c.arguments, exitStatus);
    // 127 is the shell's status for a command it cannot find. Shells word that complaint
    // differently, so only the command name is looked for.
    if (c.exitStatus == 127) {
      EXPECT_THAT(output, HasSubstr("quillon-no-such-command-here")) << c.command;
    } else {
      EXPECT_EQ(output, c.output) << c.command;
    }
    EXPECT_EQ(exitStatus, c.exitStatus) << c.command;
  }
  EXPECT_EQ(log.text(), "");
}

TEST(RunCommand, CommandThatCannotStartGivesExitStatusOne) {
  // popen cannot start a shell without a free descriptor for its pipe.
  const int result = quillon::test::runInChild([] {
    disableLogging();  // a log record needs descriptors of its own
    rlimit limit{0, 0};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Only the soft limit is lowered. New descriptors must then be below 3, and 0 to 2 are
    // normally taken by the standard streams, so a pipe cannot be made.
    limit.rlim_cur = 3;
    // 10 marks a failed setup, which the parent can tell from 1, a failed expectation.
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 10;
    std::int32_t exitStatus = -7;
    const std::string output = runCommand("echo", "hello", exitStatus);
    std::vector<std::string> lines;
    const bool started = callCommand("echo hello", lines);
    return output.empty() && exitStatus == 1 && !started && lines.empty() ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

TEST(RootCheck, FollowsTheEffectiveUserIdOnly) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to change user ids";
  EXPECT_TRUE(isRoot());
  struct Case {
    uid_t real;
    uid_t effective;
    bool root;
  };
  // Each pair sets the two ids to opposite answers, so a check of the real id would fail both
  // cases.
  const Case cases[] = {{0, 65534, false}, {65534, 0, true}};
  for (const auto& c : cases) {
    const int result = quillon::test::runInChild([&] {
      // Each child starts from the parent's root ids, so dropping them in the first case does not
      // hinder the second.
      if (setresuid(c.real, c.effective, 0) != 0) return 10;
      if (getuid() != c.real || geteuid() != c.effective) return 11;
      return isRoot() ? 1 : 0;
    });
    EXPECT_EQ(result, c.root ? 1 : 0) << "real " << c.real << ", effective " << c.effective;
  }
}

TEST(ExecutableDirectory, IsTheRealDirectoryOfTheProgramWithSlash) {
  const std::string expected = realProgramDirectory();
  ASSERT_EQ(expected.back(), '/');
  EXPECT_EQ(getExecutableDirectory(), expected);
}

TEST(ExecutableDirectory, StartedThroughALinkGivesTheTargetsDirectory) {
  quillon::test::TempDir dir;
  const std::string link = dir.file("linked-tests");
  boost::filesystem::create_symlink(boost::filesystem::read_symlink("/proc/self/exe"), link);
  // The assignment in front applies to this one command only, and the quotes keep a path with
  // spaces in one piece.
  const std::string command = std::string(childRoleVariable) + "=print-executable-directory '" + link + "'";
  FILE* child = popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  std::string printed;
  for (int c = std::fgetc(child); c != EOF; c = std::fgetc(child)) printed += static_cast<char>(c);
  ASSERT_EQ(pclose(child), 0);
  EXPECT_EQ(printed, realProgramDirectory());
  // Guards against an answer taken from the path used to start the program, which would be the
  // link's own directory.
  EXPECT_NE(printed, dir.path().string() + "/");
}

TEST(ExecutableDirectory, RemovedWorkingDirectoryGivesDotSlash) {
  quillon::test::TempDir dir;
  const std::string gone = dir.file("gone");
  boost::filesystem::create_directory(gone);
  const int result = quillon::test::runInChild([&] {
    // Linux lets a process remove the directory it stands in, which leaves it without a valid
    // working directory. Doing this in a child spares the later tests.
    if (chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0) return 10;
    return getExecutableDirectory() == "./" ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

TEST(ErrorText, IsThePlatformText) {
  EXPECT_EQ(getErrorText(ENOENT), "No such file or directory");
  EXPECT_EQ(getErrorText(EACCES), std::strerror(EACCES));
}

TEST(Library, OpensAndFindsSymbols) {
  void* library = openLibrary("libm.so.6");
  ASSERT_NE(library, nullptr);
  EXPECT_NE(getLibrarySymbol(library, "cos"), nullptr);
  EXPECT_EQ(getLibrarySymbol(library, "quillon_no_such_symbol"), nullptr);
  EXPECT_EQ(openLibrary("/nonexistent/libquillon-missing.so"), nullptr);
}

TEST(Library, NoLibraryFindsNothing) {
  // dlsym with a null handle would search the whole process and find this one.
  EXPECT_EQ(getLibrarySymbol(nullptr, "malloc"), nullptr);
}

// The second call gets the same number, now closed, and so returns -1. Nothing may open a
// descriptor between the two calls, or that number could be in use again.
TEST(CloseHandle, PassesCloseResultAndKeepsTheVariable) {
  quillon::test::TempDir dir;
  std::int32_t descriptor = open(dir.file("file").c_str(), O_RDONLY | O_CREAT, 0600);
  ASSERT_GE(descriptor, 0);
  const std::int32_t opened = descriptor;
  EXPECT_EQ(closeHandle(descriptor), 0);
  EXPECT_EQ(descriptor, opened);
  EXPECT_EQ(closeHandle(descriptor), -1);
}

}  // namespace
}  // namespace vesk::core
