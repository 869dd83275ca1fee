#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

struct ProgramOptions {
  std::string programName;                                   // argv[0]; the path when empty
  StandardOutput output = StandardOutput::caught;
  std::vector<std::pair<std::string, std::string>> environment;  // set in the child only
  std::optional<uid_t> user;                                 // the child's user id
  std::string workingDirectory;
  std::string input;  // what the child reads on standard input, then the end of input
};

namespace detail {

// The run itself, unchecked.
inline ProgramRun spawnProgram(const std::string& path, const std::vector<std::string>& arguments,
                               const ProgramOptions& options) {
  const TempDir streams;
  const std::string outPath = streams.file("out");
  const std::string errPath = streams.file("err");
  const std::string inPath = streams.file("in");
  if (!vesk::core::File::writeText(inPath, options.input, false)) return {};
  std::vector<std::string> words{options.programName.empty() ? path : options.programName};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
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
    execv(path.c_str(), argv.data());
    std::_Exit(126);
  }
  ProgramRun run;
  int status = 0;
  if (waitpid(child, &status, 0) == child) {
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  run.out = vesk::core::File::readText(outPath);
  run.err = vesk::core::File::readText(errPath);
  return run;
}

}  // namespace detail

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
  ProgramRun run = detail::spawnProgram(path, arguments, options);
  std::string command = path;
  for (const auto& argument : arguments) command += " " + argument;
  EXPECT_TRUE(endedCleanly(run)) << command;
  return run;
}

}  // namespace quillon::test
