#pragma once

// Token kinds and the text helpers with which the framework compares and cuts command-line words.
// Case is folded for the 26 ASCII capitals only.

#include <cstdint>
#include <string>
#include <vector>

namespace cli::framework {

// Kinds of command-line words; option, target and property also name the kinds of command parts.
enum class TokenType : std::uint32_t {
  unknown = 0,
  value = 1,
  verb = 2,
  option = 3,
  target = 4,
  property = 5,
  equal = 6,
  comma = 7,
};

struct Token {
  Token() = default;
  Token(const std::string& text, TokenType type) : text(text), type(type) {}

  bool operator==(const Token& other) const { return text == other.text && type == other.type; }

  std::string text;
  TokenType type = TokenType::unknown;
};

std::string toLower(const std::string& text);
// Strips blanks and tabs at both ends; a text of nothing else gives "".
std::string trim(const std::string& text);
bool stringsIEqual(const std::string& a, const std::string& b);
// A decimal number a JSON writer may print bare: an optional "-", digits with at most one "."
// that has digits on both sides, no leading zero ("0" alone and "-0.5" pass, "0.5" and "007" do
// not), no exponent, no "+". With allowHex, "0x" or "0X" and hexadecimal digits pass as well.
bool stringIsNumeric(const std::string& text, bool allowHex);
// "UNKNOWN", "Value", "Verb", "Option", "Target", "Property", "Equal", "Comma"; "" beyond them.
std::string tokenTypeToString(TokenType kind);
// The trimmed items between delimiters; always at least one, empty items kept.
std::vector<std::string> split(const char* text, char delimiter);

}  // namespace cli::framework
