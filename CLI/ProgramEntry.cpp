#include "CLI/ProgramEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "vesk/core/Logging.h"
#include "vesk/core/Strings.h"

namespace cli {

namespace {

constexpr char secretOption[] = "-psidrevert";
constexpr char hiddenSecret[] = "********";
constexpr std::int32_t largestExitStatus = 255;
constexpr char defaultProgramName[] = "quillon";

// Writes the text to standard output and makes sure that all output reached its file. False when
// not, with the reason in error (0 when it is no longer known).
bool writeStandardOutput(const std::string& text, int& error) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    error = errno;
    return false;
  }
  if (std::ferror(stdout)) {  // output written before failed
    error = 0;
    return false;
  }
  // Some file systems (NFS among them) report a failed write only when the file is closed;
  // closing a copy of the descriptor asks them without giving up standard output.
  const int copy = ::dup(STDOUT_FILENO);
  if (copy >= 0 && ::close(copy) != 0) {
    error = errno;
    return false;
  }
  return true;
}

}  // namespace

int exitStatus(std::int32_t code) {
  if (code >= 0 && code <= largestExitStatus) return code;
  return 1;
}

void reserveStandardDescriptors() {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lower ones are open by now, so open takes this descriptor.
    ::open("/dev/null", (descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
  }
}

std::string shortProgramName(const std::string& invokedAs) {
  const std::size_t slash = invokedAs.rfind('/');
  const std::string name = slash == std::string::npos ? invokedAs : invokedAs.substr(slash + 1);
  return name.empty() ? defaultProgramName : name;
}

int finishRun(const std::string& name, const std::optional<std::string>& line, std::int32_t code) {
  const int status = exitStatus(code);
  int error = 0;
  if (writeStandardOutput(line ? *line + "\n" : std::string(), error)) return status;
  const std::string reason = error != 0 ? std::string(": ") + std::strerror(error) : std::string();
  const std::string message = name + ": write error" + reason + "\n";
  std::fwrite(message.data(), 1, message.size(), stderr);
  return status == 0 ? 1 : status;
}

std::string argumentText(const std::vector<std::string>& arguments) {
  std::string text;
  bool secretNext = false;
  for (const auto& argument : arguments) {
    text += (secretNext ? std::string(hiddenSecret) : argument) + " ";
    secretNext = vesk::core::equals(argument, secretOption, true);
  }
  return text;
}

bool openDebugLog(const std::string& path) {
  // Without O_NONBLOCK a fifo nobody reads would hold the open, and the run, for ever; a regular
  // file is not affected by it.
  const int descriptor =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
  if (descriptor < 0) return false;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return false;
  }
  // The log reopens the file through the descriptor, which stays open for the life of the
  // process: the file checked is the file written, whatever happens to the path meanwhile.
  vesk::core::setLogFile("/proc/self/fd/" + std::to_string(descriptor), false);
  vesk::core::openLogFile();
  vesk::core::enableLogging();
  return true;
}

}  // namespace cli
