/*
 * Makes large payloads from a seed and joins them with a reply text without holding their digits
 * in memory. placeGeneratedPayloads runs first and turns the marks into offsets; replyLength then
 * gives the buffer size, and writeReply fills that buffer. generatedBytes and writeHex both draw
 * on wordAt and take its bytes lowest first, so they must change together.
 */
#include "simulator/GeneratedPayload.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace quillon::simulator {

namespace {

// sizeof counts the terminating null, which the reply text does not hold.
constexpr std::size_t markLength = sizeof(generatedPayloadMark) - 1;

// Eight bytes per step of a well-mixed counter sequence (splitmix64).
std::uint64_t wordAt(std::uint64_t seed, std::uint64_t index) {
  // A word depends on the seed and its own index alone, so it can be made without the ones before
  // it. Unsigned overflow wraps, and the sequence relies on that.
  std::uint64_t z = seed + (index + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr char digits[] = "0123456789ABCDEF";

// The payload's text, upper-case as the kit writes payloads: four digits per two bytes from a
// table, since the benchmarks time this too.
void writeHex(const GeneratedPayload& payload, std::uint8_t* out) {
  static const std::vector<std::array<char, 4>> quads = [] {
    std::vector<std::array<char, 4>> made(1 << 16);
    for (std::size_t pair = 0; pair < made.size(); ++pair) {
      // The low byte's digits come first: pair 0x4B1F gives "1F4B", the order in which
      // generatedBytes yields 1F and 4B.
      made[pair] = {digits[pair >> 4 & 0xF], digits[pair & 0xF], digits[pair >> 12], digits[pair >> 8 & 0xF]};
    }
    return made;
  }();
  const std::uint64_t words = payload.size / 8;
  for (std::uint64_t index = 0; index < words; ++index) {
    std::uint64_t word = wordAt(payload.seed, index);
    for (int quarter = 0; quarter < 4; ++quarter, word >>= 16, out += 4) std::memcpy(out, quads[word & 0xFFFF].data(), 4);
  }
  // The remaining bytes when the size is no multiple of eight: 13 bytes are one whole word and
  // five bytes of the next.
  std::uint64_t last = wordAt(payload.seed, words);
  for (std::uint64_t byte = words * 8; byte < payload.size; ++byte, last >>= 8) {
    *out++ = static_cast<std::uint8_t>(digits[last >> 4 & 0xF]);
    *out++ = static_cast<std::uint8_t>(digits[last & 0xF]);
  }
}

}  // namespace

std::vector<std::uint8_t> generatedBytes(const GeneratedPayload& payload) {
  std::vector<std::uint8_t> bytes(payload.size);
  for (std::uint64_t byte = 0; byte < payload.size; ++byte) {
    bytes[byte] = static_cast<std::uint8_t>(wordAt(payload.seed, byte / 8) >> (byte % 8 * 8));
  }
  return bytes;
}

bool placeGeneratedPayloads(std::string& text, const std::vector<GeneratedPayload>& payloads,
                            std::vector<GeneratedText>& placed) {
  // Built aside, so the caller's text and list are untouched when the counts differ.
  std::string rest;
  std::vector<GeneratedText> found;
  std::size_t from = 0;
  for (std::size_t mark = text.find(generatedPayloadMark); mark != std::string::npos;
       mark = text.find(generatedPayloadMark, from)) {
    if (found.size() == payloads.size()) return false;
    rest.append(text, from, mark - from);
    // The offset counts in the text without marks: "ab", mark, "cd", mark gives offsets 2 and 4.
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

// The buffer needs replyLength bytes and gets no terminator. Parts must be in rising offset order,
// as each copy starts where the last one ended.
void writeReply(const std::string& text, const std::vector<GeneratedText>& generated, std::uint8_t* out) {
  std::size_t from = 0;
  for (const GeneratedText& part : generated) {
    out = std::copy(text.begin() + from, text.begin() + part.offset, out);
    writeHex(part.payload, out);
    out += 2 * part.payload.size;
    from = part.offset;
  }
  std::copy(text.begin() + from, text.end(), out);
}

}  // namespace quillon::simulator
