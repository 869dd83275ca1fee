#pragma once

// "No Input.": the command line gave no words to parse.

#include <string>

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorResult.h"

namespace cli::framework {

class NoInputErrorResult : public SyntaxErrorResult {
 public:
  NoInputErrorResult();
};

}  // namespace cli::framework
