#pragma once

// Command properties that several handlers pass on to their request, and their checks. What the
// handlers leave unchecked goes as the administrator typed it: the library, which knows the drive,
// refuses what does not fit in its reply.

#include <vector>

#include "CLI/KorvoSSDFeature.h"
#include "vesk/core/Attribute.h"

namespace cli::korvossd {

// Error 8 naming the property when the value is neither "true" nor "false" (case ignored).
Result checkTrueOrFalse(const std::string& value, const vesk::core::Attribute& definition);

// The command's property of the definition's name as typed; when it is absent, the fallback if
// there is one. A value that checkTrueOrFalse refuses is its error, and nothing is added.
Result addTrueOrFalse(XmlObject& request, const ParsedCommand& command, const vesk::core::Attribute& definition,
                      const char* fallback);

// Adds each definition that the command gives as a property, in the order of the list, with its
// value as typed; a property not given adds nothing.
void addGivenProperties(XmlObject& request, const ParsedCommand& command,
                        const std::vector<vesk::core::Attribute>& definitions);

// "-dataarea" given: DataArea with the option's value as typed; the library checks it.
void addDataArea(XmlObject& request, const ParsedCommand& command);

}  // namespace cli::korvossd
