#pragma once

// The answer to a command line that cannot be understood: code 201, a message, and the commands
// the user may have meant, which only the text forms list.

#include <string>
#include <vector>

#include "vesk/interfaces/cli/cliframework/CommandSpec.h"
#include "vesk/interfaces/cli/cliframework/ErrorResult.h"

namespace cli::framework {

class SyntaxErrorResult : public ErrorResult {
 public:
  SyntaxErrorResult();
  explicit SyntaxErrorResult(const std::string& message);

  void setPotentialCommands(const std::vector<CommandSpec>& commands);
  std::vector<CommandSpec> getPotentialCommands() const;

  // The error text, then "\nDid you mean: \n" and one usage line per candidate, each ending in a
  // line break. The esxcli form and the text table use it; XML, JSON and CSV do not.
  std::string outputText() const override;
  // The message escaped as one line; the list keeps its layout, the tool's own.
  std::string printedText() const override;

 protected:
  using ErrorResult::setMessage;

 private:
  // "" without candidates.
  std::string candidatesText() const;

  std::vector<CommandSpec> potentialCommands;
};

}  // namespace cli::framework
