/*
 * Fills in the message for a value given where none is accepted.
 */
#include "vesk/interfaces/cli/cliframework/SyntaxErrorUnexpectedValueResult.h"

#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"

namespace cli::framework {

SyntaxErrorUnexpectedValueResult::SyntaxErrorUnexpectedValueResult(TokenType kind, const std::string& name) {
  CLI_TRACE_SCOPE();
  // The kind opens the sentence, so it is not lowered.
  setMessage(formatString(messageTemplate, tokenTypeToString(kind).c_str(), name.c_str()));
}

}  // namespace cli::framework
