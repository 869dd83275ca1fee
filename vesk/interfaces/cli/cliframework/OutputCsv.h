#pragma once

// CSV fields for every result writer (RFC 4180). CSV is read on terminals as often as by
// programs, so its fields carry no control characters either.

#include <string>

#include "vesk/interfaces/cli/cliframework/OutputText.h"

namespace cli::framework {

// The text with its control characters escaped as in the text form (escapeText with the text's
// layout; a carriage return too); then a field that holds a comma, a double quote or a line feed
// goes between double quotes with its double quotes doubled.
std::string csvField(const std::string& text, TextLayout layout);

}  // namespace cli::framework
