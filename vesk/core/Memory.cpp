#include "vesk/core/Memory.h"

#include <cerrno>
#include <cstring>

#include "vesk/core/Logging.h"
#include "vesk/core/Strings.h"

namespace vesk::core {
namespace {
// The log's readers look for this site by its line.
constexpr std::uint32_t kMemCopyLogLine = 36;
}  // namespace

void memZero(void* first, std::uint64_t count) {
  if (count == 0) return;
  std::memset(first, 0, count);
  // Tells the optimiser the zeros are read, so a wipe before free is never dropped.
  __asm__ __volatile__("" : : "r"(first) : "memory");
}

void clearString(std::string& text) { text.clear(); }

std::int32_t memCopy(void* destination, std::uint64_t destinationSize, const void* source,
                     std::uint64_t sourceSize) {
  if (sourceSize > destinationSize) {
    VESK_LOG_AT(Severity::fatal, kMemCopyLogLine,
                "Invalid call to memCopy: source size (" + toString(sourceSize) +
                    ") is greater than destination size (" + toString(destinationSize) + ")");
    return (destination == nullptr || source == nullptr) ? EINVAL : ERANGE;
  }
  if (destination == nullptr || source == nullptr) return EINVAL;
  if (sourceSize == 0) return 0;
  std::memmove(destination, source, sourceSize);
  return 0;
}

}  // namespace vesk::core
