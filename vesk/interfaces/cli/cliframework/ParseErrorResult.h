#pragma once

// "Invalid command.", or with the word at which parsing failed "Invalid command. Error at or around '<text>'."

#include <string>

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorResult.h"

namespace cli::framework {

class ParseErrorResult : public SyntaxErrorResult {
 public:
  ParseErrorResult();
  explicit ParseErrorResult(const std::string& text);
};

}  // namespace cli::framework
