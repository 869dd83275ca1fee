/*
 * Turns a token list into a ParsedCommand while shrinking the caller's candidate list. parse
 * resets the record, filters on the verb, and lets runStates walk the remaining tokens through a
 * transition table; targets and properties filter the candidates as they are read, options only
 * after the walk. Removed specs collect in removedCommands, which filterOn clears first, so that
 * an error can offer the commands that fitted until the failing token. checkPartValues is a
 * separate step for after parsing, comparing the recorded values with one spec.
 */
#include "vesk/interfaces/cli/cliframework/Parser.h"

#include "vesk/interfaces/cli/cliframework/DuplicateTokenErrorResult.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/NoInputErrorResult.h"
#include "vesk/interfaces/cli/cliframework/ParseErrorResult.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorBadValueResult.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorMissingValueResult.h"

namespace cli::framework {

namespace {

// Walks the list from the last candidate to the first and moves out those that keep refuses.
template <class Keep>
void removeCandidates(CommandCandidateList& list, std::vector<CommandSpec>& removed, Keep keep, bool logRemoval) {
  // The usage lines cost more than the filtering; build them only for a log that shows them.
  LogStream& log = frameworkLog();
  logRemoval = logRemoval && log.accepts(log.getLevel());
  // Counting down keeps the lower indexes valid after an erase; the log line has to come before
  // the spec is moved out.
  for (std::size_t i = list.size(); i-- > 0;) {
    if (keep(list[i])) continue;
    if (logRemoval) log.writeLine("Removing: " + list[i].spec.asStr());
    removed.push_back(std::move(list[i].spec));  // the candidate goes at once
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// A device selection such as "0, " whose items are not all there.
bool hasEmptyItem(const std::string& value) {
  if (value.empty()) return false;
  for (const std::string& item : split(value.c_str(), ',')) {
    if (item.empty()) return true;
  }
  return false;
}

}  // namespace

Parser::Parser() : candidates(nullptr) {}

// Leaves candidates alone, so parse without a list can go on using the last one. The current names
// need no reset, since the table reaches a value state only after a state that sets the name.
void Parser::initialize() {
  CLI_TRACE_SCOPE();
  parsedCommand = ParsedCommand();
  removedCommands.clear();
}

std::unique_ptr<SyntaxErrorResult> Parser::parse(const std::vector<Token>& tokens, CommandCandidateList* list) {
  CLI_TRACE_SCOPE();
  // Only the pointer is kept, so the list must outlive any later parse without a list.
  candidates = list;
  return parse(tokens);
}

std::unique_ptr<SyntaxErrorResult> Parser::parse(const std::vector<Token>& tokens) {
  CLI_TRACE_SCOPE();
  initialize();
  std::unique_ptr<SyntaxErrorResult> result;
  if (tokens.empty()) {
    result = std::make_unique<NoInputErrorResult>();
    std::vector<CommandSpec> all;
    if (candidates != nullptr) {
      for (const CommandCandidate& candidate : *candidates) all.push_back(candidate.spec);
    }
    result->setPotentialCommands(all);
  } else if (tokens[0].type != TokenType::verb) {
    result = std::make_unique<ParseErrorResult>(tokens[0].text);
  } else {
    parsedCommand.verb = tokens[0].text;
    // An unmatched verb just empties the list; it is not reported as an error at this point.
    filterOnVerb(parsedCommand.verb);
    // "help -help ..." asks for help on the rest, so that option is not recorded.
    const bool helpOnHelp = tokens.size() > 2 && tokens[0].text == VERB_HELP && tokens[1].text == HELP_OPTION.name;
    // Skipping needs a third token: "help -help" alone takes the usual path and records the
    // option.
    const std::size_t start = helpOnHelp ? 2 : 1;
    if (start < tokens.size()) result = runStates(tokens, start);
    if (result == nullptr) result = filterOnOptions();
  }
  // An error ends the walk early, so an output option further along may not have been recorded.
  if (result != nullptr) recoverOutputOption(tokens);
  return result;
}

ParsedCommand Parser::getParsedCommand() const {
  CLI_TRACE_SCOPE();
  return parsedCommand;
}

// Enters a state per token and looks up the next one in the table; start must be a valid index.
// For a target followed by 1, a comma and 2, the states are T, TV, TC, TV and the stored value
// grows from "1" to "1," to "1,2". A property word right after an option is its value (OV), but
// right after a target it begins the properties (P).
std::unique_ptr<SyntaxErrorResult> Parser::runStates(const std::vector<Token>& tokens, std::size_t start) {
  constexpr State no = State::none;
  constexpr State O = State::option;
  constexpr State OV = State::optionValue;
  constexpr State OC = State::optionComma;
  constexpr State T = State::target;
  constexpr State TV = State::targetValue;
  constexpr State TC = State::targetComma;
  constexpr State P = State::property;
  constexpr State E = State::equals;
  constexpr State PV = State::propertyValue;
  // The state that reads the next token, by the current state (row) and the next token's kind
  // (column); no means that kind may not come next.
  // clang-format off
  static constexpr State transitions[][8] = {
      //               UNKNOWN Value Verb Option Target Property Equal Comma
      /* option        */ {no, OV, no, O,  T,  OV, no, no},
      /* optionValue   */ {no, no, no, O,  T,  P,  no, OC},
      /* target        */ {no, TV, no, no, T,  P,  no, no},
      /* targetValue   */ {no, no, no, no, T,  P,  no, TC},
      /* optionComma   */ {no, OV, no, no, no, OV, no, no},
      /* targetComma   */ {no, TV, no, no, no, TV, no, no},
      /* property      */ {no, no, no, no, no, P,  E,  no},
      /* equals        */ {PV, PV, PV, PV, PV, PV, no, no},
      /* propertyValue */ {no, no, no, no, no, P,  no, no},
  };
  // clang-format on
  auto following = [](State from, TokenType kind) {
    // The numeric value of the kind picks the column, so TokenType and the table's columns must
    // keep the same order.
    const auto column = static_cast<std::size_t>(kind);
    return column < 8 ? transitions[static_cast<std::size_t>(from)][column] : State::none;
  };

  // The line goes on after the verb with an option, a target or a property.
  const TokenType first = tokens[start].type;
  if (first != TokenType::option && first != TokenType::target && first != TokenType::property) {
    return errorAt(tokens[start]);
  }
  State state = first == TokenType::option ? O : first == TokenType::target ? T : P;
  // A loop rather than states calling states, so a long line cannot exhaust the stack.
  for (std::size_t i = start;; ++i) {
    // The token itself is checked before its follower, so a duplicate or unknown name is reported
    // ahead of a misplaced token behind it.
    if (std::unique_ptr<SyntaxErrorResult> error = enterState(state, tokens[i])) return error;
    // A line may not end on "=". A property without one passes with an empty value, which
    // checkValue judges by its part.
    if (i + 1 == tokens.size()) return state == State::equals ? errorAt(tokens[i]) : nullptr;
    const State next = following(state, tokens[i + 1].type);
    if (next == no) return errorAt(tokens[i + 1]);
    // A comma continues the value list of the option or target before it.
    if (state == State::optionComma) parsedCommand.options[currentOption] += ",";
    if (state == State::targetComma) parsedCommand.targets[currentTarget] += ",";
    state = next;
  }
}

std::unique_ptr<SyntaxErrorResult> Parser::enterState(State state, const Token& token) {
  switch (state) {
    case State::option:
      return stateOption(token);
    case State::optionValue:
      stateOptionValue(token);
      return nullptr;
    case State::target:
      return stateTarget(token);
    case State::targetValue:
      stateTargetValue(token);
      return nullptr;
    case State::property:
      return stateProperty(token);
    case State::propertyValue:
      statePropertyValue(token);
      return nullptr;
    case State::optionComma:
    case State::targetComma:
      // Commas and "=" record nothing themselves; their states only leave a trace.
      TraceScope(__FILE__, "stateComma", __LINE__);
      return nullptr;
    case State::equals:
      TraceScope(__FILE__, "stateEquals", __LINE__);
      return nullptr;
    default:
      return nullptr;
  }
}

std::unique_ptr<SyntaxErrorResult> Parser::stateOption(const Token& token) {
  CLI_TRACE_SCOPE();
  currentOption = token.text;
  if (parsedCommand.options.count(token.text) != 0) return std::make_unique<DuplicateTokenErrorResult>(token);
  // Options are filtered once the whole line is read.
  parsedCommand.options[token.text] = "";
  return nullptr;
}

void Parser::stateOptionValue(const Token& token) {
  CLI_TRACE_SCOPE();
  // Appended because a comma list arrives in pieces, with runStates adding the commas between
  // them.
  parsedCommand.options[currentOption] += token.text;
}

std::unique_ptr<SyntaxErrorResult> Parser::stateTarget(const Token& token) {
  CLI_TRACE_SCOPE();
  currentTarget = token.text;
  if (parsedCommand.targets.count(token.text) != 0) return std::make_unique<DuplicateTokenErrorResult>(token);
  parsedCommand.targets[token.text] = "";
  // filterOn has just cleared the earlier removals, so the error suggests the commands that still
  // fitted before this target.
  if (!filterOn(token)) return withRemoved(std::make_unique<ParseErrorResult>(token.text));
  return nullptr;
}

void Parser::stateTargetValue(const Token& token) {
  CLI_TRACE_SCOPE();
  parsedCommand.targets[currentTarget] += token.text;
}

std::unique_ptr<SyntaxErrorResult> Parser::stateProperty(const Token& token) {
  CLI_TRACE_SCOPE();
  currentProperty = token.text;
  if (parsedCommand.properties.count(token.text) != 0) {
    // Unlike a repeated option or target, a repeated property suggests the commands in play.
    eraseAllRemainingCommands();
    return withRemoved(std::make_unique<DuplicateTokenErrorResult>(token));
  }
  parsedCommand.properties[token.text] = "";
  if (!filterOn(token)) return withRemoved(std::make_unique<ParseErrorResult>(token.text));
  return nullptr;
}

// Takes nearly any kind of token, as the table admits all but "=" and commas after "=", so a word
// that is also a verb or target name can be a value. It assigns rather than appends, since a
// property value has no comma list.
void Parser::statePropertyValue(const Token& token) {
  CLI_TRACE_SCOPE();
  parsedCommand.properties[currentProperty] = token.text;
}

// The map yields the options in name order, so with several unsuitable options the first by name
// is reported, not the first on the line.
std::unique_ptr<SyntaxErrorResult> Parser::filterOnOptions() {
  // -help and -output go with every command.
  for (const auto& [name, value] : parsedCommand.options) {
    if (name == HELP_OPTION.name || name == OUTPUT_OPTION.name) continue;
    if (!filterOn(Token(name, TokenType::option))) return withRemoved(std::make_unique<ParseErrorResult>(name));
  }
  return nullptr;
}

// Scans neighbouring token pairs, whatever the walk made of them. A value already recorded wins,
// and the constant is stored rather than the typed text, so the typed case is lost.
void Parser::recoverOutputOption(const std::vector<Token>& tokens) {
  const auto recorded = parsedCommand.options.find(OUTPUT_OPTION.name);
  if (recorded != parsedCommand.options.end() && !recorded->second.empty()) return;
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (token.type != TokenType::option) continue;
    if (token.text != OUTPUT_OPTION.shortForm && token.text != OUTPUT_OPTION.name) continue;
    if (stringsIEqual(tokens[i + 1].text, OUTPUT_NVMXML)) parsedCommand.options[OUTPUT_OPTION.name] = OUTPUT_NVMXML;
  }
}

std::unique_ptr<SyntaxErrorResult> Parser::errorAt(const Token& token) {
  std::unique_ptr<SyntaxErrorResult> error = std::make_unique<ParseErrorResult>(token.text);
  // Must run before withRemoved, which copies removedCommands into the error.
  eraseAllRemainingCommands();
  return withRemoved(std::move(error));
}

std::unique_ptr<SyntaxErrorResult> Parser::withRemoved(std::unique_ptr<SyntaxErrorResult> error) const {
  error->setPotentialCommands(removedCommands);
  return error;
}

// Adds to removedCommands without clearing it, relying on initialize having done so. Verbs match
// in any case.
void Parser::filterOnVerb(const std::string& verb) {
  CLI_TRACE_SCOPE();
  if (candidates == nullptr) return;
  frameworkLog().writeLine("Filtering on verb: " + verb);
  removeCandidates(
      *candidates, removedCommands,
      [&verb](const CommandCandidate& candidate) { return stringsIEqual(candidate.spec.verb, verb); }, true);
}

// Keeps the candidates that have a part of the token's kind and name, and returns false once none
// is left. With three candidates of which two have the target, one is removed and the result is
// true; a next target that neither has removes both, last first, and returns false. Without a list
// it returns true, so parsing goes on unfiltered.
bool Parser::filterOn(const Token& token) {
  CLI_TRACE_SCOPE();
  if (candidates == nullptr) return true;
  removedCommands.clear();
  const std::string kind = tokenTypeToString(token.type);
  frameworkLog().writeLine("Filtering on " + kind + ": " + token.text);
  removeCandidates(
      *candidates, removedCommands,
      [&token, &kind](CommandCandidate& candidate) {
        CommandPartList* parts = Framework::getCommandPart(token.type, candidate.spec);
        if (parts == nullptr) {
          frameworkLog().setLevel(LogLevel::error);
          frameworkLog().writeLine("filterOn only accepts Token Types Target, Property, and Options, but '" +
                                   token.text + "' is type: " + kind);
          return true;
        }
        for (CommandPart& part : *parts) {
          if (stringsIEqual(part.name, token.text)) {
            part.found = true;
            return true;
          }
        }
        return false;
      },
      true);
  return !candidates->empty();
}

// Moves all that is left into removedCommands, to serve as suggestions.
void Parser::eraseAllRemainingCommands() {
  CLI_TRACE_SCOPE();
  if (candidates == nullptr) return;
  removedCommands.clear();
  removeCandidates(
      *candidates, removedCommands, [](const CommandCandidate&) { return false; }, false);
}

std::unique_ptr<SyntaxErrorResult> Parser::checkPartValues(const CommandSpec& spec) const {
  if (auto error = checkValue(spec.options, parsedCommand.options, TokenType::option)) return error;
  if (auto error = checkValue(spec.targets, parsedCommand.targets, TokenType::target)) return error;
  return checkValue(spec.properties, parsedCommand.properties, TokenType::property);
}

// Walks the spec's parts, so the first error follows the spec's order, not the line's. Names are
// looked up exactly, unlike in filterOn, so the recorded spelling has to be the spec's.
std::unique_ptr<SyntaxErrorResult> Parser::checkValue(const CommandPartList& parts, const PartValues& given,
                                                      TokenType kind) {
  for (const CommandPart& part : parts) {
    const auto entry = given.find(part.name);
    if (entry == given.end()) continue;
    const std::string& value = entry->second;
    if (value.empty() && part.valueRequired) return std::make_unique<SyntaxErrorMissingValueResult>(kind, part.name);
    if (!value.empty() && part.noValue) return std::make_unique<SyntaxErrorBadValueResult>(kind, part.name, value);
    // Every item of a device selection must be there: "0, " selects no second drive.
    if (kind == TokenType::target && hasEmptyItem(value)) {
      return std::make_unique<SyntaxErrorBadValueResult>(kind, part.name, value);
    }
  }
  return nullptr;
}

}  // namespace cli::framework
