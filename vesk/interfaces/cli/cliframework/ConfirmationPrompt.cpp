#include "vesk/interfaces/cli/cliframework/ConfirmationPrompt.h"

#include <limits>

#include "vesk/interfaces/cli/cliframework/SimpleResult.h"

namespace cli::framework {

ConfirmationPrompt::ConfirmationPrompt(const std::string& message, const std::string& question, bool flag)
    : message(message), question(question), flag(flag) {}

std::unique_ptr<ResultBase> ConfirmationPrompt::ask(std::istream& answers, std::ostream& prompts) const {
  auto answer = std::istream::traits_type::eof();
  do {
    prompts << message << "\n" << question << " (Y|N): " << std::flush;
    answer = answers.get();
  } while (answer == '\n');
  answers.clear();
  // At the end of input nothing more will come: waiting for the rest of a line would only block
  // on a terminal.
  if (answer != std::istream::traits_type::eof()) answers.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  if (answer == 'y' || answer == 'Y') return nullptr;
  return std::make_unique<SimpleResult>("Cancelled");
}

}  // namespace cli::framework
