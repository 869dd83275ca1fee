#pragma once

// What every fuzz target needs: a check that stops the run on a broken promise, and the kit log
// set up once and left off, as the program leaves it before its configuration is read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

inline void prepareLogging() {
  static const bool ready = (vesk::core::initLogging(), true);
  (void)ready;
}

}  // namespace quillon::fuzz
