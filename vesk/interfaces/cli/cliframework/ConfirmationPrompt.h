#pragma once

// The yes/no question before a command that destroys data or changes firmware. The message and
// the question go to standard error, so standard output carries only the command's result.

#include <iostream>
#include <memory>
#include <string>

#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace cli::framework {

class ConfirmationPrompt {
 public:
  ConfirmationPrompt(const std::string& message, const std::string& question, bool flag);

  std::string getMessage() const { return message; }
  bool getFlag() const { return flag; }

  // Writes the message on its own line and the question with " (Y|N): ", and reads one
  // character; an empty line asks again. Null when the answer starts with y or Y; otherwise the
  // result "Cancelled" with code 0, which the caller returns as the command's result. The end
  // of input refuses at once. The rest of the answer line is discarded.
  std::unique_ptr<ResultBase> ask(std::istream& answers = std::cin, std::ostream& prompts = std::cerr) const;

 private:
  std::string message;
  std::string question;
  bool flag;  // kept as given; asking does not depend on it
};

}  // namespace cli::framework
