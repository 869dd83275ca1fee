#pragma once

// The command properties that destructive commands pass on to the library as the administrator
// typed them: the library, which knows the drive, refuses what does not fit in its reply.

#include <vector>

#include "vesk/core/Attribute.h"
#include "vesk/core/XmlObject.h"
#include "vesk/interfaces/cli/cliframework/ParsedCommand.h"

namespace cli::korvossd {

// Adds to the request each definition that the command gives as a property, in the order of the
// list, with its value as typed; a property not given adds nothing.
void addGivenProperties(vesk::core::xml::XmlObject& request, const framework::ParsedCommand& command,
                        const std::vector<vesk::core::Attribute>& definitions);

}  // namespace cli::korvossd
