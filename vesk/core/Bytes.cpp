/*
 * Converts between byte buffers and integers, reorders bytes and computes dword counts. The 32-bit
 * and 64-bit little-endian reads go through readLe and the writers share one template; both work
 * by shifts, so neither alignment nor the machine's byte order affects them. readU16 instead
 * copies the bytes as they lie.
 */
#include "vesk/core/Bytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "vesk/core/Memory.h"

namespace vesk::core {
namespace {

// The range ends at "z", so "{" (0x7B) becomes a blank although it is printable.
std::uint8_t printableOrBlank(std::uint8_t byte) { return (byte >= 0x21 && byte <= 0x7A) ? byte : 0x20; }

void swapTextPairs(std::uint8_t* bytes, std::size_t size) {
  std::size_t i = 0;
  // Comparing i + 1 with size, not i with size - 1, keeps an empty text from wrapping to a huge
  // bound. "BADCE" becomes "ABCDE", the last byte staying in place.
  for (; i + 1 < size; i += 2) {
    const std::uint8_t first = bytes[i];
    bytes[i] = printableOrBlank(bytes[i + 1]);
    bytes[i + 1] = printableOrBlank(first);
  }
  if (i < size) bytes[i] = printableOrBlank(bytes[i]);
}

// Writing the 16-bit value 0x1234 at index 4 puts 0x34 at 4 and 0x12 at 5 and returns 5, so a
// following write starts at the result plus one.
template <class T>
std::uint32_t writeLittleEndian(T value, std::uint8_t* buffer, std::uint32_t index) {
  for (std::uint32_t i = 0; i < sizeof(T); ++i) {
    buffer[index + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  return index + static_cast<std::uint32_t>(sizeof(T)) - 1;
}

// 5 bytes give 1.25 and so 2. 16777217 bytes round to 16777216 as a float and give 4194304, where
// exact arithmetic would give 4194305.
float quarterCeiling(std::uint32_t byteCount) { return std::ceil(static_cast<float>(byteCount) * 0.25f); }

}  // namespace

void swapAtaString(std::uint8_t* bytes, std::uint32_t size) {
  if (bytes == nullptr) return;
  swapTextPairs(bytes, size);
}

void swapAtaString(std::string& text) { swapTextPairs(reinterpret_cast<std::uint8_t*>(text.data()), text.size()); }

void reverseBytes(void* bytes, std::uint64_t count) {
  auto* first = static_cast<std::uint8_t*>(bytes);
  if (count > 1) std::reverse(first, first + count);
}

std::uint32_t byteSwap32(std::uint32_t value) { return __builtin_bswap32(value); }

std::uint64_t byteSwap64(std::uint64_t value) { return __builtin_bswap64(value); }

std::uint16_t readLe16(const std::uint8_t* buffer, std::uint32_t offset) {
  return static_cast<std::uint16_t>(buffer[offset + 1u] * 256u + buffer[offset]);
}

std::uint16_t readU16(const std::uint8_t* buffer, std::uint32_t offset) {
  std::uint16_t value;
  std::memcpy(&value, buffer + offset, sizeof value);
  return value;
}

std::uint32_t readLe32(const std::uint8_t* buffer, std::uint32_t offset) {
  return static_cast<std::uint32_t>(readLe(buffer, offset, 4));
}

std::uint64_t readLe(const std::uint8_t* buffer, std::uint32_t offset, std::uint8_t size) {
  if (size > 8) throw std::runtime_error("Specified buffer size larger than size of UINT_64 type");
  std::uint64_t value = 0;
  for (std::uint32_t i = 0; i < size; ++i) {
    // The cast comes before the shift because a plain byte is promoted to int, which can't be
    // shifted by 32 or more. Size 0 reads nothing and gives 0.
    value |= static_cast<std::uint64_t>(buffer[offset + i]) << (8 * i);
  }
  return value;
}

std::uint64_t readLe64(const std::uint8_t* buffer, std::uint32_t offset) { return readLe(buffer, offset, 8); }

std::int64_t dwordCountMinusOne(std::uint32_t byteCount) {
  // The subtraction is done in double, so it adds no rounding of its own to the float count.
  return static_cast<std::int64_t>(static_cast<double>(quarterCeiling(byteCount)) - 1.0);
}

std::int64_t dwordCount(std::uint32_t byteCount) { return static_cast<std::int64_t>(quarterCeiling(byteCount)); }

std::uint8_t* copyIdentifier16(std::uint8_t* destination, const std::uint8_t* source, std::int32_t length) {
  constexpr std::uint64_t kIdentifierSize = 16;
  std::memset(destination, 0xFF, kIdentifierSize);
  // The signed comparison counts a negative length as too short, and the source is then not read.
  // The destination needs room for 16 bytes either way.
  if (length >= static_cast<std::int32_t>(kIdentifierSize)) {
    memCopy(destination, kIdentifierSize, source, kIdentifierSize);
  }
  return destination;
}

std::uint32_t writeLe16(std::uint16_t value, std::uint8_t* buffer, std::uint32_t index) {
  return writeLittleEndian(value, buffer, index);
}

std::uint32_t writeLe32(std::uint32_t value, std::uint8_t* buffer, std::uint32_t index) {
  return writeLittleEndian(value, buffer, index);
}

std::uint32_t writeLe64(std::uint64_t value, std::uint8_t* buffer, std::uint32_t index) {
  return writeLittleEndian(value, buffer, index);
}

}  // namespace vesk::core
