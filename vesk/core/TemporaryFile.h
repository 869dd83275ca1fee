#pragma once

// A new file in a folder, written and then renamed over its target, so that the target is either
// the old file or the complete new one.

#include <mutex>
#include <string>

#include "vesk/core/Status.h"

namespace vesk::core {

// The file's name is short and of one length, so any name that fits the folder has a temporary
// file beside it. It is removed when this ends without replace(), and also when SIGINT or SIGTERM
// arrives while it exists: the handler removes it, then the signal ends the process as it would
// have without this (a signal that was ignored stays ignored). One exists at a time in the
// process; a second one waits for the first to end.
class TemporaryFile {
 public:
  // Creates the file in the folder ("" for the current one), mode 0666 under the umask.
  explicit TemporaryFile(const std::string& folder);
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
