/*
 * Moves single values from the parsed command into a request, keeping apart a value that was not
 * given and one that was given but empty. That difference comes from the flag each lookup fills
 * in, not from the text itself. Only the true or false helpers judge a value; the others pass on
 * whatever was typed.
 */
#include "CLI/KorvoSSDRequestProperties.h"

#include "vesk/core/Attributes.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/veski/interface/Job.h"

namespace cli::korvossd {

namespace {

constexpr char dataAreaOption[] = "-dataarea";
constexpr char trueOrFalseMessage[] = "Must specify true|false for the given property: ";

}  // namespace

Result checkTrueOrFalse(const std::string& value, const vesk::core::Attribute& definition) {
  // The whole text must match, so an empty value is refused as well.
  if (vesk::core::equals(value, framework::TRUE_VALUE, true) || vesk::core::equals(value, framework::FALSE_VALUE, true)) {
    return nullptr;
  }
  return makeErrorResult(refusal::invalidValue, trueOrFalseMessage + definition.getName());
}

Result addTrueOrFalse(XmlObject& request, const ParsedCommand& command, const vesk::core::Attribute& definition,
                      const char* fallback) {
  bool given = false;
  const std::string value = command.getPropertyValue(definition.getName(), &given);
  if (!given) {
    // The fallback is added without the check, so a caller must pass a proper value. Null leaves
    // the property out altogether.
    if (fallback != nullptr) vesk::interfaces::veski::addRequestProperty(request, definition, fallback);
    return nullptr;
  }
  if (Result error = checkTrueOrFalse(value, definition)) return error;
  // The typed spelling is kept: TRUE passes the check and is sent as TRUE.
  vesk::interfaces::veski::addRequestProperty(request, definition, value);
  return nullptr;
}

void addGivenProperties(XmlObject& request, const ParsedCommand& command,
                        const std::vector<vesk::core::Attribute>& definitions) {
  for (const vesk::core::Attribute& definition : definitions) {
    // Declared inside the loop so that each property starts as not given, whatever the one before
    // it was.
    bool given = false;
    const std::string value = command.getPropertyValue(definition.getName(), &given);
    if (given) vesk::interfaces::veski::addRequestProperty(request, definition, value);
  }
}

void addDataArea(XmlObject& request, const ParsedCommand& command) {
  bool given = false;
  const std::string value = command.getOptionValue(dataAreaOption, &given);
  if (given) vesk::interfaces::veski::addRequestProperty(request, vesk::core::attributes::DataArea(), value);
}

}  // namespace cli::korvossd
