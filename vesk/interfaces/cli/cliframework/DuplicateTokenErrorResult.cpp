/*
 * Composes the message from the repeated token's kind and text during construction and stores it
 * through setMessage, leaving the rendering to its base classes.
 */
#include "vesk/interfaces/cli/cliframework/DuplicateTokenErrorResult.h"

#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"

namespace cli::framework {

DuplicateTokenErrorResult::DuplicateTokenErrorResult(const Token& token) {
  CLI_TRACE_SCOPE();
  setMessage(formatString("Duplicate token found. The %s '%s' was found more than once.",
                          tokenTypeToString(token.type).c_str(), token.text.c_str()));
}

}  // namespace cli::framework
