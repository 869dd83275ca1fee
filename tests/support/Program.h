#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"
#include "vesk/core/File.h"

namespace quillon::test {

// What a program run left: its exit status (-1 when it did not exit normally), the signal that
// ended it (0 when none did) and its two output streams.
struct ProgramRun {
  int status = -1;
  int signal = 0;
  std::string out;
  std::string err;
};

// Where the program's standard output goes: a file whose text the run returns, a full device,
// or nowhere (closed).
enum class StandardOutput { caught, deviceFull, closed };

// Holds programs started on it before they run their first instruction, until it opens: so
// that many runs start at the same moment.
class StartGate {
 public:
  StartGate() {
    if (pipe2(ends, O_CLOEXEC) != 0) ends[0] = ends[1] = -1;
  }
  ~StartGate() {
    open();
    if (ends[0] >= 0) ::close(ends[0]);
  }
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;

  bool isUsable() const { return ends[0] >= 0; }
  // Releases every program waiting on the gate.
  void open() {
    if (ends[1] >= 0) ::close(ends[1]);
    ends[1] = -1;
  }
  // In a started child: waits until the parent opens the gate (end of input on the pipe).
  void passInChild() const {
    if (ends[1] >= 0) ::close(ends[1]);
    char byte = 0;
    while (::read(ends[0], &byte, 1) < 0 && errno == EINTR) {
    }
  }

 private:
  int ends[2];
};

struct ProgramOptions {
  std::string programName;                                   // argv[0]; the path when empty
  StandardOutput output = StandardOutput::caught;
  std::vector<std::pair<std::string, std::string>> environment;  // set in the child only
  std::optional<uid_t> user;                                 // the child's user id
  std::string workingDirectory;
  std::string input;                                         // standard input, then its end
  const StartGate* gate = nullptr;                           // the program waits there before it runs
  std::vector<std::pair<int, rlim_t>> limits;                // resource limits (soft and hard) it starts with
  std::vector<int> ignoredSignals;                           // ignored when it starts, as nohup leaves SIGHUP
};

// A program started and not yet waited for, with the files that hold its standard input and
// catch its output streams.
class StartedProgram {
 public:
  StartedProgram(const std::string& path, const std::vector<std::string>& arguments, const ProgramOptions& options)
      : inPath(streams.file("in")), outPath(streams.file("out")), errPath(streams.file("err")) {
    if (!vesk::core::File::writeText(inPath, options.input, false)) return;
    std::vector<std::string> words{options.programName.empty() ? path : options.programName};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);

    child = fork();
    if (child != 0) return;
    const int in = ::open(inPath.c_str(), O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) std::_Exit(125);
    if (options.output == StandardOutput::deviceFull) {
      const int full = ::open("/dev/full", O_WRONLY);
      if (full < 0 || dup2(full, 1) < 0) std::_Exit(125);
    }
    if (options.output == StandardOutput::closed) ::close(1);
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) std::_Exit(125);
    if (options.user && (setgid(*options.user) != 0 || setuid(*options.user) != 0)) std::_Exit(125);
    for (const auto& [resource, value] : options.limits) {
      const rlimit limit{value, value};
      if (setrlimit(resource, &limit) != 0) std::_Exit(125);
    }
    for (const int number : options.ignoredSignals) {
      if (std::signal(number, SIG_IGN) == SIG_ERR) std::_Exit(125);
    }
    if (options.gate != nullptr) options.gate->passInChild();
    execv(path.c_str(), argv.data());
    std::_Exit(126);
  }
  ~StartedProgram() { wait(); }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // Waits for the program's end (once) and returns what it left.
  const ProgramRun& wait() {
    if (child > 0) {
      int status = 0;
      if (waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
      }
      run.out = vesk::core::File::readText(outPath);
      run.err = vesk::core::File::readText(errPath);
      child = -1;
    }
    return run;
  }

 private:
  const TempDir streams;
  const std::string inPath;
  const std::string outPath;
  const std::string errPath;
  pid_t child = -1;
  ProgramRun run;
};

// What a run must show whatever it did: it ended by exiting, not by a signal, and its standard
// error holds none of the texts with which the C++ runtime, the C library or a sanitizer report
// a fault (a program may print the result and still die of one at exit).
inline ::testing::AssertionResult endedCleanly(const ProgramRun& run) {
  if (run.status < 0) {
    return ::testing::AssertionFailure() << "did not exit normally (signal " << run.signal << ")\n" << run.err;
  }
  for (const char* text : {"terminate called", "double free", "corrupted", "free(): ", "malloc(): ",
                           "stack smashing", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                           "WARNING: ThreadSanitizer", "runtime error:"}) {
    if (run.err.find(text) != std::string::npos) {
      return ::testing::AssertionFailure() << "standard error reports \"" << text << "\"\n" << run.err;
    }
  }
  return ::testing::AssertionSuccess();
}

// Runs the program with the arguments, its output streams caught in files of a folder of its own
// and the options' input on standard input; every run is checked to have ended cleanly.
inline ProgramRun runProgram(const std::string& path, const std::vector<std::string>& arguments,
                             const ProgramOptions& options = {}) {
  ProgramRun run = StartedProgram(path, arguments, options).wait();
  std::string command = path;
  for (const auto& argument : arguments) command += " " + argument;
  EXPECT_TRUE(endedCleanly(run)) << command;
  return run;
}

}  // namespace quillon::test
