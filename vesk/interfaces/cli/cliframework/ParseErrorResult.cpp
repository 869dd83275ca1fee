/*
 * Sets the message of a parse error, with the text passed as a format argument, so a "%" in it is
 * printed literally.
 */
#include "vesk/interfaces/cli/cliframework/ParseErrorResult.h"

#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"

namespace cli::framework {

ParseErrorResult::ParseErrorResult() {
  CLI_TRACE_SCOPE();
  setMessage("Invalid command.");
}

ParseErrorResult::ParseErrorResult(const std::string& text) {
  CLI_TRACE_SCOPE();
  setMessage(formatString("Invalid command. Error at or around '%s'.", text.c_str()));
}

}  // namespace cli::framework
