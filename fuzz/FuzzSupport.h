#pragma once

// What every fuzz target needs: a check that stops the run on a broken promise, the kit log set
// up once and left off, as the program leaves it before its configuration is read, and a scratch
// folder of the process's own.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "vesk/core/Logging.h"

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

// A folder made fresh for this process where the target starts ("<name>.XXXXXX", by mkdtemp), so
// that processes run side by side (-jobs, -workers) never clear or check each other's files; it is
// removed when the process ends normally and left for a look after a finding.
inline const boost::filesystem::path& scratchFolder(const std::string& name) {
  struct Folder {
    explicit Folder(const std::string& name) {
      std::string pattern = (boost::filesystem::current_path() / (name + ".XXXXXX")).string();
      if (::mkdtemp(pattern.data()) == nullptr) __builtin_trap();
      path = pattern;
    }
    ~Folder() {
      boost::system::error_code ignored;
      boost::filesystem::current_path(path.parent_path(), ignored);
      boost::filesystem::remove_all(path, ignored);
    }
    boost::filesystem::path path;
  };
  static const Folder folder(name);
  return folder.path;
}

inline void prepareLogging() {
  static const bool ready = (vesk::core::initLogging(), true);
  (void)ready;
}

}  // namespace quillon::fuzz
