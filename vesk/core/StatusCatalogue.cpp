/*
 * Makes kit and operating-system statuses, the latter with a fixed message or the system's own
 * text.
 */
#include "vesk/core/StatusCatalogue.h"

#include <cctype>
#include <system_error>

namespace vesk::core {

Status makeStatus(std::int32_t code, const std::string& message) { return Status(StatusCategory::kit, code, message); }

Status makeSystemStatus(int number) { return Status(StatusCategory::system, number, "System error."); }

Status makeSystemStatusWithReason(int number) {
  std::string reason = std::generic_category().message(number);
  // tolower is undefined for negative char values other than EOF, hence the cast to unsigned char.
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return Status(StatusCategory::system, number, reason);
}

}  // namespace vesk::core
