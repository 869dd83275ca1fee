#pragma once

// The request properties that the log dumps and the log parsing share.

#include "CLI/KorvoSSDFeature.h"
#include "vesk/core/Attribute.h"

namespace cli::korvossd {

// Error 8 naming the property when the value is neither "true" nor "false" (case ignored).
Result checkTrueOrFalse(const std::string& value, const vesk::core::Attribute& definition);

// The command's property of the definition's name as typed, "true" when it is absent; a value
// that checkTrueOrFalse refuses is its error, and nothing is added.
Result addTrueOrFalse(XmlObject& request, const ParsedCommand& command, const vesk::core::Attribute& definition);

// "-dataarea" given: DataArea with the option's value as typed; the library checks it.
void addDataArea(XmlObject& request, const ParsedCommand& command);

}  // namespace cli::korvossd
