#pragma once

#include <cstdint>
#include <string>

#include "vesk/core/Status.h"

namespace vesk::core {

// A kit status (category 0) with this code and message.
Status makeStatus(std::int32_t code, const std::string& message);
// An operating-system error (category 1) with its error number and the message "System error.".
Status makeSystemStatus(int number);
// The same with the system's own text for the number as its message, beginning in lower case, for
// a reason that follows a colon ("permission denied").
Status makeSystemStatusWithReason(int number);

// One entry of a generated status catalogue: the factory and the name it is called by.
struct StatusCatalogueEntry {
  const char* factoryName;
  Status (*make)();
};

}  // namespace vesk::core
