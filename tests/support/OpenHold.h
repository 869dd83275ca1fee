#pragma once

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

namespace quillon::test {

// A file that a program opened, held open by the kernel until the test lets it go on.
struct HeldOpen {
  std::string name;  // in the watched folder
  pid_t process;     // the process whose open is held
  mode_t mode;       // the file's permission bits at that moment
};

// Holds every open of a file in one folder (a file created by the open included) until the test
// has seen it, through the kernel's permission events (fanotify, which needs CAP_SYS_ADMIN): a
// test that must look at a program's file while it is written, or signal the program then, does
// so at a known point of the program instead of racing it. The held program goes on once the
// test has looked; every open goes on freely once this ends.
class OpenHold {
 public:
  explicit OpenHold(const std::string& folder)
      : group(::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC)) {
    if (group >= 0 &&
        ::fanotify_mark(group, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, folder.c_str()) != 0) {
      ::close(group);
      group = -1;
    }
  }
  ~OpenHold() {
    if (group >= 0) ::close(group);  // lets whatever is still held go on
  }
  OpenHold(const OpenHold&) = delete;
  OpenHold& operator=(const OpenHold&) = delete;

  bool isUsable() const { return group >= 0; }

  // Waits at most wait for an open of a file whose name the test picks; opens of other files go on
  // at once. While the picked one is held, seen is called with it; then it goes on. False when no
  // such open came.
  bool holdNext(const std::function<bool(const std::string& name)>& picks,
                const std::function<void(const HeldOpen&)>& seen, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (group >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{group, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
      fanotify_event_metadata event{};
      if (::read(group, &event, sizeof event) != static_cast<ssize_t>(sizeof event) || event.fd < 0) return false;
      HeldOpen held{nameOf(event.fd), event.pid, 0};
      const bool picked = picks(held.name);
      if (picked) {
        struct stat info {};
        if (::fstat(event.fd, &info) == 0) held.mode = info.st_mode & 07777;
        seen(held);
      }
      const fanotify_response allow{event.fd, FAN_ALLOW};
      const bool answered = ::write(group, &allow, sizeof allow) == static_cast<ssize_t>(sizeof allow);
      ::close(event.fd);
      if (!answered) return false;
      if (picked) return true;
    }
    return false;
  }

 private:
  static std::string nameOf(int descriptor) {
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
    if (length <= 0) return std::string();
    const std::string whole(path, static_cast<std::size_t>(length));
    return whole.substr(whole.rfind('/') + 1);
  }

  int group;
};

}  // namespace quillon::test
