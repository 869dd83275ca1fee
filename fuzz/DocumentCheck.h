#pragma once

// Strict readers for the documents the result forms produce, so a fuzz target can stop on one
// that a consumer would refuse or read with a loss: JSON (RFC 8259) in well-formed UTF-8 with
// each key at most once in an object, checked here without any of the writers' code, and XML
// through libxml2.

#include <libxml/parser.h>

#include <cstddef>
#include <set>
#include <string>
#include <utility>

#include "fuzz/FuzzSupport.h"
#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace quillon::fuzz {

// Well-formed UTF-8 as the Unicode standard tabulates it: the range of the first byte of a
// sequence and of each byte after it.
inline bool isWellFormedUtf8(const std::string& text) {
  struct Row {
    unsigned char first[2];
    std::size_t length;
    unsigned char next[3][2];
  };
  static const Row rows[] = {
      {{0x00, 0x7F}, 1, {}},
      {{0xC2, 0xDF}, 2, {{0x80, 0xBF}}},
      {{0xE0, 0xE0}, 3, {{0xA0, 0xBF}, {0x80, 0xBF}}},
      {{0xE1, 0xEC}, 3, {{0x80, 0xBF}, {0x80, 0xBF}}},
      {{0xED, 0xED}, 3, {{0x80, 0x9F}, {0x80, 0xBF}}},
      {{0xEE, 0xEF}, 3, {{0x80, 0xBF}, {0x80, 0xBF}}},
      {{0xF0, 0xF0}, 4, {{0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}},
      {{0xF1, 0xF3}, 4, {{0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}},
      {{0xF4, 0xF4}, 4, {{0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}}},
  };
  const auto in = [](unsigned char byte, const unsigned char (&range)[2]) {
    return byte >= range[0] && byte <= range[1];
  };
  for (std::size_t at = 0; at < text.size();) {
    const Row* row = nullptr;
    for (const Row& candidate : rows) {
      if (in(static_cast<unsigned char>(text[at]), candidate.first)) row = &candidate;
    }
    if (row == nullptr || at + row->length > text.size()) return false;
    for (std::size_t i = 1; i < row->length; ++i) {
      if (!in(static_cast<unsigned char>(text[at + i]), row->next[i - 1])) return false;
    }
    at += row->length;
  }
  return true;
}

// One JSON text: a value between optional white space, and nothing else. An object whose keys
// repeat is refused too, since a reader keeps only one of their values; keys compare by what they
// spell, their escapes decoded.
class JsonCheck {
 public:
  static bool accepts(const std::string& text) {
    if (!isWellFormedUtf8(text)) return false;
    JsonCheck check(text);
    if (!check.value()) return false;
    check.skipBlanks();
    return !check.more();
  }

 private:
  explicit JsonCheck(const std::string& text) : text(text) {}

  bool more() const { return at < text.size(); }
  char peek() const { return more() ? text[at] : '\0'; }
  bool take(char c) {
    if (!more() || text[at] != c) return false;
    ++at;
    return true;
  }
  void skipBlanks() {
    while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at;
  }
  bool digits() {
    const std::size_t start = at;
    while (more() && peek() >= '0' && peek() <= '9') ++at;
    return at > start;
  }
  bool word(const char* w) {
    const std::string expected(w);
    if (text.compare(at, expected.size(), expected) != 0) return false;
    at += expected.size();
    return true;
  }

  bool value() {
    skipBlanks();
    switch (peek()) {
      case '{': return object();
      case '[': return array();
      case '"': return string();
      case 't': return word("true");
      case 'f': return word("false");
      case 'n': return word("null");
      default: return number();
    }
  }
  bool object() {
    take('{');
    skipBlanks();
    if (take('}')) return true;
    std::set<std::string> keys;
    do {
      skipBlanks();
      std::string key;
      if (!string(&key) || !keys.insert(key).second) return false;
      skipBlanks();
      if (!take(':') || !value()) return false;
      skipBlanks();
    } while (take(','));
    return take('}');
  }
  bool array() {
    take('[');
    skipBlanks();
    if (take(']')) return true;
    do {
      if (!value()) return false;
      skipBlanks();
    } while (take(','));
    return take(']');
  }
  bool number() {
    take('-');
    if (!take('0') && !(peek() >= '1' && peek() <= '9' && digits())) return false;
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return true;
  }
  // A \u escape, its code point in point; a surrogate only as a high one followed by the escape
  // of a low one.
  bool unicodeEscape(long& point) {
    point = hexUnit();
    if (point < 0xD800 || point > 0xDFFF) return point >= 0;
    if (point > 0xDBFF || !take('\\') || !take('u')) return false;
    const long low = hexUnit();
    if (low < 0xDC00 || low > 0xDFFF) return false;
    point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
    return true;
  }
  static void appendUtf8(std::string& out, long point) {
    const auto byte = [&out](long bits) { out += static_cast<char>(bits); };
    if (point < 0x80) {
      byte(point);
    } else if (point < 0x800) {
      byte(0xC0 | (point >> 6));
      byte(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
      byte(0xE0 | (point >> 12));
      byte(0x80 | ((point >> 6) & 0x3F));
      byte(0x80 | (point & 0x3F));
    } else {
      byte(0xF0 | (point >> 18));
      byte(0x80 | ((point >> 12) & 0x3F));
      byte(0x80 | ((point >> 6) & 0x3F));
      byte(0x80 | (point & 0x3F));
    }
  }
  long hexUnit() {
    if (at + 4 > text.size()) return -1;
    static const std::string hex = "0123456789abcdef0123456789ABCDEF";
    long unit = 0;
    for (int i = 0; i < 4; ++i) {
      const std::size_t digit = hex.find(text[at++]);
      if (digit == std::string::npos) return -1;
      unit = unit * 16 + static_cast<long>(digit % 16);
    }
    return unit;
  }
  // A string; what it spells goes into decoded, when given.
  bool string(std::string* decoded = nullptr) {
    static const std::string escapes = "\"\\/bfnrt";
    static const std::string escaped = "\"\\/\b\f\n\r\t";
    std::string spelled;
    if (!take('"')) return false;
    while (more()) {
      const char c = text[at++];
      if (c == '"') {
        if (decoded != nullptr) *decoded = std::move(spelled);
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        spelled += c;
        continue;
      }
      if (!more()) return false;
      const char name = text[at++];
      if (name == 'u') {
        long point = 0;
        if (!unicodeEscape(point)) return false;
        appendUtf8(spelled, point);
      } else {
        const std::size_t which = escapes.find(name);
        if (which == std::string::npos) return false;
        spelled += escaped[which];
      }
    }
    return false;
  }

  const std::string& text;
  std::size_t at = 0;
};

// A well-formed XML document, namespaces included, with libxml2's limits on depth and size
// lifted: replies nest results as deep as the reply reader allows.
inline bool isXmlDocument(const std::string& text) {
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  check(context != nullptr);
  const xmlDocPtr document = xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                               XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  const bool wellFormed = document != nullptr && context->wellFormed && context->nsWellFormed;
  xmlFreeDoc(document);
  xmlFreeParserCtxt(context);
  return wellFormed;
}

// The XML and JSON forms of a result are one document each, also when the result is empty.
inline void checkDocumentForms(const cli::framework::ResultBase& result) {
  check(isXmlDocument(result.outputXml()));
  check(JsonCheck::accepts(result.outputJson()));
}

}  // namespace quillon::fuzz
