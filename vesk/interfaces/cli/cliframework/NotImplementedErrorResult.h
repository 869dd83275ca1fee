#pragma once

// The error a feature returns for a command identifier it does not handle (code 3).

#include <cstdint>
#include <string>

#include "vesk/interfaces/cli/cliframework/ErrorResult.h"

namespace cli::framework {

class NotImplementedErrorResult : public ErrorResult {
 public:
  NotImplementedErrorResult(std::uint32_t commandSpecId, const std::string& featureName);

  std::uint32_t getCommandSpecId() const;
  std::string getFeatureName() const;

 private:
  std::uint32_t commandSpecId;
  std::string featureName;
};

}  // namespace cli::framework
