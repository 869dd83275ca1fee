#pragma once

// "Duplicate token found. The <Kind> '<text>' was found more than once."

#include <string>

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorResult.h"

namespace cli::framework {

class DuplicateTokenErrorResult : public SyntaxErrorResult {
 public:
  explicit DuplicateTokenErrorResult(const Token& token);
};

}  // namespace cli::framework
