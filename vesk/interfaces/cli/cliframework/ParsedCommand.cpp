/*
 * Reads the parser's record by name. The public lookups differ only in the map they hand to
 * getValue, and getTargetValues splits what it finds.
 */
#include "vesk/interfaces/cli/cliframework/ParsedCommand.h"

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"

namespace cli::framework {

std::string ParsedCommand::getValue(const PartValues& values, const std::string& name, bool* present) {
  const auto entry = values.find(name);
  const bool found = entry != values.end();
  // Written on both outcomes, and the only way to tell a missing name from one recorded with an
  // empty value.
  if (present != nullptr) *present = found;
  return found ? entry->second : std::string();
}

std::string ParsedCommand::getOptionValue(const std::string& name, bool* present) const {
  CLI_TRACE_SCOPE();
  return getValue(options, name, present);
}

std::string ParsedCommand::getTargetValue(const std::string& name, bool* present) const {
  CLI_TRACE_SCOPE();
  return getValue(targets, name, present);
}

std::string ParsedCommand::getPropertyValue(const std::string& name, bool* present) const {
  CLI_TRACE_SCOPE();
  return getValue(properties, name, present);
}

std::vector<std::string> ParsedCommand::getTargetValues(const std::string& name, bool* present) const {
  CLI_TRACE_SCOPE();
  const std::string value = getValue(targets, name, present);
  // Returning here yields no items at all rather than a list built from an empty text.
  if (value.empty()) return {};
  return split(value.c_str(), ',');
}

}  // namespace cli::framework
