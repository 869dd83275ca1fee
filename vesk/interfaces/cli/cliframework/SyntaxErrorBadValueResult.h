#pragma once

// "'<value>' is not a valid setting for the <kind> '<name>'." with the kind in lower case.

#include <string>

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorResult.h"

namespace cli::framework {

class SyntaxErrorBadValueResult : public SyntaxErrorResult {
 public:
  static constexpr const char* messageTemplate = "'%s' is not a valid setting for the %s '%s'.";

  SyntaxErrorBadValueResult(TokenType kind, const std::string& name, const std::string& value);
};

}  // namespace cli::framework
