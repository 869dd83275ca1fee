/*
 * Compares, classifies and cuts command-line words. The number check settles hexadecimal forms and
 * leading zeros itself and leaves sign, digits and point to a small scanner. Splitting passes each
 * item through trim, so callers get items without outer blanks.
 */
#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"

#include <cstring>

#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"

namespace cli::framework {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool allHexDigits(const std::string& text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (!isHexDigit(text[i])) return false;
  }
  return true;
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?
bool isPlainDecimal(const std::string& text) {
  std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
  const std::size_t integerStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  const std::size_t integerDigits = i - integerStart;
  if (integerDigits == 0) return false;
  // A single 0 passes, so "-0.5" goes on to its fraction, while "-007" has three integer digits
  // and stops here.
  if (integerDigits > 1 && text[integerStart] == '0') return false;
  if (i == text.size()) return true;
  if (text[i] != '.') return false;
  const std::size_t fractionStart = ++i;
  while (i < text.size() && isDigit(text[i])) ++i;
  // The first test refuses "1.", which has no fraction digit; the second refuses "1.5x", where the
  // scan stops before the end.
  return i > fractionStart && i == text.size();
}

}  // namespace

std::string toLower(const std::string& text) {
  std::string lowered = text;
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

std::string trim(const std::string& text) {
  const char* const blanks = " \t";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool stringsIEqual(const std::string& a, const std::string& b) {
  CLI_TRACE_SCOPE();
  return vesk::core::equals(a, b, true);
}

bool stringIsNumeric(const std::string& text, bool allowHex) {
  CLI_TRACE_SCOPE();
  if (text.empty()) return false;
  // Three characters are the minimum, so a bare "0x" falls through to the leading-zero test and
  // fails there.
  if (allowHex && text.size() >= 3 && text[0] == '0') {
    return (text[1] == 'x' || text[1] == 'X') && allHexDigits(text, 2);
  }
  // "0.5" fails here, before the scanner that would take it; "-0.5" starts with its sign and gets
  // past.
  if (text.size() >= 2 && text[0] == '0') return false;
  return isPlainDecimal(text);
}

std::string tokenTypeToString(TokenType kind) {
  static const char* const names[] = {"UNKNOWN", "Value", "Verb", "Option", "Target", "Property", "Equal", "Comma"};
  const auto index = static_cast<std::uint32_t>(kind);
  return index < sizeof(names) / sizeof(names[0]) ? names[index] : "";
}

std::vector<std::string> split(const char* text, char delimiter) {
  std::vector<std::string> items;
  const char* start = text != nullptr ? text : "";
  for (;;) {
    const char* end = std::strchr(start, delimiter);
    // strchr finds the terminating null when asked for '\0', so without the second test start
    // would move beyond the text.
    if (end == nullptr || delimiter == '\0') {
      items.push_back(trim(start));
      return items;
    }
    items.push_back(trim(std::string(start, end)));
    start = end + 1;
  }
}

}  // namespace cli::framework
