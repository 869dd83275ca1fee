#pragma once

#include <cstdint>
#include <string>

namespace vesk::core {

// Stores 0 into count bytes from first on; the stores survive even when the memory is freed
// right afterwards.
void memZero(void* first, std::uint64_t count);

// Empties the text in place and keeps its storage.
void clearString(std::string& text);

// Copies the source only when it fits the destination (the ranges may overlap). Returns 0 when
// copied or nothing to copy, 22 (EINVAL) for a null pointer, 34 (ERANGE) when the source is larger;
// an oversize copy is also written as a fatal log record.
std::int32_t memCopy(void* destination, std::uint64_t destinationSize, const void* source,
                     std::uint64_t sourceSize);

}  // namespace vesk::core
