#include "vesk/core/TemporaryFile.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <boost/filesystem.hpp>

#include "vesk/core/StatusCatalogue.h"

namespace vesk::core {
namespace {

constexpr int coveredSignals[] = {SIGINT, SIGTERM};
constexpr std::size_t coveredCount = sizeof coveredSignals / sizeof coveredSignals[0];
// Twelve random hexadecimal digits; hidden, so listings of the folder leave it out.
constexpr char namePattern[] = ".%%%%%%%%%%%%.tmp";
constexpr int nameAttempts = 16;

// What the signal handler reads: the path of the file while it exists (armed), and the actions
// it hands the signal back to. Only one TemporaryFile exists at a time, so one of each does.
char pendingPath[PATH_MAX];
std::atomic<bool> armed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the flag");
struct sigaction previousActions[coveredCount];
bool covered[coveredCount];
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
}

void uncoverSignals() {
  for (std::size_t index = 0; index < coveredCount; ++index) {
    if (covered[index]) ::sigaction(coveredSignals[index], &previousActions[index], nullptr);
    covered[index] = false;
  }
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

Status creationFailure(int number) {
  if (number == ENOENT) return Status(StatusCategory::system, number, "no such folder");
  return makeSystemStatusWithReason(number);
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& folder) : turn(oneAtATime) {
  coverSignals();
  const SignalsHeld held;
  const boost::filesystem::path directory(folder.empty() ? "." : folder);
  int error = EEXIST;
  for (int attempt = 0; attempt < nameAttempts && error == EEXIST; ++attempt) {
    const std::string path = (directory / boost::filesystem::unique_path(namePattern)).string();
    if (path.size() >= sizeof pendingPath) {
      error = ENAMETOOLONG;
      break;
    }
    std::memcpy(pendingPath, path.c_str(), path.size() + 1);
    // Mode 0666 lets the umask decide, as for any newly created file.
    descriptor = ::open(pendingPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
