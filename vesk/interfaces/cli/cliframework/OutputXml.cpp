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

bool inRanges(std::uint32_t c, const std::uint32_t (*ranges)[2], std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (c >= ranges[i][0] && c <= ranges[i][1]) return true;
  }
  return false;
}

// The name start characters of XML 1.0, without ":", which a namespace-aware reader takes as a
// prefix separator.
bool isNameStart(std::uint32_t c) {
  static const std::uint32_t ranges[][2] = {
      {'A', 'Z'},        {'_', '_'},         {'a', 'z'},         {0xC0, 0xD6},       {0xD8, 0xF6},
      {0xF8, 0x2FF},     {0x370, 0x37D},     {0x37F, 0x1FFF},    {0x200C, 0x200D},   {0x2070, 0x218F},
      {0x2C00, 0x2FEF},  {0x3001, 0xD7FF},   {0xF900, 0xFDCF},   {0xFDF0, 0xFFFD},   {0x10000, 0xEFFFF},
  };
  return inRanges(c, ranges, sizeof ranges / sizeof ranges[0]);
}

bool isNameChar(std::uint32_t c) {
  static const std::uint32_t ranges[][2] = {
      {'-', '.'}, {'0', '9'}, {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040},
  };
  return isNameStart(c) || inRanges(c, ranges, sizeof ranges / sizeof ranges[0]);
}

}  // namespace

std::string escapeXmlContent(const std::string& text) { return escapeXml(text, false); }

std::string escapeXmlAttribute(const std::string& text) { return escapeXml(text, true); }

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
