#pragma once

#include <cstdint>
#include <vector>

#include "vesk/core/Attribute.h"

namespace quillon::test {

// The value bytes of an Attribute; none for a value without a buffer.
inline std::vector<std::uint8_t> bytesOf(const vesk::core::Attribute& attribute) {
  const vesk::core::Payload& payload = attribute.getPayload();
  if (payload.getData() == nullptr) return {};
  return std::vector<std::uint8_t>(payload.getData(), payload.getData() + payload.getSize());
}

}  // namespace quillon::test
