/*
 * Extends an error result with a list of suggested commands, which is appended to the text forms
 * after the error itself. Suggestions are set after construction, and without them the output is
 * just that of the base.
 */
#include "vesk/interfaces/cli/cliframework/SyntaxErrorResult.h"

#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"

namespace cli::framework {

SyntaxErrorResult::SyntaxErrorResult() : ErrorResult(ErrorCode::syntaxError, "", "") { CLI_TRACE_SCOPE(); }

SyntaxErrorResult::SyntaxErrorResult(const std::string& message) : ErrorResult(ErrorCode::syntaxError, message, "") {}

void SyntaxErrorResult::setPotentialCommands(const std::vector<CommandSpec>& commands) {
  potentialCommands = commands;
}

std::vector<CommandSpec> SyntaxErrorResult::getPotentialCommands() const { return potentialCommands; }

std::string SyntaxErrorResult::outputText() const {
  CLI_TRACE_SCOPE();
  return ErrorResult::outputText() + candidatesText();
}

std::string SyntaxErrorResult::printedText() const {
  // The two parts are escaped apart: the base treats the message by its own rule, while the line
  // breaks between candidates must survive.
  return ErrorResult::printedText() + escapeText(candidatesText(), TextLayout::own);
}

std::string SyntaxErrorResult::candidatesText() const {
  if (potentialCommands.empty()) return std::string();
  std::string text = "\nDid you mean: \n";
  for (const CommandSpec& command : potentialCommands) text += command.asStr() + "\n";
  return text;
}

}  // namespace cli::framework
