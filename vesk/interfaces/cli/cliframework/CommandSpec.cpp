/*
 * Assembles the description of one command and renders it as a usage line. Each add overload ends
 * in addPart, which searches the list by name before it appends, so lists filled this way hold no
 * name twice. For the usage line, asStr joins the three lists, whose parts are formatted one at a
 * time by partToString.
 */
#include "vesk/interfaces/cli/cliframework/CommandSpec.h"

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"

namespace cli::framework {

namespace {

// Brackets mark what may be left out, separately for the value and for the whole part. A required
// "-n" with the optional value rule "id" becomes "-n [(id)]"; if the part is optional too, it
// becomes "[-n [(id)]]".
std::string partToString(const CommandPart& part, bool asProperty) {
  std::string piece = part.name;
  if (!part.shortForm.empty()) piece += "|" + part.shortForm;
  if (!part.valueRule.empty()) {
    std::string value = "(" + part.valueRule + ")";
    if (!part.valueRequired) value = "[" + value + "]";
    piece += (asProperty ? " = " : " ") + value;
  }
  return part.required ? piece : "[" + piece + "]";
}

}  // namespace

CommandSpec::CommandSpec() { CLI_TRACE_SCOPE(); }

CommandSpec::CommandSpec(std::uint32_t id, const std::string& name, const std::string& verb,
                         const std::string& description)
    : id(id), name(name), verb(verb), description(description) {
  CLI_TRACE_SCOPE();
}

CommandPart& CommandSpec::addOption(const CommandPart& part) {
  CLI_TRACE_SCOPE();
  return addPart(options, part);
}

CommandPart& CommandSpec::addTarget(const CommandPart& part) {
  CLI_TRACE_SCOPE();
  return addPart(targets, part);
}

CommandPart& CommandSpec::addProperty(const CommandPart& part) {
  CLI_TRACE_SCOPE();
  return addPart(properties, part);
}

CommandPart& CommandSpec::addOption(const std::string& name, bool required, const std::string& valueRule,
                                    bool valueRequired, const std::string& description, const std::string& shortForm) {
  // noValue stays false on this path; a part that must refuse a value is passed as a CommandPart
  // or changed through the returned reference.
  return addOption(CommandPart(name, required, valueRule, valueRequired, description, shortForm));
}

CommandPart& CommandSpec::addTarget(const std::string& name, bool required, const std::string& valueRule,
                                    bool valueRequired, const std::string& description) {
  return addTarget(CommandPart(name, required, valueRule, valueRequired, description));
}

CommandPart& CommandSpec::addProperty(const std::string& name, bool required, const std::string& valueRule,
                                      bool valueRequired, const std::string& description) {
  return addProperty(CommandPart(name, required, valueRule, valueRequired, description));
}

CommandPart& CommandSpec::addPart(CommandPartList& list, const CommandPart& part) {
  CLI_TRACE_SCOPE();
  for (CommandPart& existing : list) {
    // The caller gets the earlier part, so a change made through the reference alters that one.
    if (existing.name == part.name) return existing;
  }
  list.push_back(part);
  return list.back();
}

std::string CommandSpec::listToString(const CommandPartList& parts, bool asProperties) {
  CLI_TRACE_SCOPE();
  std::string text;
  for (const CommandPart& part : parts) text += partToString(part, asProperties) + " ";
  return text;
}

std::string CommandSpec::asStr() const {
  CLI_TRACE_SCOPE();
  // trim takes off the blank that listToString leaves after the last part, or after the verb when
  // there are no parts.
  return trim(verb + " " + listToString(options, false) + listToString(targets, false) +
              listToString(properties, true));
}

}  // namespace cli::framework
