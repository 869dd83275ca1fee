#pragma once

// CSV fields for every result writer (RFC 4180).

#include <string>

namespace cli::framework {

// A field that holds a comma, a double quote, a line feed or a carriage return goes between
// double quotes with its double quotes doubled; any other field is unchanged.
std::string csvField(const std::string& text);

}  // namespace cli::framework
