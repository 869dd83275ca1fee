/*
 * Fills in the message for a missing value; the base constructor has set the code.
 */
#include "vesk/interfaces/cli/cliframework/SyntaxErrorMissingValueResult.h"

#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"

namespace cli::framework {

SyntaxErrorMissingValueResult::SyntaxErrorMissingValueResult(TokenType kind, const std::string& name) {
  CLI_TRACE_SCOPE();
  // The temporaries behind c_str() live until formatString returns.
  setMessage(formatString(messageTemplate, toLower(tokenTypeToString(kind)).c_str(), name.c_str()));
}

}  // namespace cli::framework
