#pragma once

// The kit's text utilities: comparison, search and replacement. Case is folded for ASCII letters
// only; every other byte compares as itself.

#include <algorithm>
#include <cstddef>
#include <string>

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

}  // namespace vesk::core
