/*
 * Copies the properties that a command carries, out of a list of definitions, into a request
 * without judging their values.
 */
#include "CLI/KorvoSSDGivenProperties.h"

#include "vesk/interfaces/veski/interface/Job.h"

namespace cli::korvossd {

void addGivenProperties(vesk::core::xml::XmlObject& request, const framework::ParsedCommand& command,
                        const std::vector<vesk::core::Attribute>& definitions) {
  for (const vesk::core::Attribute& definition : definitions) {
    bool given = false;
    const std::string value = command.getPropertyValue(definition.getName(), &given);
    // The flag decides, not the text, so a property reported as given with an empty value is still
    // added.
    if (given) vesk::interfaces::veski::addRequestProperty(request, definition, value);
  }
}

}  // namespace cli::korvossd
