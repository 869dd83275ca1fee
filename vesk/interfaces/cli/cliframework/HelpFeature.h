#pragma once

// The built-in feature behind the verb help: lists the commands that accept -help, narrowed by
// Name and verb, or gives the detailed help of one command.

#include <memory>
#include <string>
#include <vector>

#include "vesk/interfaces/cli/cliframework/CommandSpec.h"
#include "vesk/interfaces/cli/cliframework/FeatureBase.h"
#include "vesk/interfaces/cli/cliframework/ParsedCommand.h"
#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace cli::framework {

class Framework;

class HelpFeature : public FeatureBase {
 public:
  // Lists the commands of the process-wide framework.
  HelpFeature();
  // Gives the detailed help of spec unless the verb that reaches run is help.
  explicit HelpFeature(const CommandSpec& spec);
  // The same over a registry of the caller's (the framework passes itself).
  explicit HelpFeature(Framework& registry);
  HelpFeature(Framework& registry, const CommandSpec& spec);

  // Never null. The spec argument is not read: this instance's own spec serves.
  std::unique_ptr<ResultBase> run(const CommandSpec& spec, const ParsedCommand& parsed) override;
  void getPaths(std::vector<CommandSpec>& paths) override;

  // Whether the name holds the filter, both lower-cased; an empty filter matches every name.
  static bool matchCommandName(const std::string& filter, const std::string& commandName);

  const std::string& getName() const { return name; }

 private:
  std::string name;
  CommandSpec spec;
  Framework* registry;
};

}  // namespace cli::framework
