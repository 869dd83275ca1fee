#pragma once

// What every fuzz target needs: a check that stops the run on a broken promise, and the kit log
// set up once and left off, as the program leaves it before its configuration is read.

#include "vesk/core/Logging.h"

namespace quillon::fuzz {

inline void check(bool condition) {
  if (!condition) __builtin_trap();
}

inline void prepareLogging() {
  static const bool ready = (vesk::core::initLogging(), true);
  (void)ready;
}

}  // namespace quillon::fuzz
