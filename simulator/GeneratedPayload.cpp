#include "simulator/GeneratedPayload.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quillon::simulator {

namespace {

constexpr std::size_t markLength = sizeof(generatedPayloadMark) - 1;

// Eight bytes per step of a well-mixed counter sequence (splitmix64).
std::uint64_t wordAt(std::uint64_t seed, std::uint64_t index) {
  std::uint64_t z = seed + (index + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

template <class Sink>
void eachByte(const GeneratedPayload& payload, Sink sink) {
  for (std::uint64_t index = 0; index * 8 < payload.size; ++index) {
    std::uint64_t word = wordAt(payload.seed, index);
    const std::uint64_t count = std::min<std::uint64_t>(8, payload.size - index * 8);
    for (std::uint64_t byte = 0; byte < count; ++byte, word >>= 8) sink(static_cast<std::uint8_t>(word));
  }
}

// The two upper-case digits of every byte value, as the kit writes payloads.
const std::array<char, 512> digitPairs = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<char, 512> pairs{};
  for (std::size_t value = 0; value < 256; ++value) {
    pairs[2 * value] = digits[value >> 4];
    pairs[2 * value + 1] = digits[value & 0x0F];
  }
  return pairs;
}();

}  // namespace

std::vector<std::uint8_t> generatedBytes(const GeneratedPayload& payload) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(payload.size);
  eachByte(payload, [&](std::uint8_t byte) { bytes.push_back(byte); });
  return bytes;
}

bool placeGeneratedPayloads(std::string& text, const std::vector<GeneratedPayload>& payloads,
                            std::vector<GeneratedText>& placed) {
  std::string rest;
  std::vector<GeneratedText> found;
  std::size_t from = 0;
  for (std::size_t mark = text.find(generatedPayloadMark); mark != std::string::npos;
       mark = text.find(generatedPayloadMark, from)) {
    if (found.size() == payloads.size()) return false;
    rest.append(text, from, mark - from);
    found.push_back({rest.size(), payloads[found.size()]});
    from = mark + markLength;
  }
  if (found.size() != payloads.size()) return false;
  placed = std::move(found);
  if (placed.empty()) return true;  // nothing to take out
  rest.append(text, from, std::string::npos);
  text = std::move(rest);
  return true;
}

std::uint64_t replyLength(const std::string& text, const std::vector<GeneratedText>& generated) {
  std::uint64_t length = text.size();
  for (const GeneratedText& part : generated) length += 2 * part.payload.size;
  return length;
}

void writeReply(const std::string& text, const std::vector<GeneratedText>& generated, std::uint8_t* out) {
  std::size_t from = 0;
  for (const GeneratedText& part : generated) {
    out = std::copy(text.begin() + from, text.begin() + part.offset, out);
    eachByte(part.payload, [&](std::uint8_t byte) {
      std::memcpy(out, &digitPairs[2 * byte], 2);
      out += 2;
    });
    from = part.offset;
  }
  std::copy(text.begin() + from, text.end(), out);
}

}  // namespace quillon::simulator
