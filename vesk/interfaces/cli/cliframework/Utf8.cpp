#include "vesk/interfaces/cli/cliframework/Utf8.h"

namespace cli::framework {

namespace {

// What a lead byte allows: the length of its sequence, its bits of the code point, and the range
// of the second byte. The narrower ranges after E0, ED, F0 and F4 keep out overlong forms,
// surrogates and code points above U+10FFFF; every later byte lies in 80..BF.
struct Lead {
  std::size_t length;  // 0: the byte starts no sequence
  std::uint32_t bits;
  unsigned char lowest;
  unsigned char highest;
};

Lead readLead(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, byte & 0x1Fu, 0x80, 0xBF};
  if (byte >= 0xE0 && byte <= 0xEF) {
    return {3, byte & 0x0Fu, static_cast<unsigned char>(byte == 0xE0 ? 0xA0 : 0x80),
            static_cast<unsigned char>(byte == 0xED ? 0x9F : 0xBF)};
  }
  if (byte >= 0xF0 && byte <= 0xF4) {
    return {4, byte & 0x07u, static_cast<unsigned char>(byte == 0xF0 ? 0x90 : 0x80),
            static_cast<unsigned char>(byte == 0xF4 ? 0x8F : 0xBF)};
  }
  return {0, 0, 0, 0};
}

}  // namespace

Utf8Sequence readUtf8(const std::string& text, std::size_t at) {
  const auto first = static_cast<unsigned char>(text[at]);
  if (first < 0x80) return {first, 1, true};
  Lead lead = readLead(first);
  if (lead.length == 0) return {0, 1, false};
  std::uint32_t codePoint = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    if (at + i >= text.size()) return {0, i, false};
    const auto next = static_cast<unsigned char>(text[at + i]);
    if (next < lead.lowest || next > lead.highest) return {0, i, false};
    codePoint = (codePoint << 6) | (next & 0x3Fu);
    lead.lowest = 0x80;
    lead.highest = 0xBF;
  }
  return {codePoint, lead.length, true};
}

std::string withValidUtf8(const std::string& text) {
  std::string valid;
  valid.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Sequence sequence = readUtf8(text, at);
    if (sequence.wellFormed) {
      valid.append(text, at, sequence.length);
    } else {
      valid += replacementCharacter;
    }
    at += sequence.length;
  }
  return valid;
}

}  // namespace cli::framework
