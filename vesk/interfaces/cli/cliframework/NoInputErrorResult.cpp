/*
 * Adds the fixed message to what the syntax error base class sets up.
 */
#include "vesk/interfaces/cli/cliframework/NoInputErrorResult.h"

#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"

namespace cli::framework {

NoInputErrorResult::NoInputErrorResult() {
  CLI_TRACE_SCOPE();
  setMessage("No Input.");
}

}  // namespace cli::framework
