#pragma once

// The kit's text utilities: comparison, search and replacement. Case is folded for ASCII letters
// only; every other byte compares as itself.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <boost/regex.hpp>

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
  return text.compare(0, prefix.size(), prefix) == 0;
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

}  // namespace vesk::core
