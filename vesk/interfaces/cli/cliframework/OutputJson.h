#pragma once

// JSON text for every result writer: string escaping and the bare-or-quoted form of a value.

#include <string>

namespace cli::framework {

// Backslash escapes for the named control characters, "/", the double quote and the backslash;
// other bytes below 0x20 as \u00XX; each byte sequence that is not well-formed UTF-8 as U+FFFD,
// so the document is UTF-8 whatever the text holds; everything else unchanged.
std::string escapeJson(const std::string& text);

// A property value as JSON: a decimal number bare, true and false (in any case) as the
// lower-case words, anything else escaped between double quotes.
std::string jsonValue(const std::string& text);

}  // namespace cli::framework
