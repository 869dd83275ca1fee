#include "vesk/interfaces/cli/cliframework/OutputXml.h"

#include <cstdint>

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

std::string escapeXml(const std::string& text, bool attribute) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (isNonCharacterAt(text, at)) {
      escaped += "\xEF\xBF\xBD";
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
      escaped += "\xEF\xBF\xBD";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// One UTF-8 sequence read from text at position at: its code point and its length in bytes, or
// the length 0 when the bytes there are no well-formed sequence.
struct CodePoint {
  std::uint32_t value;
  std::size_t length;
};

CodePoint decodeUtf8(const std::string& text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  std::uint32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return {0, 0};
  }
  if (at + length > text.size()) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    value = (value << 6) | (next & 0x3F);
  }
  static const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {0, 0};
  return {value, length};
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
    const CodePoint c = decodeUtf8(text, at);
    if (c.length == 0) {
      name += '_';
      ++at;
      continue;
    }
    if (!isNameChar(c.value)) {
      name += '_';
    } else {
      if (name.empty() && !isNameStart(c.value)) name += '_';
      name.append(text, at, c.length);
    }
    at += c.length;
  }
  return name.empty() ? "_" : name;
}

}  // namespace cli::framework
