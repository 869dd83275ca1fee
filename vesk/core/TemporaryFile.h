#pragma once

// A new file in a folder, written and then renamed over its target, so that the target is either
// the old file or the complete new one.

#include <mutex>
#include <string>

#include "vesk/core/Status.h"

namespace vesk::core {

// The file's name is ".<target>.<12 random hexadecimal digits>.tmp", the target's name cut so that
// any name that fits the folder has a temporary file beside it. It is removed when this ends
// without replace(), and also when SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2 or SIGALRM
// arrives while it exists: the handler removes it, then the signal ends the process as it would
// have without this (a signal that was ignored stays ignored). While it exists SIGXFSZ is ignored
// unless the process handles it, so that a write past the file size limit fails (EFBIG) instead
// of ending the process. One exists at a time in the process; a second one waits for the first
// to end.
class TemporaryFile {
 public:
  // Creates the file in the folder ("" for the current one) for the target, a name in that
  // folder, with mode 0600 whatever the umask: only the owner can read it until it is whole.
  TemporaryFile(const std::string& folder, const std::string& target);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Success when the file was created, else why not (category 1, the system's reason).
  const Status& getStatus() const { return status; }
  // The open file, -1 when there is none.
  int getDescriptor() const { return descriptor; }

  // Closes the file and renames it to path, which it then replaces whatever is there; on a
  // failure it is removed. Success, or why not.
  Status replace(const std::string& path);

 private:
  void remove();

  std::unique_lock<std::mutex> turn;
  int descriptor = -1;
  Status status;
};

}  // namespace vesk::core
