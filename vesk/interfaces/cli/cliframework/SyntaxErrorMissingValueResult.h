#pragma once

// "A value is required for the <kind> '<name>'." with the kind in lower case.

#include <string>

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorResult.h"

namespace cli::framework {

class SyntaxErrorMissingValueResult : public SyntaxErrorResult {
 public:
  static constexpr const char* messageTemplate = "A value is required for the %s '%s'.";

  SyntaxErrorMissingValueResult(TokenType kind, const std::string& name);
};

}  // namespace cli::framework
