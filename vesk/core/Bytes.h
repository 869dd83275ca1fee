#pragma once

// Multi-byte integers in byte buffers, byte order reversal and swapped text pairs. The functions
// trust the caller's pointers and offsets; offsets are 32-bit and wrap as 32-bit numbers.

#include <cstdint>
#include <string>

namespace vesk::core {

// Swaps each byte pair (the order of ATA text fields) and turns bytes outside "!" to "z" into
// blanks. An odd last byte has no partner and is only cleaned.
void swapAtaString(std::uint8_t* bytes, std::uint32_t size);
void swapAtaString(std::string& text);

void reverseBytes(void* bytes, std::uint64_t count);
std::uint32_t byteSwap32(std::uint32_t value);
std::uint64_t byteSwap64(std::uint64_t value);

std::uint16_t readLe16(const std::uint8_t* buffer, std::uint32_t offset);
// In the machine's own order; the offset need not be aligned.
std::uint16_t readU16(const std::uint8_t* buffer, std::uint32_t offset);
std::uint32_t readLe32(const std::uint8_t* buffer, std::uint32_t offset);
// size bytes, at most 8, little-endian; a larger size throws std::runtime_error.
std::uint64_t readLe(const std::uint8_t* buffer, std::uint32_t offset, std::uint8_t size);
std::uint64_t readLe64(const std::uint8_t* buffer, std::uint32_t offset);

// Dword counts computed in single precision, as the device commands expect: above 2^24 bytes
// the float rounding shows. 0 bytes give -1 and 0.
std::int64_t dwordCountMinusOne(std::uint32_t byteCount);
std::int64_t dwordCount(std::uint32_t byteCount);

// Sixteen 0xFF bytes, overwritten by the first 16 source bytes when the source has at least 16.
std::uint8_t* copyIdentifier16(std::uint8_t* destination, const std::uint8_t* source, std::int32_t length);

// These return the index of the last byte written, not the one after it.
std::uint32_t writeLe16(std::uint16_t value, std::uint8_t* buffer, std::uint32_t index);
std::uint32_t writeLe32(std::uint32_t value, std::uint8_t* buffer, std::uint32_t index);
std::uint32_t writeLe64(std::uint64_t value, std::uint8_t* buffer, std::uint32_t index);

}  // namespace vesk::core
