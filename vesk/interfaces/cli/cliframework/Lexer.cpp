/*
 * Lexing runs in three steps: splitWords cuts the words at their signs, classify matches each
 * piece against the registered commands in their order, and attachValues turns the unknown tokens
 * behind an option, target or property into its values. The only state carried from word to word
 * is the verb found so far; targets and properties count only once it is set. Matched words come
 * out in their registered spelling, not the typed one, so later code can compare names exactly.
 */
#include "vesk/interfaces/cli/cliframework/Lexer.h"

#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"

namespace cli::framework {

namespace {

const std::string EQUAL = "=";
const std::string COMMA = ",";

// An empty name counts as lacking a dash, so prefixDash would turn it into a lone "-"; callers
// therefore skip empty short forms.
bool lacksDash(const std::string& name) { return name.empty() || name[0] != '-'; }

void prefixDash(std::string& name) {
  if (lacksDash(name)) name.insert(0, "-");
}

// Must look at the same names the constructor changes, or a name without a dash could stay as it
// is.
bool anyLacksDash(const CommandCandidateList& commands) {
  for (const CommandCandidate& command : commands) {
    for (const CommandPart& target : command.spec.targets) {
      if (lacksDash(target.name)) return true;
    }
    for (const CommandPart& option : command.spec.options) {
      if (lacksDash(option.name) || (!option.shortForm.empty() && lacksDash(option.shortForm))) return true;
    }
  }
  return false;
}

// Cuts every word at its first "=" and at each ","; the signs stand as words of their own and
// empty pieces vanish.
std::vector<std::string> splitWords(const std::vector<std::string>& words) {
  std::vector<std::string> pieces;
  for (const std::string& word : words) {
    const std::size_t equal = word.find('=');
    if (equal == std::string::npos) {
      pieces.push_back(word);
      continue;
    }
    // Only the first "=" cuts, so a value may hold more of them: "p=a,b=c" becomes "p", "=", "a",
    // "," and "b=c".
    pieces.push_back(word.substr(0, equal));
    pieces.push_back(EQUAL);
    pieces.push_back(word.substr(equal + 1));
  }
  std::vector<std::string> split;
  for (const std::string& piece : pieces) {
    std::size_t start = 0;
    for (std::size_t comma = piece.find(','); comma != std::string::npos; comma = piece.find(',', start)) {
      if (comma > start) split.push_back(piece.substr(start, comma - start));
      split.push_back(COMMA);
      start = comma + 1;
    }
    // Nothing is left after a closing comma or in an empty piece, such as the one before the "="
    // of "=x".
    if (start < piece.size()) split.push_back(piece.substr(start));
  }
  return split;
}

// The UNKNOWN words after an option or target (across commas) or after a property (across "=")
// are its values.
void attachValues(std::vector<Token>& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenType kind = tokens[i].type;
    if (kind != TokenType::option && kind != TokenType::target && kind != TokenType::property) continue;
    const TokenType passedOver = kind == TokenType::property ? TokenType::equal : TokenType::comma;
    for (std::size_t j = i + 1; j < tokens.size(); ++j) {
      Token& next = tokens[j];
      if (next.type == passedOver) continue;
      // Any other sign or recognised word ends the run, so a later option collects its own values.
      if (next.type != TokenType::unknown) break;
      next.type = TokenType::value;
      frameworkLog().writeLine("Found " + tokens[i].text + "'s value: " + next.text);
    }
  }
}

}  // namespace

Lexer::Lexer(const CommandCandidateList& commands) : given(commands) {
  CLI_TRACE_SCOPE();
  // The commands are copied only when a name must change.
  if (!anyLacksDash(given)) return;
  // From here on commands() hands out the copy, and the caller's list stays unchanged.
  prefixed = given;
  for (CommandCandidate& command : *prefixed) {
    for (CommandPart& target : command.spec.targets) prefixDash(target.name);
    for (CommandPart& option : command.spec.options) {
      prefixDash(option.name);
      if (!option.shortForm.empty()) prefixDash(option.shortForm);
    }
  }
}

std::vector<Token> Lexer::tokenize(int argc, char** argv) const {
  CLI_TRACE_SCOPE();
  std::vector<std::string> words;
  // A null entry becomes an empty word, which splitWords drops; a string must not be built from a
  // null pointer.
  for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return tokenize(words);
}

std::vector<Token> Lexer::tokenize(const std::vector<std::string>& arguments) const {
  CLI_TRACE_SCOPE();
  const std::vector<std::string> words = splitWords(arguments);
  std::vector<Token> tokens;
  std::string verb;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!classify(words, i, verb, tokens)) return tokens;
  }
  attachValues(tokens);
  return tokens;
}

// The first match wins: within a command the verb is tried first, then targets, options and
// properties, before the next command gets its turn.
bool Lexer::classify(const std::vector<std::string>& words, std::size_t index, std::string& verb,
                     std::vector<Token>& tokens) const {
  const std::string& word = words[index];
  if (word == EQUAL) {
    tokens.emplace_back(word, TokenType::equal);
    return true;
  }
  if (word == COMMA) {
    tokens.emplace_back(word, TokenType::comma);
    return true;
  }
  const std::string lowered = toLower(word);
  // A verb right after "=" is the value of a property, so it neither counts as the verb nor ends
  // the lexing as a second one would.
  const bool valueOfProperty = index > 0 && words[index - 1] == EQUAL;
  const bool equalFollows = index + 1 < words.size() && words[index + 1] == EQUAL;
  for (const CommandCandidate& command : commands()) {
    const CommandSpec& spec = command.spec;
    if (!valueOfProperty && lowered == toLower(spec.verb)) {
      tokens.emplace_back(spec.verb, TokenType::verb);
      frameworkLog().writeLine("Found verb: " + spec.verb);
      // The second verb's token is already appended, so the caller finds both verbs in the result.
      if (!verb.empty()) {
        frameworkLog().writeLine("Multiple verbs provided. Unable to process");
        return false;
      }
      verb = spec.verb;
      return true;
    }
    // A target whose command has another verb is passed over, so the same name in a later command
    // can still match.
    for (const CommandPart& target : spec.targets) {
      if (lowered != toLower(target.name)) continue;
      if (verb.empty()) {
        frameworkLog().writeLine("Verb missing before target. Unable to process target");
        return false;
      }
      // A target counts only under the verb of its own command.
      if (verb == spec.verb) {
        tokens.emplace_back(target.name, TokenType::target);
        frameworkLog().writeLine("Found target: " + target.name);
        return true;
      }
    }
    for (const CommandPart& option : spec.options) {
      if (lowered == toLower(option.name) || (!option.shortForm.empty() && lowered == toLower(option.shortForm))) {
        // The short form yields the long name too, so both spellings give the same token.
        tokens.emplace_back(option.name, TokenType::option);
        frameworkLog().writeLine("Found option: " + option.name);
        return true;
      }
    }
    // Without a verb before it and "=" after it, a property name is an ordinary word and may end
    // up as a value.
    if (verb.empty() || !equalFollows) continue;
    for (const CommandPart& property : spec.properties) {
      if (lowered == toLower(property.name)) {
        tokens.emplace_back(property.name, TokenType::property);
        frameworkLog().writeLine("Found property for set: " + property.name);
        return true;
      }
    }
  }
  // The word keeps its typed case here, since it may become a value.
  tokens.emplace_back(word, TokenType::unknown);
  return true;
}

}  // namespace cli::framework
