#pragma once

// One command under consideration during a run: the framework's own copy of a feature's
// CommandSpec, with the feature that offers it.

#include <vector>

#include "vesk/interfaces/cli/cliframework/CommandSpec.h"

namespace cli::framework {

class FeatureBase;

struct CommandCandidate {
  CommandSpec spec;
  // Not owned: features live for the whole process.
  FeatureBase* feature = nullptr;
};

using CommandCandidateList = std::vector<CommandCandidate>;

}  // namespace cli::framework
