/*
 * Replaces control characters in terminal text with visible escapes. escapeText copies the leading
 * run of plain ASCII in one go and decodes only from the first other byte on, where the small
 * predicates sort each code point into escaped or copied. The layout is passed down to them,
 * because it alone decides whether tab and line feed count as controls.
 */
#include "vesk/interfaces/cli/cliframework/OutputText.h"

#include <algorithm>
#include <cstdint>

#include "vesk/interfaces/cli/cliframework/Utf8.h"

namespace cli::framework {

namespace {

void appendEscape(std::string& text, const char* prefix, std::uint32_t value) {
  static const char hex[] = "0123456789ABCDEF";
  text += prefix;
  text += hex[(value >> 4) & 0x0F];
  text += hex[value & 0x0F];
}

bool isLayout(std::uint32_t c, TextLayout layout) { return layout == TextLayout::own && (c == '\t' || c == '\n'); }

bool isC0OrDelete(std::uint32_t c, TextLayout layout) { return (c < 0x20 && !isLayout(c, layout)) || c == 0x7F; }

bool isC1(std::uint32_t c) { return c >= 0x80 && c <= 0x9F; }

// Printable ASCII and the layout: what most of a result is, copied as it stands.
bool isPlainAscii(char c, TextLayout layout) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 0x20 && byte < 0x7F) || isLayout(byte, layout);
}

}  // namespace

std::string escapeText(const std::string& text, TextLayout layout) {
  const auto plainAscii = [layout](char c) { return isPlainAscii(c, layout); };
  const std::size_t plain =
      static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), plainAscii) - text.begin());
  std::string shown(text, 0, plain);
  if (plain == text.size()) return shown;
  shown.reserve(text.size());
  for (std::size_t at = plain; at < text.size();) {
    const Utf8Sequence sequence = readUtf8(text, at);
    if (!sequence.wellFormed) {
      // Bytes of a broken sequence are judged singly: a lone 0x9B becomes \x9B, while 0xFF is
      // copied.
      for (std::size_t i = at; i < at + sequence.length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (isC1(byte)) {
          appendEscape(shown, "\\x", byte);
        } else {
          shown += text[i];
        }
      }
    } else if (isC0OrDelete(sequence.codePoint, layout)) {
      appendEscape(shown, "\\x", sequence.codePoint);
    } else if (isC1(sequence.codePoint)) {
      appendEscape(shown, "\\u00", sequence.codePoint);
    } else {
      shown.append(text, at, sequence.length);
    }
    at += sequence.length;
  }
  return shown;
}

}  // namespace cli::framework
