/*
 * Wraps procfs, popen, the dynamic loader and close(2) in small functions that keep no state
 * between calls. The command functions read the child's output to its end before pclose, so a
 * caller blocks until the command is done writing. Only callCommand logs what it runs.
 */
#include "vesk/core/Globals.linux.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <boost/filesystem.hpp>

#include "vesk/core/Logging.h"

namespace vesk::core {
namespace {

// Log readers look for the command record at this line.
constexpr std::uint32_t callCommandLogLine = 100;

}  // namespace

bool isRoot() { return geteuid() == 0; }

std::string getExecutableDirectory() {
  try {
    // An unreadable current directory throws here too and so ends in the fallback, although the
    // path is absolute.
    const boost::filesystem::path program =
        boost::filesystem::canonical("/proc/self/exe", boost::filesystem::current_path());
    return program.parent_path().string() + "/";
  } catch (...) {  // whatever the reason, the current directory is the fallback
    return "./";
  }
}

bool callCommand(const std::string& command, std::vector<std::string>& lines) {
  VESK_LOG_AT(Severity::debug, callCommandLogLine, "Making system call: " + command);
  FILE* stream = popen(command.c_str(), "r");
  if (stream == nullptr) return false;
  std::string line;
  for (int c = std::fgetc(stream);; c = std::fgetc(stream)) {
    // End of output closes a line just as a line feed does, so "a\n\nb" yields "a" and "b".
    if (c == EOF || c == '\n') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
      if (c == EOF) break;
    } else {
      line += static_cast<char>(c);
    }
  }
  pclose(stream);
  return true;
}

bool callCommand(const std::string& command, std::vector<std::string>& lines, bool quiet) {
  return callCommand(quiet ? command + " 2>/dev/null" : command, lines);
}

std::string runCommand(const std::string& command, const std::string& arguments, std::int32_t& exitStatus) {
  FILE* stream = popen((command + " " + arguments + " 2>&1").c_str(), "r");
  if (stream == nullptr) {
    exitStatus = 1;
    return std::string();
  }
  std::string output;
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
    if (c != '\n') output += static_cast<char>(c);
  }
  // pclose returns a wait status with the exit code in bits 8 to 15: 0x0300 gives 3, and a failed
  // pclose (-1) gives 255.
  exitStatus = (pclose(stream) >> 8) & 0xFF;
  return output;
}

// The returned string is a copy, since a later strerror call may overwrite the C library's buffer.
std::string getErrorText(std::int32_t errorNumber) { return std::strerror(errorNumber); }

void* openLibrary(const std::string& name) { return dlopen(name.c_str(), RTLD_LAZY); }

void* getLibrarySymbol(void* library, const std::string& name) {
  // A null handle would make dlsym search the whole process instead of the library.
  if (library == nullptr) return nullptr;
  return dlsym(library, name.c_str());
}

// The number may be reused by a later open, so callers must not close it twice.
std::int32_t closeHandle(std::int32_t& descriptor) { return close(descriptor); }

}  // namespace vesk::core
