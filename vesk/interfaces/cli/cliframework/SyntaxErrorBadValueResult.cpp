/*
 * Fills in the message for a rejected setting; code and rendering come from the base.
 */
#include "vesk/interfaces/cli/cliframework/SyntaxErrorBadValueResult.h"

#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"

namespace cli::framework {

SyntaxErrorBadValueResult::SyntaxErrorBadValueResult(TokenType kind, const std::string& name,
                                                     const std::string& value) {
  CLI_TRACE_SCOPE();
  // The template wants value, kind, name, which differs from the parameter order.
  setMessage(formatString(messageTemplate, value.c_str(), toLower(tokenTypeToString(kind)).c_str(), name.c_str()));
}

}  // namespace cli::framework
