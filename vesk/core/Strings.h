#pragma once

// The kit's text utilities: comparison, search and replacement, number and boolean texts,
// splitting, joining and clean-up, and the hexadecimal texts of bytes. Case is folded for ASCII
// letters only; every other byte compares as itself.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <boost/regex.hpp>

#include "vesk/core/KitStatus.h"
#include "vesk/core/Logging.h"
#include "vesk/core/Memory.h"
#include "vesk/core/Payload.h"
#include "vesk/core/Status.h"

namespace vesk::core {

namespace detail {
inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline wchar_t wideLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }
inline wchar_t wideUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

template <class Text>
Text lowered(Text text) {
  for (auto& c : text) {
    if constexpr (sizeof(c) == 1) {
      c = asciiLower(c);
    } else {
      c = wideLower(c);
    }
  }
  return text;
}

template <class Text>
bool equalsText(const Text& a, const Text& b, bool ignoreCase) {
  if (a.size() != b.size()) return false;
  if (!ignoreCase) return a == b;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if constexpr (sizeof(a[i]) == 1) {
      if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
    } else {
      if (wideUpper(a[i]) != wideUpper(b[i])) return false;
    }
  }
  return true;
}

// Needles count up to their first zero character.
template <class Text>
Text untilZero(const Text& text) {
  const auto zero = text.find(typename Text::value_type{});
  return zero == Text::npos ? text : text.substr(0, zero);
}
}  // namespace detail

inline bool equals(const std::string& a, const std::string& b, bool ignoreCase) {
  return detail::equalsText(a, b, ignoreCase);
}

inline bool equals(const std::wstring& a, const std::wstring& b, bool ignoreCase) {
  return detail::equalsText(a, b, ignoreCase);
}

inline bool contains(std::string text, std::string needle, bool ignoreCase) {
  if (ignoreCase) {
    text = detail::lowered(std::move(text));
    needle = detail::lowered(std::move(needle));
  }
  return text.find(detail::untilZero(needle)) != std::string::npos;
}

inline bool contains(std::wstring text, std::wstring needle, bool ignoreCase) {
  if (ignoreCase) {
    text = detail::lowered(std::move(text));
    needle = detail::lowered(std::move(needle));
  }
  return text.find(detail::untilZero(needle)) != std::wstring::npos;
}

inline bool startsWith(std::string text, std::string prefix, bool ignoreCase) {
  if (ignoreCase) {
    text = detail::lowered(std::move(text));
    prefix = detail::lowered(std::move(prefix));
  }
  // Compared as C texts: a zero byte in both ends the comparison with a match, and the end of a
  // shorter text reads as a zero byte.
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\0';
    if (c != prefix[i]) return false;
    if (c == '\0') return true;
  }
  return true;
}

inline bool endsWith(std::string text, std::string suffix, bool ignoreCase) {
  if (suffix.size() > text.size()) return false;
  if (ignoreCase) {
    text = detail::lowered(std::move(text));
    suffix = detail::lowered(std::move(suffix));
  }
  return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Replaces every occurrence of from, searching on right after each inserted replacement.
inline void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;  // nothing to look for
  std::size_t position = text.find(detail::untilZero(from));
  while (position != std::string::npos) {
    text.replace(position, from.size(), to);
    position = text.find(from, position + to.size());
  }
}

// The text between the first start marker and the first end marker after it; both searches
// begin at the start of the text, so an end marker before the start marker gives "".
inline std::string substringBetween(const std::string& text, const std::string& startMarker,
                                    const std::string& endMarker) {
  const std::size_t start = text.find(startMarker);
  if (start == std::string::npos) return std::string();
  const std::size_t begin = start + startMarker.size();
  const std::size_t end = text.find(endMarker);
  if (end == std::string::npos || end <= begin) return std::string();
  return text.substr(begin, end - begin);
}

inline bool regexMatch(const std::string& text, const std::string& pattern) {
  try {
    return boost::regex_match(text, boost::regex(pattern));
  } catch (const std::runtime_error&) {  // boost::regex_error and the engine's complexity limits
    return false;
  }
}

inline std::string regexSearch(const std::string& text, const std::string& pattern) {
  try {
    const boost::regex expression(pattern, boost::regex::perl | boost::regex::no_except);
    if (expression.status() != 0) return std::string();
    boost::smatch match;
    if (!boost::regex_search(text, match, expression)) return std::string();
    return match.str(0);
  } catch (const std::runtime_error&) {
    return std::string();
  }
}

// ---------------------------------------------------------------------------------------------
// Number and boolean texts
//
// Numbers are read as a text stream reads them: leading white space, an optional sign, in base 16
// an optional "0x", then digits up to the first other character. No digit gives 0; a value too
// large for the result type gives its largest value (a negative one a signed type's smallest),
// and a negative value read as unsigned wraps.
// ---------------------------------------------------------------------------------------------

namespace detail {

// The log's readers look for this site by its line.
constexpr std::uint32_t kHexToIntLogLine = 632;

template <class T>
constexpr bool isIntegerType = std::is_integral_v<T> && !std::is_same_v<T, bool>;

inline bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

constexpr int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline bool isStreamSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline bool hasHexPrefix(const std::string& text, std::size_t at) {
  return text.size() >= at + 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
}

struct ReadNumber {
  bool negative = false;
  bool tooLarge = false;  // more than 64 bits
  std::uint64_t magnitude = 0;
};

inline ReadNumber readNumber(const std::string& text, int base) {
  ReadNumber read;
  std::size_t i = 0;
  while (i < text.size() && isStreamSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) read.negative = text[i++] == '-';
  if (base == 16 && hasHexPrefix(text, i)) i += 2;
  const auto ubase = static_cast<std::uint64_t>(base);
  for (; i < text.size(); ++i) {
    const int digit = digitValue(text[i]);
    if (digit < 0 || digit >= base) break;
    if (read.tooLarge) continue;
    const auto udigit = static_cast<std::uint64_t>(digit);
    if (read.magnitude > (std::numeric_limits<std::uint64_t>::max() - udigit) / ubase) {
      read.tooLarge = true;
    } else {
      read.magnitude = read.magnitude * ubase + udigit;
    }
  }
  return read;
}

// The value of a read number in T: saturated when out of range, wrapped when negative and unsigned.
template <class T>
T numberValue(const ReadNumber& read) {
  using Limits = std::numeric_limits<T>;
  using Unsigned = std::make_unsigned_t<T>;
  if constexpr (std::is_unsigned_v<T>) {
    if (read.tooLarge || read.magnitude > Limits::max()) return Limits::max();
    return read.negative ? static_cast<T>(0 - read.magnitude) : static_cast<T>(read.magnitude);
  } else {
    const std::uint64_t largest = static_cast<std::uint64_t>(Limits::max()) + (read.negative ? 1 : 0);
    if (read.tooLarge || read.magnitude > largest) return read.negative ? Limits::min() : Limits::max();
    const auto bits = static_cast<Unsigned>(read.magnitude);
    return static_cast<T>(read.negative ? static_cast<Unsigned>(0 - bits) : bits);
  }
}

// Hexadecimal text is a bit pattern of T's width; a wider pattern gives all bits set, never a
// silently cut value.
template <class T>
T bitPatternValue(const ReadNumber& read) {
  using Unsigned = std::make_unsigned_t<T>;
  if (read.tooLarge || read.magnitude > std::numeric_limits<Unsigned>::max()) return static_cast<T>(~Unsigned{0});
  return static_cast<T>(static_cast<Unsigned>(read.magnitude));
}

inline std::string filledLeft(std::string text, std::int32_t width, char fill) {
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), fill);
  }
  return text;
}

}  // namespace detail

// True when every character after an optional "0x" or "0X" is a hexadecimal digit; the empty
// text and a lone prefix count as hexadecimal.
inline bool isHexString(const std::string& text) {
  const std::size_t first = detail::hasHexPrefix(text, 0) ? 2 : 0;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(),
                     [](char c) { return detail::digitValue(c) >= 0; });
}

inline bool isNumeric(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), detail::isDecimalDigit);
}

// An optional "-", then digits with at most one "."; the empty text and a lone "-" pass.
inline bool isDecimal(const std::string& text) {
  bool point = false;
  for (std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0; i < text.size(); ++i) {
    if (text[i] == '.' && !point) {
      point = true;
    } else if (!detail::isDecimalDigit(text[i])) {
      return false;
    }
  }
  return true;
}

inline bool isBoolean(const std::string& text) {
  return text == "0" || text == "1" || equals(text, "true", true) || equals(text, "false", true);
}

inline bool isTrue(std::string text) { return detail::lowered(std::move(text)) == "true"; }

inline std::string boolToString(bool value) { return value ? "True" : "False"; }

// The hexadecimal value of the text in T. Text that is not hexadecimal is logged and gives all
// bits set, which callers cannot tell from an all-ones text.
template <class T>
T hexToInt(const std::string& text) {
  static_assert(detail::isIntegerType<T>, "hexToInt reads integers");
  if (!isHexString(text)) {
    VESK_LOG_AT(Severity::error, detail::kHexToIntLogLine, "ERROR!!! String is not a valid hexadecimal number");
    return static_cast<T>(~std::make_unsigned_t<T>{0});
  }
  return detail::bitPatternValue<T>(detail::readNumber(text, 16));
}

// Decimal digits are decimal ("010" is 10); other hexadecimal text is hexadecimal ("1A" is 26,
// "0x10" is 16); anything else is read in base 10 as far as it goes ("12.5" is 12). Never fails.
template <class T = std::int64_t>
T stringToInt(const std::string& text) {
  static_assert(detail::isIntegerType<T>, "stringToInt reads integers");
  if (!isNumeric(text) && isHexString(text)) return hexToInt<T>(text);
  return detail::numberValue<T>(detail::readNumber(text, 10));
}

// Whether stringToInt reads the text's digits without saturating: they need at most 64 bits.
inline bool fitsIn64Bits(const std::string& text) {
  const bool hexadecimal = !isNumeric(text) && isHexString(text);
  return !detail::readNumber(text, hexadecimal ? 16 : 10).tooLarge;
}

// Base 16 without any validity test.
inline std::uint64_t hexTextToU64(const std::string& text) {
  return detail::numberValue<std::uint64_t>(detail::readNumber(text, 16));
}

// Base 10 with an optional fraction and exponent, read as far as it goes; a value too large
// gives the largest double of its sign.
inline double toDouble(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && detail::isStreamSpace(text[i])) ++i;
  const std::size_t start = i;
  const auto skipDigits = [&text](std::size_t at) {
    while (at < text.size() && detail::isDecimalDigit(text[at])) ++at;
    return at;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t integerEnd = skipDigits(i);
  std::size_t end = integerEnd;
  bool digits = integerEnd > i;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fractionEnd = skipDigits(end + 1);
    digits = digits || fractionEnd > end + 1;
    end = fractionEnd;
  }
  if (!digits) return 0.0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponentEnd = skipDigits(exponent);
    if (exponentEnd > exponent) end = exponentEnd;
  }
  const double value = std::strtod(text.substr(start, end - start).c_str(), nullptr);
  if (std::isinf(value)) return std::copysign(std::numeric_limits<double>::max(), value);
  return value;
}

// Decimal text, "0" filled in front of everything (the sign too) up to width: -5 at 4 is "00-5".
template <class T, std::enable_if_t<detail::isIntegerType<T>, int> = 0>
std::string toString(T value, std::int32_t width = 0) {
  using Wide = std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>;
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<Wide>(value)).ptr;
  return detail::filledLeft(std::string(digits, end), width, '0');
}

// Fixed-point text with precision digits after the point, filled in front up to width.
inline std::string toString(double value, std::int32_t width, std::int32_t precision, char fill) {
  const int length = std::snprintf(nullptr, 0, "%.*f", precision, value);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(&text[0], text.size(), "%.*f", precision, value);
  text.pop_back();
  return detail::filledLeft(std::move(text), width, fill);
}

inline std::string toString(double value, std::int32_t width, std::int32_t precision) {
  return toString(value, width, precision, '0');
}

// Upper-case hexadecimal of the value's 64-bit pattern, signed values sign-extended, no prefix.
template <class T, std::enable_if_t<detail::isIntegerType<T>, int> = 0>
std::string toHexString(T value, std::int32_t width) {
  using Wide = std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>;
  const auto pattern = static_cast<std::uint64_t>(static_cast<Wide>(value));
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, pattern, 16).ptr;
  std::transform(digits, end, digits, detail::asciiUpper);
  return detail::filledLeft(std::string(digits, end), width, '0');
}

// The separator every groupSize characters counted from the right: 1234567 becomes 1,234,567.
inline std::string insertSeparators(const std::string& text, char separator, std::int32_t groupSize) {
  std::string grouped = text;
  if (groupSize < 1) return grouped;
  for (auto position = static_cast<std::int64_t>(text.size()) - groupSize; position > 0; position -= groupSize) {
    grouped.insert(static_cast<std::size_t>(position), 1, separator);
  }
  return grouped;
}

// A byte count in MB, GB, TB or PB (1000- or 1024-based): "1.50 TB", or "1 TB" as a whole number.
inline std::string formatSize(std::uint64_t bytes, bool decimalUnits, bool wholeNumber) {
  const double base = decimalUnits ? 1000.0 : 1024.0;
  double x = static_cast<double>(bytes) / base / base;
  const char* unit = "MB";
  for (const char* larger : {"GB", "TB", "PB"}) {
    if (x < base) break;
    x /= base;
    unit = larger;
  }
  const std::string number = wholeNumber ? toString(static_cast<std::int64_t>(x)) : toString(x, 0, 2);
  return number + " " + unit;
}

// ---------------------------------------------------------------------------------------------
// Splitting, joining and clean-up
// ---------------------------------------------------------------------------------------------

namespace detail {
template <class Text>
std::vector<Text> splitText(const Text& text, const Text& delimiters) {
  const Text cutters = untilZero(delimiters);
  std::vector<Text> pieces;
  typename Text::size_type start = 0;
  while (true) {
    const auto cut = cutters.empty() ? Text::npos : text.find_first_of(cutters, start);
    pieces.push_back(text.substr(start, cut == Text::npos ? Text::npos : cut - start));
    if (cut == Text::npos) return pieces;
    start = cut + 1;
  }
}
}  // namespace detail

// Every delimiter character ends a piece; empty pieces stay, so there is always one piece more
// than there are delimiters in the text.
inline std::vector<std::string> splitString(const std::string& text, const std::string& delimiters) {
  return detail::splitText(text, delimiters);
}

inline std::vector<std::wstring> splitString(const std::wstring& text, const std::wstring& delimiters) {
  return detail::splitText(text, delimiters);
}

inline std::string join(const std::vector<std::string>& items, const std::string& separator) {
  std::string joined;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) joined += separator;
    joined += items[i];
  }
  return joined;
}

// Printable are the bytes 32 to 126.
inline bool isNonPrintable(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte > 126;
}

// Drops the non-printable characters wherever they stand, then the blanks at both ends.
inline std::string trimNonPrintable(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(), isNonPrintable), text.end());
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

inline std::string removeDigits(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }), text.end());
  return text;
}

inline void reverseString(std::string& text) { std::reverse(text.begin(), text.end()); }

// Each byte becomes the wide code of its value as a signed 8-bit number; narrow keeps the low
// 8 bits, so narrow(widen(text)) is text.
inline std::wstring widen(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  std::transform(text.begin(), text.end(), wide.begin(),
                 [](char c) { return static_cast<wchar_t>(static_cast<signed char>(c)); });
  return wide;
}

inline std::string narrow(const std::wstring& text) {
  std::string narrowed(text.size(), '\0');
  std::transform(text.begin(), text.end(), narrowed.begin(),
                 [](wchar_t c) { return static_cast<char>(static_cast<unsigned char>(c & 0xFF)); });
  return narrowed;
}

// Dotted versions compared part by part as numbers (stringToInt); a missing part counts as 0, and
// an empty text is never less or equal.
inline bool isVersionLessOrEqual(const std::string& first, const std::string& second) {
  if (first.empty() || second.empty()) return false;
  std::vector<std::string> firstParts = splitString(first, ".");
  std::vector<std::string> secondParts = splitString(second, ".");
  const std::size_t parts = std::max(firstParts.size(), secondParts.size());
  firstParts.resize(parts, "0");
  secondParts.resize(parts, "0");
  for (std::size_t i = 0; i < parts; ++i) {
    const auto a = stringToInt<std::uint16_t>(firstParts[i]);
    const auto b = stringToInt<std::uint16_t>(secondParts[i]);
    if (a != b) return a < b;
  }
  return true;
}

// The declaration line, then the elements without indentation or line breaks; a failing writer
// leaves whatever it had written.
inline std::string ptreeToXmlString(const boost::property_tree::ptree& tree) {
  std::ostringstream stream;
  try {
    boost::property_tree::write_xml(stream, tree,
                                    boost::property_tree::xml_writer_make_settings<std::string>(' ', 0, "utf-8"));
  } catch (const std::exception&) {
  }
  return stream.str();
}

// ---------------------------------------------------------------------------------------------
// Byte buffers and hexadecimal text
// ---------------------------------------------------------------------------------------------

namespace detail {
inline void appendHexByte(std::string& text, std::uint8_t byte) {
  static constexpr char digits[] = "0123456789ABCDEF";
  text += digits[byte >> 4];
  text += digits[byte & 0x0F];
}

// Each byte's value as the first or second digit of a pair: the digit's bits in place, or 0x100
// for a byte that is no hexadecimal digit.
template <int Shift>
constexpr std::array<std::uint16_t, 256> hexDigitTable() {
  std::array<std::uint16_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const int value = digitValue(static_cast<char>(c));
    table[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(value < 0 ? 0x100 : value << Shift);
  }
  return table;
}
inline constexpr std::array<std::uint16_t, 256> hexHighDigits = hexDigitTable<4>();
inline constexpr std::array<std::uint16_t, 256> hexLowDigits = hexDigitTable<0>();

inline std::uint16_t hexPairValue(const char* pair) {
  return hexHighDigits[static_cast<unsigned char>(pair[0])] | hexLowDigits[static_cast<unsigned char>(pair[1])];
}
}  // namespace detail

// Decodes the text's pairs of hexadecimal digits (size / 2 of them; an odd last digit is not
// read) into as many bytes, in one pass of two table look-ups per byte. False when some pair is
// not two digits; its byte is then undefined.
inline bool decodeHexPairs(std::string_view text, std::uint8_t* bytes) {
  const std::size_t count = text.size() / 2;
  const char* pair = text.data();
  std::uint16_t seen = 0;  // 0x100 once a pair held another byte
  for (std::size_t k = 0; k < count; ++k, pair += 2) {
    const std::uint16_t value = detail::hexPairValue(pair);
    seen |= value;
    bytes[k] = static_cast<std::uint8_t>(value);
  }
  return seen < 0x100;
}

// Two upper-case digits per byte, high half first, no separators.
inline std::string bytesToHex(const std::uint8_t* data, std::uint32_t size) {
  std::string text;
  if (data == nullptr) return text;
  text.reserve(2 * std::size_t{size});
  for (std::uint32_t i = 0; i < size; ++i) detail::appendHexByte(text, data[i]);
  return text;
}

inline std::string bytesToHex(const Payload& payload) { return bytesToHex(payload.getData(), payload.getSize()); }

// "0x" and the digits, the last byte first when reverseOrder is set; more than 8 zero bytes give "0x0".
inline std::string bytesToHexValue(const std::uint8_t* data, std::uint32_t size, bool reverseOrder) {
  if (data == nullptr) return "0x";
  if (size > 8 && std::all_of(data, data + size, [](std::uint8_t byte) { return byte == 0; })) return "0x0";
  if (!reverseOrder) return "0x" + bytesToHex(data, size);
  const std::vector<std::uint8_t> reversed(std::make_reverse_iterator(data + size), std::make_reverse_iterator(data));
  return "0x" + bytesToHex(reversed.data(), size);
}

inline std::string bytesToHexValue(const Payload& payload, bool reverseOrder) {
  return bytesToHexValue(payload.getData(), payload.getSize(), reverseOrder);
}

// Lines of "offset: " and bytesPerLine byte pairs (an extra blank after every eighth), a blank,
// and the bytes as characters ("." for blanks and invisible ones); no line feed after the last.
// Zero bytes per line give the empty text.
inline std::string hexDump(const std::uint8_t* data, std::uint32_t size, std::uint32_t bytesPerLine) {
  std::string dump;
  if (data == nullptr || bytesPerLine == 0) return dump;
  for (std::uint64_t offset = 0; offset < size; offset += bytesPerLine) {
    const std::uint64_t end = offset + bytesPerLine;
    const std::uint64_t last = std::min<std::uint64_t>(end, size);
    std::string hex = toHexString(static_cast<std::uint32_t>(offset), 4) + ": ";
    std::string characters;
    for (std::uint64_t position = offset; position < last; ++position) {
      const std::uint8_t byte = data[position];
      detail::appendHexByte(hex, byte);
      hex += ' ';
      characters += (byte >= 33 && byte <= 126) ? static_cast<char>(byte) : '.';
      if ((position - offset + 1) % 8 == 0 && position + 1 < last) hex += ' ';
    }
    if (size > end) characters += '\n';
    dump += hex;
    dump += ' ';
    dump += characters;
  }
  return dump;
}

inline std::string hexDump(const Payload& payload, std::uint32_t bytesPerLine) {
  return hexDump(payload.getData(), payload.getSize(), bytesPerLine);
}

namespace detail {
// Every pair of the text as its byte; a pair that is not two digits as hexToInt reads it ("0x" as
// 0, anything else as 0xFF, logged).
inline void decodeHexBytes(const std::string& text, std::uint8_t* bytes) {
  if (decodeHexPairs(text, bytes)) return;
  for (std::size_t k = 0; 2 * k + 1 < text.size(); ++k) {
    if (hexPairValue(&text[2 * k]) >= 0x100) bytes[k] = hexToInt<std::uint8_t>(text.substr(2 * k, 2));
  }
}
}  // namespace detail

// The bytes spelt by pairs of digits, after every separator is removed; an odd count of digits
// gives an empty Payload, and a pair that is not hexadecimal the byte 0xFF (logged).
inline Payload hexToPayload(std::string text, const std::string& separator) {
  if (!separator.empty()) replaceAll(text, separator, "");
  const std::size_t count = text.size() / 2;
  if (text.size() % 2 != 0 || count > std::numeric_limits<std::uint32_t>::max()) return Payload();
  Payload payload(static_cast<std::uint32_t>(count));
  if (payload.getData() != nullptr) detail::decodeHexBytes(text, payload.getData());
  return payload;
}

// The value right-aligned in the destination, most significant byte first, zeros in front.
// 0 when stored; 1 when the destination is too small (or null), and then it is not touched.
inline std::int32_t hexToBuffer(std::uint8_t* destination, std::uint64_t destinationSize, std::string text) {
  if (text.compare(0, 2, "0x") == 0) text.erase(0, 2);
  if (text.size() % 2 != 0) text.insert(0, 1, '0');
  const std::uint64_t count = text.size() / 2;
  if (destination == nullptr) destinationSize = 0;
  if (destinationSize < count) return 1;
  memZero(destination, destinationSize);
  detail::decodeHexBytes(text, destination + (destinationSize - count));
  return 0;
}

// Copies the text and a zero byte into the buffer. The size ends as the size needed; a buffer
// too small (checked first) or null gets nothing.
inline Status copyToBuffer(const std::string& text, char* buffer, std::uint64_t& size) {
  const std::uint64_t needed = std::uint64_t{text.size()} + 1;
  const std::uint64_t given = size;
  size = needed;
  if (given < needed) return KitStatus::providedBufferIsNotLargeEnough();
  if (buffer == nullptr) return KitStatus::invalidArguments();
  memCopy(buffer, given, text.data(), text.size());
  buffer[text.size()] = '\0';
  return KitStatus::completedSuccessfully();
}

// The characters up to the first zero byte within length; a null pointer gives "".
inline std::string fromBuffer(const char* characters, std::uint64_t length) {
  if (characters == nullptr) return std::string();
  return std::string(characters, std::find(characters, characters + length, '\0'));
}

}  // namespace vesk::core
