/*
 * Builds an error result that keeps the command identifier and the feature name beside a message
 * composed of both.
 */
#include "vesk/interfaces/cli/cliframework/NotImplementedErrorResult.h"

#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"

namespace cli::framework {

NotImplementedErrorResult::NotImplementedErrorResult(std::uint32_t commandSpecId, const std::string& featureName)
    : ErrorResult(ErrorCode::notSupported, "", ""), commandSpecId(commandSpecId), featureName(featureName) {
  CLI_TRACE_SCOPE();
  // The base class starts with an empty message that is replaced here; the cast gives %d the int
  // it expects.
  setMessage(formatString("CommandSpecId %d of Feature %s is not supported in the current context.",
                          static_cast<int>(commandSpecId), featureName.c_str()));
}

std::uint32_t NotImplementedErrorResult::getCommandSpecId() const {
  CLI_TRACE_SCOPE();
  return commandSpecId;
}

std::string NotImplementedErrorResult::getFeatureName() const {
  CLI_TRACE_SCOPE();
  return featureName;
}

}  // namespace cli::framework
