#include "CLI/ProgramEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vesk/core/Logging.h"
#include "vesk/core/Strings.h"

namespace cli {

namespace {

constexpr char secretOption[] = "-psidrevert";
constexpr char hiddenSecret[] = "********";
constexpr std::int32_t largestExitStatus = 255;

}  // namespace

int exitStatus(std::int32_t code) {
  if (code >= 0 && code <= largestExitStatus) return code;
  return 1;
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
