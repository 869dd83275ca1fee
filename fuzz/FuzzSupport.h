#pragma once

// What every fuzz target needs: a check that stops the run on a broken promise, the kit log set
// up once and left off, as the program leaves it before its configuration is read, and a scratch
// folder of the process's own.

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "vesk/core/File.h"
#include "vesk/core/Logging.h"
#include "vesk/core/StatusCatalogue.h"

namespace quillon::fuzz {

inline void check(bool condition) {
  if (!condition) __builtin_trap();
}

// The input as texts separated by zero bytes, as the words of an argument vector are; one empty
// text for an empty input.
inline std::vector<std::string> splitAtZeroBytes(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.emplace_back();
    } else {
      words.back() += static_cast<char>(data[i]);
    }
  }
  return words;
}

// A folder of this process's own where the target starts: "<name>.<n>" for the first n whose
// lock file "<name>.<n>.lock" beside it the process can take. The lock is held until the process
// ends, so processes run side by side (-jobs, -workers) never clear or check each other's files,
// and a folder whose lock is free is left over from an ended run and is cleared for reuse. A run
// alone thus always works in "<name>.1": the paths the target handles are the same in every run,
// and with them what libFuzzer's comparison tables take in. The folder is removed when the process
// ends normally; after a finding it stays for a look until the next run of the target there.
inline const boost::filesystem::path& scratchFolder(const std::string& name) {
  struct Folder {
    explicit Folder(const std::string& name) {
      const boost::filesystem::path start = boost::filesystem::current_path();
      for (unsigned number = 1; !lock; ++number) {
        path = start / (name + "." + std::to_string(number));
        auto attempt = std::make_unique<vesk::core::FileLock>(path.string() + ".lock", std::chrono::milliseconds(0));
        if (attempt->isHeld()) {
          lock = std::move(attempt);
        } else if (attempt->getStatus() != vesk::core::makeSystemStatus(EWOULDBLOCK)) {
          __builtin_trap();  // the lock file cannot be used at all
        }
      }
      boost::filesystem::remove_all(path);
      boost::filesystem::create_directory(path);
    }
    ~Folder() {
      boost::system::error_code ignored;
      boost::filesystem::current_path(path.parent_path(), ignored);
      boost::filesystem::remove_all(path, ignored);
    }
    boost::filesystem::path path;
    // Left in place when the process ends: removing it could let two processes hold locks on two
    // files of one name.
    std::unique_ptr<vesk::core::FileLock> lock;
  };
  static const Folder folder(name);
  return folder.path;
}

inline void prepareLogging() {
  static const bool ready = (vesk::core::initLogging(), true);
  (void)ready;
}

}  // namespace quillon::fuzz
