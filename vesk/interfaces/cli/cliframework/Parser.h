#pragma once

// Reads the tokens of one command line in one pass: records the verb and every option, target
// and property with its value, and narrows the candidate commands to those that fit. The grammar:
// the verb; options, each with an optional value; targets, each with an optional value; then
// properties, each with "=" and a value. Option and target values may be comma lists.

#include <memory>
#include <string>
#include <vector>

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/CommandCandidate.h"
#include "vesk/interfaces/cli/cliframework/CommandSpec.h"
#include "vesk/interfaces/cli/cliframework/ParsedCommand.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorResult.h"

namespace cli::framework {

class Parser {
 public:
  Parser();

  void initialize();
  // Parses against the candidates (not owned), which it narrows in place and whose parts the
  // line names it marks found. Null on success, otherwise the syntax error, whose suggestions are
  // the candidates still in play in reverse list order. On an error the recorded -output option
  // is set to "nvmxml" when the line asked for that, so the error prints in that form.
  std::unique_ptr<SyntaxErrorResult> parse(const std::vector<Token>& tokens, CommandCandidateList* candidates);
  // The same over the list given last; without one nothing is filtered.
  std::unique_ptr<SyntaxErrorResult> parse(const std::vector<Token>& tokens);
  ParsedCommand getParsedCommand() const;

  // The recorded values against the parts of the one remaining command: options, then targets,
  // then properties; the first missing or refused value is the error, null when all pass.
  std::unique_ptr<SyntaxErrorResult> checkPartValues(const CommandSpec& spec) const;

 private:
  // In the row order of the transition table; none marks a token that may not come next.
  enum class State {
    option,
    optionValue,
    target,
    targetValue,
    optionComma,
    targetComma,
    property,
    equals,
    propertyValue,
    none,
  };

  std::unique_ptr<SyntaxErrorResult> runStates(const std::vector<Token>& tokens, std::size_t start);
  std::unique_ptr<SyntaxErrorResult> enterState(State state, const Token& token);
  std::unique_ptr<SyntaxErrorResult> stateOption(const Token& token);
  void stateOptionValue(const Token& token);
  std::unique_ptr<SyntaxErrorResult> stateTarget(const Token& token);
  void stateTargetValue(const Token& token);
  std::unique_ptr<SyntaxErrorResult> stateProperty(const Token& token);
  void statePropertyValue(const Token& token);
  std::unique_ptr<SyntaxErrorResult> filterOnOptions();
  void recoverOutputOption(const std::vector<Token>& tokens);
  // A parse error at the token, suggesting every candidate still in play.
  std::unique_ptr<SyntaxErrorResult> errorAt(const Token& token);
  std::unique_ptr<SyntaxErrorResult> withRemoved(std::unique_ptr<SyntaxErrorResult> error) const;

  // The filters walk the candidates from the last to the first, so removedCommands, and the
  // suggestions made of it, are in reverse list order.
  void filterOnVerb(const std::string& verb);
  bool filterOn(const Token& token);
  void eraseAllRemainingCommands();

  static std::unique_ptr<SyntaxErrorResult> checkValue(const CommandPartList& parts, const PartValues& given,
                                                       TokenType kind);

  CommandCandidateList* candidates;
  ParsedCommand parsedCommand;
  std::string currentProperty;
  std::string currentOption;
  std::string currentTarget;
  std::vector<CommandSpec> removedCommands;
};

}  // namespace cli::framework
