#pragma once

#include <string>

#include "vesk/core/Logging.h"

namespace quillon::test {

// Switches kit logging on into the in-memory log for the lifetime of the object.
class LogCapture {
 public:
  LogCapture() {
    vesk::core::initLogging();
    vesk::core::setSeverityLevel(0);
    vesk::core::enableMemoryLog();
    vesk::core::clearMemoryLog();
    vesk::core::enableLogging();
  }
  ~LogCapture() {
    vesk::core::disableLogging();
    vesk::core::disableMemoryLog();
    vesk::core::clearMemoryLog();
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string text() const { return vesk::core::getMemoryLog()->str(); }
};

}  // namespace quillon::test
