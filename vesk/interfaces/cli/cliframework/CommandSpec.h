#pragma once

// One command a feature offers: its identifier, name, verb, options, targets, properties and
// description, and the parts those lists are made of.

#include <cstdint>
#include <string>
#include <vector>

namespace cli::framework {

// One option, target or property of a command. Option and target names carry their leading "-".
struct CommandPart {
  CommandPart() = default;
  CommandPart(const std::string& name, bool required, const std::string& valueRule, bool valueRequired,
              const std::string& description, const std::string& shortForm = std::string(), bool noValue = false)
      : name(name),
        required(required),
        valueRule(valueRule),
        valueRequired(valueRequired),
        description(description),
        shortForm(shortForm),
        noValue(noValue) {}

  std::string name;
  bool required = false;
  // Names the accepted value in help; empty when the part takes no value.
  std::string valueRule;
  bool valueRequired = false;
  std::string description;
  // Options only: the abbreviated word, such as "-a".
  std::string shortForm;
  // A value given with the part is refused.
  bool noValue = false;
  // Set by the parser on a candidate's part that the command line named.
  bool found = false;
};

using CommandPartList = std::vector<CommandPart>;

class CommandSpec {
 public:
  CommandSpec();
  CommandSpec(std::uint32_t id, const std::string& name, const std::string& verb, const std::string& description);

  // Each add keeps the first part of a name (exact comparison) and drops a later one unchanged;
  // the returned reference is to the stored part and lasts until the list grows again.
  CommandPart& addOption(const CommandPart& part);
  CommandPart& addTarget(const CommandPart& part);
  CommandPart& addProperty(const CommandPart& part);
  CommandPart& addOption(const std::string& name, bool required, const std::string& valueRule, bool valueRequired,
                         const std::string& description, const std::string& shortForm);
  CommandPart& addTarget(const std::string& name, bool required, const std::string& valueRule, bool valueRequired,
                         const std::string& description);
  CommandPart& addProperty(const std::string& name, bool required, const std::string& valueRule,
                           bool valueRequired, const std::string& description);

  static CommandPart& addPart(CommandPartList& list, const CommandPart& part);
  // The parts in usage form, each followed by one blank: "[-all|-a] ", "-system ", "[Name = (name)] ".
  static std::string listToString(const CommandPartList& parts, bool asProperties);

  // The one-line usage: verb, options, targets, properties.
  std::string asStr() const;

  std::uint32_t id = 0;
  std::string name;
  std::string verb;
  CommandPartList options;
  CommandPartList targets;
  CommandPartList properties;
  std::string description;
};

}  // namespace cli::framework
