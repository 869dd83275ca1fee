/*
 * Allocates, fills, compares and wipes the byte block that Payload copies share. Combined lengths
 * are summed in 64 bits and checked before they are narrowed to the 32-bit size. A sized Payload
 * gets its block from makeRecord, which pairs the result of createBuffer with its size. Growing
 * and resetting swap in a new record, while copyFrom and zeroFill write into the shared block.
 */
#include "vesk/core/Payload.h"

#include <malloc.h>

#include <cstring>
#include <limits>
#include <utility>

#include "vesk/core/KitStatus.h"
#include "vesk/core/Logging.h"
#include "vesk/core/Memory.h"
#include "vesk/core/Strings.h"

namespace vesk::core {
namespace {
// The log's readers look for this site by its line.
constexpr std::uint32_t kCreateBufferLogLine = 52;

bool fitsSize(std::uint64_t total) { return total <= std::numeric_limits<std::uint32_t>::max(); }
}  // namespace

Payload::BufferImplementation::~BufferImplementation() {
  if (data) memZero(data.get(), size);
}

std::shared_ptr<Payload::BufferImplementation> Payload::makeRecord(std::uint32_t size, std::uint32_t alignment) {
  auto fresh = std::make_shared<BufferImplementation>();
  fresh->data = createBuffer(size, alignment);
  // A failed allocation records size 0, so a non-zero size implies a block.
  fresh->size = fresh->data ? size : 0;
  return fresh;
}

Payload::Payload() : record(std::make_shared<BufferImplementation>()) {}

Payload::Payload(std::uint32_t size) : Payload(size, kDefaultAlignment) {}

Payload::Payload(std::uint32_t size, std::uint32_t alignment) : record(makeRecord(size, alignment)) {}

Payload::Payload(const void* data, std::uint32_t size) : Payload(size) {
  // Passing getSize() for both lengths makes this a zero-length request after a failed allocation,
  // not an oversize one that memCopy would log as fatal.
  memCopy(getData(), getSize(), data, getSize());
}

Payload::Payload(const std::vector<Payload>& parts) : Payload() {
  std::uint64_t total = 0;
  for (const Payload& part : parts) total += part.getSize();
  if (!fitsSize(total)) return;
  record = makeRecord(static_cast<std::uint32_t>(total), kDefaultAlignment);
  if (!getData()) return;
  std::uint64_t placed = 0;
  for (const Payload& part : parts) {
    // The room left shrinks with each part: parts of 3 and 5 bytes are copied with 8, then 5 bytes
    // of room.
    memCopy(getData() + placed, total - placed, part.getData(), part.getSize());
    placed += part.getSize();
  }
}

bool Payload::operator==(const Payload& other) const {
  if (getSize() != other.getSize()) return false;
  return getSize() == 0 || std::memcmp(getData(), other.getData(), getSize()) == 0;
}

bool Payload::isAllZero() const {
  // Zero first byte, and every byte equal to the one before it.
  return getSize() == 0 || (getData()[0] == 0 && std::memcmp(getData(), getData() + 1, getSize() - 1) == 0);
}

std::uint8_t* Payload::at(std::uint32_t index) {
  if (index >= getSize()) throw KitStatus::requestIsOutOfBounds();
  return getData() + index;
}

const std::uint8_t* Payload::at(std::uint32_t index) const {
  if (index >= getSize()) throw KitStatus::requestIsOutOfBounds();
  return getData() + index;
}

bool Payload::copyFrom(const Payload& other) {
  const bool fits = other.getSize() <= getSize();
  // Clipped first, because memCopy refuses an oversize source outright instead of copying the part
  // that fits.
  const std::uint32_t count = fits ? other.getSize() : getSize();
  memCopy(getData(), getSize(), other.getData(), count);
  return fits;
}

void Payload::zeroFill() {
  if (getData()) memZero(getData(), getSize());
}

void Payload::reset() { record = std::make_shared<BufferImplementation>(); }

bool Payload::append(const void* data, std::uint32_t size) {
  // With 1 byte added to 4294967295 a 32-bit sum would wrap to 0; here it is 4294967296 and is
  // refused.
  const std::uint64_t total = std::uint64_t{getSize()} + size;
  if (!fitsSize(total)) return false;
  auto fresh = makeRecord(static_cast<std::uint32_t>(total), kDefaultAlignment);
  if (!fresh->data) return false;
  // The old record stays in place until both copies are done, so data may point into this
  // Payload's own block, as when it is appended to itself.
  memCopy(fresh->data.get(), total, getData(), getSize());
  memCopy(fresh->data.get() + getSize(), size, data, size);
  record = std::move(fresh);  // the old block goes when no copy shares it
  return true;
}

bool Payload::append(const Payload& other) { return append(other.getData(), other.getSize()); }

Payload::Block Payload::createBuffer(std::uint64_t size, std::uint64_t alignment) {
  Block block(static_cast<std::uint8_t*>(memalign(alignment, size)));
  if (!block) {
    VESK_LOG_AT(Severity::fatal, kCreateBufferLogLine,
                "Unable to allocate data with a size of " + toString(size) + " and alignment of " +
                    toString(alignment));
    return block;
  }
  memZero(block.get(), size);
  return block;
}

Payload::Block allocatePayloadBuffer(std::uint64_t size) {
  return Payload::createBuffer(size, Payload::kDefaultAlignment);
}

}  // namespace vesk::core
