#pragma once

// "<Kind> '<name>' does not accept a value." with the kind as tokenTypeToString spells it.

#include <string>

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorResult.h"

namespace cli::framework {

class SyntaxErrorUnexpectedValueResult : public SyntaxErrorResult {
 public:
  static constexpr const char* messageTemplate = "%s '%s' does not accept a value.";

  SyntaxErrorUnexpectedValueResult(TokenType kind, const std::string& name);
};

}  // namespace cli::framework
