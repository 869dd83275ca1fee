#include "vesk/interfaces/cli/cliframework/OutputXml.h"

#include <cstdint>

#include "vesk/interfaces/cli/cliframework/Utf8.h"

namespace cli::framework {

namespace {

bool forbiddenInXml(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// U+FFFE and U+FFFF are well-formed UTF-8 but no XML character either.
bool isNonCharacterAt(const std::string& text, std::size_t at) {
  return text.compare(at, 3, "\xEF\xBF\xBE") == 0 || text.compare(at, 3, "\xEF\xBF\xBF") == 0;
}

std::string escapeXml(const std::string& raw, bool attribute) {
  const std::string text = withValidUtf8(raw);
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (isNonCharacterAt(text, at)) {
      escaped += replacementCharacter;
      at += 2;
    } else if (c == '&') {
      escaped += "&amp;";
    } else if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>' && !attribute) {
      escaped += "&gt;";
    } else if (c == '"' && attribute) {
      escaped += "&quot;";
    } else if (forbiddenInXml(c)) {
      escaped += replacementCharacter;
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Names keep to ASCII letters, digits, "_", "-" and ".": every XML 1.0 reader takes them, also
// those that read names by the first edition's tables. ":" stays out, since a namespace-aware
// reader takes it as a prefix separator.
bool isNameStart(std::uint32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool isNameChar(std::uint32_t c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

}  // namespace

std::string escapeXmlContent(const std::string& text) { return escapeXml(text, false); }

std::string escapeXmlAttribute(const std::string& text) { return escapeXml(text, true); }

bool isXmlText(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Sequence c = readUtf8(text, at);
    if (!c.wellFormed || forbiddenInXml(text[at]) || isNonCharacterAt(text, at)) return false;
    at += c.length;
  }
  return true;
}

std::string xmlName(const std::string& text) {
  std::string name;
  name.reserve(text.size() + 1);
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Sequence c = readUtf8(text, at);
    if (!c.wellFormed || !isNameChar(c.codePoint)) {
      name += '_';
    } else {
      if (name.empty() && !isNameStart(c.codePoint)) name += '_';
      name.append(text, at, c.length);
    }
    at += c.length;
  }
  return name.empty() ? "_" : name;
}

}  // namespace cli::framework
