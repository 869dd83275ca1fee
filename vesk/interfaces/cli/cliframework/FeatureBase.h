#pragma once

// The base of every feature: the commands it offers, the common option checks, and running one
// matched command.

#include <memory>
#include <vector>

#include "vesk/interfaces/cli/cliframework/CommandSpec.h"
#include "vesk/interfaces/cli/cliframework/ParsedCommand.h"
#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace cli::framework {

class FeatureBase {
 public:
  FeatureBase() = default;
  virtual ~FeatureBase() = default;
  FeatureBase(const FeatureBase&) = delete;
  FeatureBase& operator=(const FeatureBase&) = delete;

  // Carries out the matched command (spec is the framework's copy, identified by its id);
  // failures come back as error results. Null means there is nothing to print.
  virtual std::unique_ptr<ResultBase> run(const CommandSpec& spec, const ParsedCommand& parsed) = 0;
  // The checks of -all, -display, -help and -output: null when they pass, otherwise the first
  // syntax error. A feature that overrides it takes over all of them.
  virtual std::unique_ptr<ResultBase> validate(const ParsedCommand& parsed);
  // Appends this feature's commands; the framework adds -output to each itself.
  virtual void getPaths(std::vector<CommandSpec>& paths) = 0;
};

}  // namespace cli::framework
