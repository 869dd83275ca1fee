#pragma once

// What the parser recorded from one command line: the verb and the options, targets and
// properties given, each under its name as registered, with its value ("" when none was given).

#include <map>
#include <string>
#include <vector>

namespace cli::framework {

using PartValues = std::map<std::string, std::string>;

struct ParsedCommand {
  // Each lookup compares names exactly; present, when not null, tells whether the name was there.
  std::string getOptionValue(const std::string& name, bool* present = nullptr) const;
  std::string getTargetValue(const std::string& name, bool* present = nullptr) const;
  std::string getPropertyValue(const std::string& name, bool* present = nullptr) const;
  // The target's value split at every ",", each item trimmed; empty for an empty or missing value.
  std::vector<std::string> getTargetValues(const std::string& name, bool* present = nullptr) const;

  static std::string getValue(const PartValues& values, const std::string& name, bool* present);

  std::string verb;
  PartValues options;
  PartValues targets;
  PartValues properties;
};

}  // namespace cli::framework
