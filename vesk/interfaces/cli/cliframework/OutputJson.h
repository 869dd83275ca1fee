#pragma once

// JSON text for every result writer: string escaping and the bare-or-quoted form of a value.

#include <string>

namespace cli::framework {

// Backslash escapes for the named control characters, "/", the double quote and the backslash;
// other bytes below 0x20 as \u00XX; every other byte unchanged.
std::string escapeJson(const std::string& text);

// A property value as JSON: a decimal number bare, true and false (in any case) as the
// lower-case words, anything else escaped between double quotes.
std::string jsonValue(const std::string& text);

}  // namespace cli::framework
