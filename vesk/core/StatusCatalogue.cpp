#include "vesk/core/StatusCatalogue.h"

namespace vesk::core {

Status makeStatus(std::int32_t code, const std::string& message) { return Status(StatusCategory::kit, code, message); }

Status makeSystemStatus(int number) { return Status(StatusCategory::system, number, "System error."); }

}  // namespace vesk::core
