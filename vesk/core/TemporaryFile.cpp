#include "vesk/core/TemporaryFile.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <boost/filesystem.hpp>

#include "vesk/core/StatusCatalogue.h"

namespace vesk::core {
namespace {

// The signals that end a process by default and that a user, a session or a timer sends: a
// closed terminal or ssh session (SIGHUP), an interrupt, a quit, a termination, the two user
// signals and an alarm. SIGKILL cannot be caught, and faults are not the user's.
constexpr int coveredSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM};
constexpr std::size_t coveredCount = sizeof coveredSignals / sizeof coveredSignals[0];
// "." and the target's name, cut to fit, then twelve random hexadecimal digits and ".tmp": hidden,
// so listings of the folder leave it out, and named for what it will replace.
constexpr char randomPattern[] = "%%%%%%%%%%%%";
constexpr char nameEnd[] = ".tmp";
constexpr std::size_t nameFrame = 1 + 1 + sizeof randomPattern - 1 + sizeof nameEnd - 1;
constexpr int nameAttempts = 16;

// What the signal handler reads: the path of the file while it exists (armed), and the actions
// it hands the signal back to. Only one TemporaryFile exists at a time, so one of each does.
char pendingPath[PATH_MAX];
std::atomic<bool> armed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the flag");
struct sigaction previousActions[coveredCount];
bool covered[coveredCount];
// A file over the size limit raises SIGXFSZ, whose default would end the run before the write
// could fail with its reason and the file go; a handler of the caller's own stays.
struct sigaction previousFileSizeAction;
bool fileSizeIgnored = false;
std::mutex oneAtATime;

// Only async-signal-safe calls: the file goes, then the signal is raised again for the action
// that was there before, which takes it once this returns.
extern "C" void removeAndRaiseAgain(int number) {
  const int savedErrno = errno;
  if (armed.exchange(false)) ::unlink(pendingPath);
  for (std::size_t index = 0; index < coveredCount; ++index) {
    if (coveredSignals[index] == number) ::sigaction(number, &previousActions[index], nullptr);
  }
  ::raise(number);
  errno = savedErrno;
}

void coverSignals() {
  struct sigaction action {};
  action.sa_handler = removeAndRaiseAgain;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t index = 0; index < coveredCount; ++index) {
    covered[index] = ::sigaction(coveredSignals[index], &action, &previousActions[index]) == 0;
    const struct sigaction& previous = previousActions[index];
    const bool ignored = (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN;
    if (covered[index] && ignored) {
      ::sigaction(coveredSignals[index], &previousActions[index], nullptr);
      covered[index] = false;
    }
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  fileSizeIgnored = ::sigaction(SIGXFSZ, nullptr, &previousFileSizeAction) == 0 &&
                    (previousFileSizeAction.sa_flags & SA_SIGINFO) == 0 &&
                    previousFileSizeAction.sa_handler == SIG_DFL && ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
}

void uncoverSignals() {
  for (std::size_t index = 0; index < coveredCount; ++index) {
    if (covered[index]) ::sigaction(coveredSignals[index], &previousActions[index], nullptr);
    covered[index] = false;
  }
  if (fileSizeIgnored) ::sigaction(SIGXFSZ, &previousFileSizeAction, nullptr);
  fileSizeIgnored = false;
}

// The covered signals wait in this thread while it lives, so that the file and the flag change
// together.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int number : coveredSignals) sigaddset(&held, number);
    ::pthread_sigmask(SIG_BLOCK, &held, &saved);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &saved, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved;
};

// The target's name cut so that the whole temporary name stays within the longest a folder
// holds, and never inside a UTF-8 sequence.
std::string nameStem(const std::string& target) {
  std::size_t length = std::min<std::size_t>(target.size(), NAME_MAX - nameFrame);
  if (length < target.size()) {
    while (length > 0 && (static_cast<unsigned char>(target[length]) & 0xC0) == 0x80) --length;
  }
  return target.substr(0, length);
}

Status creationFailure(int number) {
  if (number == ENOENT) return Status(StatusCategory::system, number, "no such folder");
  return makeSystemStatusWithReason(number);
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& folder, const std::string& target) : turn(oneAtATime) {
  coverSignals();
  const SignalsHeld held;
  const boost::filesystem::path directory(folder.empty() ? "." : folder);
  const std::string stem = "." + nameStem(target) + ".";
  int error = EEXIST;
  for (int attempt = 0; attempt < nameAttempts && error == EEXIST; ++attempt) {
    // The random part only: a "%" of the target's name stays as it is.
    const std::string name = stem + boost::filesystem::unique_path(randomPattern).string() + nameEnd;
    const std::string path = (directory / name).string();
    if (path.size() >= sizeof pendingPath) {
      error = ENAMETOOLONG;
      break;
    }
    std::memcpy(pendingPath, path.c_str(), path.size() + 1);
    // The owner's alone while it is written: the caller gives it its final mode once it is whole.
    descriptor = ::open(pendingPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    error = descriptor < 0 ? errno : 0;
  }
  if (descriptor >= 0) {
    armed = true;
    return;
  }
  status = creationFailure(error);
}

TemporaryFile::~TemporaryFile() {
  remove();
  uncoverSignals();
}

Status TemporaryFile::replace(const std::string& path) {
  if (descriptor < 0) return status;
  const SignalsHeld held;
  const bool closed = ::close(descriptor) == 0;
  descriptor = -1;
  if (!closed || ::rename(pendingPath, path.c_str()) != 0) {
    const Status failed = makeSystemStatusWithReason(errno);
    remove();
    return failed;
  }
  armed = false;
  return Status();
}

void TemporaryFile::remove() {
  const SignalsHeld held;
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
  if (armed.exchange(false)) ::unlink(pendingPath);
}

}  // namespace vesk::core
