#pragma once

// UTF-8 reading for the XML and JSON writers: device texts come from drives and from the features
// library, and drives report model numbers and serials with bytes that are not UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>

namespace cli::framework {

// U+FFFD, the character that stands for bytes that are no text.
inline const std::string replacementCharacter = "\xEF\xBF\xBD";

// One step through a text: a well-formed UTF-8 sequence with its code point, or, when the bytes
// are none, the longest start of one that they hold (at least one byte: a byte that cannot start
// a sequence stands alone), so that a cut or broken sequence counts once.
struct Utf8Sequence {
  std::uint32_t codePoint;  // 0 when not wellFormed
  std::size_t length;
  bool wellFormed;
};

// The sequence that starts at position at, which must lie inside text.
Utf8Sequence readUtf8(const std::string& text, std::size_t at);

// The text with each byte sequence that is not well-formed UTF-8 replaced by U+FFFD; well-formed
// text comes back unchanged.
std::string withValidUtf8(const std::string& text);

}  // namespace cli::framework
