/*
 * Turns a command line into one result. execute collects the commands of the registered features
 * as candidates, cuts the words into tokens against them, lets the parser and then the
 * required-part filters shorten the list, and runs the command if exactly one is left. The member
 * commands gathers the specs that the filters drop and supplies the suggestions when no candidate
 * remains, so it must be cleared before each such run. The output option is applied to the
 * finished result, which lets errors follow the requested form too.
 */
#include "vesk/interfaces/cli/cliframework/Framework.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "vesk/interfaces/cli/cliframework/ErrorResult.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/HelpFeature.h"
#include "vesk/interfaces/cli/cliframework/Lexer.h"
#include "vesk/interfaces/cli/cliframework/ObjectResult.h"
#include "vesk/interfaces/cli/cliframework/ParseErrorResult.h"
#include "vesk/interfaces/cli/cliframework/Parser.h"

namespace cli::framework {

namespace {

// A command that prints nothing still prints one document in the forms that are documents: an
// empty object tree, "{}" in JSON and an empty root element in XML. In the other forms nothing.
std::unique_ptr<ResultBase> emptyDocument(const std::map<std::string, std::string>& options) {
  // The empty result is built first because it is what interprets the output option; it is
  // discarded when the form is not a document.
  auto empty = std::make_unique<ObjectResult>();
  empty->setOutputOption(options);
  const OutputType type = empty->getOutputType();
  if (type != OutputType::json && type != OutputType::xml) return nullptr;
  return empty;
}

}  // namespace

Framework* Framework::getInstance() {
  // Features register from their static objects, so this runs during static initialisation and
  // must not touch the framework log.
  static Framework framework;
  return &framework;
}

bool Framework::addFeature(const std::string& featureName, FeatureBase* feature) {
  if (feature == nullptr) return false;
  // emplace leaves an existing entry alone, so a second feature under a taken name is refused with
  // false and the first one stays.
  return features.emplace(featureName, feature).second;
}

void Framework::removeFeature(const std::string& featureName) {
  CLI_TRACE_SCOPE();
  // Drops the entry without deleting the feature, which the framework does not own.
  features.erase(featureName);
}

void Framework::clearFeatureList() {
  CLI_TRACE_SCOPE();
  features.clear();
}

CommandCandidateList Framework::buildCommands() const {
  CLI_TRACE_SCOPE();
  CommandCandidateList candidates;
  for (const auto& [featureName, feature] : features) {
    std::vector<CommandSpec> paths;
    feature->getPaths(paths);
    for (CommandSpec& spec : paths) {
      // addOption keeps a part that already has this name, so a feature's own version of the
      // option takes precedence.
      spec.addOption(OUTPUT_OPTION);
      candidates.push_back(CommandCandidate{std::move(spec), feature});
    }
  }
  return candidates;
}

CommandPartList* Framework::getCommandPart(TokenType kind, CommandSpec& spec) {
  CLI_TRACE_SCOPE();
  switch (kind) {
    case TokenType::option:
      return &spec.options;
    case TokenType::target:
      return &spec.targets;
    case TokenType::property:
      return &spec.properties;
    default:
      // Kinds without a part list give null, and filterIncompleteCommands then leaves the
      // candidate in place.
      return nullptr;
  }
}

bool Framework::specAcceptsHelp(const CommandSpec& spec) {
  for (const CommandPart& option : spec.options) {
    if (option.name == HELP_OPTION.name) return true;
  }
  return false;
}

bool Framework::commandNameLess(const CommandCandidate& a, const CommandCandidate& b) {
  return toLower(a.spec.name) < toLower(b.spec.name);
}

// Maps short forms to the long names so that later steps need to know one spelling. Keys are
// looked up exactly, and the entries that map to themselves leave the token as it is.
void Framework::buildOptionAliases(OptionAliases& aliases) {
  aliases["-a"] = "-all";
  aliases["-d"] = "-display";
  aliases["-w"] = "-wait";
  aliases["-f"] = "-force";
  aliases["-h"] = "-help";
  aliases["-help"] = "-help";
  aliases["-o"] = "-output";
  aliases["-output"] = "-output";
  aliases["-x"] = "-examine";
}

std::vector<Token> Framework::tokenize(int argc, char** argv, const CommandCandidateList& commands) {
  CLI_TRACE_SCOPE();
  OptionAliases aliases;
  buildOptionAliases(aliases);
  std::vector<Token> tokens = Lexer(commands).tokenize(argc, argv);
  for (Token& token : tokens) {
    // Only option tokens are rewritten; a value that happens to read "-a" keeps its text.
    if (token.type != TokenType::option) continue;
    const auto alias = aliases.find(token.text);
    if (alias != aliases.end()) token.text = alias->second;
  }
  return tokens;
}

std::string Framework::tokenArrayToString(int argc, char** argv) {
  CLI_TRACE_SCOPE();
  std::string text;
  for (int i = 0; i < argc; ++i) {
    if (argv[i] != nullptr) text += argv[i];
    text += " ";
  }
  return text;
}

std::string Framework::tokenArrayToString(const std::vector<Token>& tokens) {
  CLI_TRACE_SCOPE();
  std::string text;
  for (const Token& token : tokens) text += token.text + "[" + tokenTypeToString(token.type) + "] ";
  return text;
}

std::unique_ptr<ResultBase> Framework::execute(int argc, char** argv) {
  CLI_TRACE_SCOPE();
  // Without any words, help runs as if its verb had been given, with an empty spec. This path
  // returns directly, so no output option is applied.
  if (argc < 1) {
    ParsedCommand parsed;
    parsed.verb = VERB_HELP;
    HelpFeature help(*this);
    return help.run(CommandSpec(), parsed);
  }
  commands.clear();
  LogStream& log = frameworkLog();
  log.writeLine("Executing: " + tokenArrayToString(argc, argv));

  CommandCandidateList candidates = buildCommands();
  log.writeLine("Commands to consider: " + std::to_string(candidates.size()));
  const std::vector<Token> tokens = tokenize(argc, argv, candidates);
  log.writeLine("Tokenized input is: " + tokenArrayToString(tokens));

  Parser parser;
  // The parser works on the list itself: it removes candidates and sets the found marks that the
  // filters below depend on, so it has to run first. A null result means that the search for a
  // command goes on.
  std::unique_ptr<ResultBase> result = parser.parse(tokens, &candidates);
  log.writeLine("Commands left after Parser filtered: " + std::to_string(candidates.size()));

  if (result == nullptr) {
    if (hasHelpOption(argc, argv)) {
      // When help is asked for, missing properties and options do not rule a command out. A sole
      // candidate stays even without its required targets; among several, the targets still narrow
      // the choice.
      if (candidates.size() < 2) {
        log.writeLine("Command filtering check skipped due to help option: ");
      } else {
        filterIncompleteCommands(TokenType::target, candidates);
      }
    } else {
      // The filters walk the list from the back and append what they drop to commands, so this
      // order also decides the order of the suggestions.
      if (candidates.size() >= 2) std::sort(candidates.begin(), candidates.end(), compareCommandOptions);
      filterIncompleteCommands(TokenType::target, candidates);
      log.writeLine("Commands left after checking required targets: " + std::to_string(candidates.size()));
      filterIncompleteCommands(TokenType::property, candidates);
      log.writeLine("Commands left after checking required properties: " + std::to_string(candidates.size()));
      filterIncompleteCommands(TokenType::option, candidates);
      log.writeLine("Commands left after checking required options: " + std::to_string(candidates.size()));
    }

    if (candidates.size() == 1) {
      const ParsedCommand parsed = parser.getParsedCommand();
      const CommandCandidate& candidate = candidates.front();
      if (parsed.options.count(HELP_OPTION.name) != 0) {
        // The checks still run, so a -help with a value is refused before any help is given.
        HelpFeature help(*this, candidate.spec);
        result = executeCommand(help, candidate.spec, parsed, parser);
      } else {
        result = executeCommand(*candidate.feature, candidate.spec, parsed, parser);
      }
    } else if (candidates.empty()) {
      std::vector<CommandSpec> suggestions;
      // Suggestions come from the commands dropped by the filters in this run, and of those only
      // the ones that offer help.
      for (const CommandSpec& dropped : commands) {
        if (specAcceptsHelp(dropped)) suggestions.push_back(dropped);
      }
      auto invalid = std::make_unique<ParseErrorResult>();
      invalid->setPotentialCommands(suggestions);
      result = std::move(invalid);
    } else {
      // Two commands that are both complete cannot be told apart, so neither is run; the log line
      // below names them.
      result = std::make_unique<ErrorResult>(
          ErrorCode::genericError,
          "The command list had more than one after filtering. This means that there might be more than one "
          "CommandSpec with the same required syntax.",
          "");
      std::string conflicting = "The conflicting commands are: ";
      for (const CommandCandidate& candidate : candidates) conflicting += "\"" + candidate.spec.asStr() + "\" ";
      log.writeLine(conflicting);
    }
  }

  // An output value the result does not know leaves it in its current form.
  if (result == nullptr) return emptyDocument(parser.getParsedCommand().options);
  result->setOutputOption(parser.getParsedCommand().options);
  return result;
}

std::unique_ptr<ResultBase> Framework::execute(const std::vector<std::string>& arguments) {
  // The lexer only reads the words, so they are handed on in place.
  std::vector<char*> pointers;
  pointers.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) pointers.push_back(const_cast<char*>(argument.c_str()));
  // The closing null follows the usual argv layout and is not counted in the length passed on. An
  // empty vector therefore arrives as argc 0 and leads to help.
  pointers.push_back(nullptr);
  return execute(static_cast<int>(arguments.size()), pointers.data());
}

std::unique_ptr<ResultBase> Framework::executeCommand(FeatureBase& feature, const CommandSpec& spec,
                                                      const ParsedCommand& parsed, const Parser& parser) {
  frameworkLog().writeLine("Executing: " + spec.asStr());
  // The feature's own checks come before the parser's value checks, and run starts only when both
  // return null. A refusal becomes the result of the command.
  if (std::unique_ptr<ResultBase> refused = feature.validate(parsed)) return refused;
  if (std::unique_ptr<ResultBase> refused = parser.checkPartValues(spec)) return refused;
  return feature.run(spec, parsed);
}

void Framework::filterIncompleteCommands(TokenType kind, CommandCandidateList& candidates) {
  CLI_TRACE_SCOPE();
  // Walking backwards means that erase shifts only entries already visited. The index is compared
  // before it is decreased, so with two candidates the body sees 1 and then 0, and the unsigned
  // value never wraps inside it.
  for (std::size_t i = candidates.size(); i-- > 0;) {
    CommandPartList* parts = getCommandPart(kind, candidates[i].spec);
    if (parts == nullptr) continue;
    const auto missing =
        std::find_if(parts->begin(), parts->end(), [](const CommandPart& part) { return part.required && !part.found; });
    if (missing == parts->end()) continue;
    // The usage line costs more than the filtering; build it only for a log that shows it.
    LogStream& log = frameworkLog();
    if (log.accepts(log.getLevel())) {
      log.writeLine(tokenTypeToString(kind) + " '" + missing->name + "' required, but not found?");
      log.writeLine("Removing: " + candidates[i].spec.asStr());
    }
    // parts and missing refer into this spec, so nothing may use them after the move; the log
    // lines above need them intact.
    commands.push_back(std::move(candidates[i].spec));  // the candidate goes at once
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Looks at the raw words, whatever kind of token they became, so it also answers true for a value
// that reads like the help option.
bool Framework::hasHelpOption(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    if (stringsIEqual(argv[i], HELP_OPTION.name) || stringsIEqual(argv[i], HELP_OPTION.shortForm)) return true;
  }
  return false;
}

// Compares option names pair by pair. The first differing letter decides in descending order, so
// "-wait" comes before "-all"; if one name is the start of the other, the shorter comes first, as
// "-all" before "-allow".
bool Framework::compareCommandOptions(const CommandCandidate& a, const CommandCandidate& b) {
  const CommandPartList& left = a.spec.options;
  const CommandPartList& right = b.spec.options;
  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    const std::string& x = left[i].name;
    const std::string& y = right[i].name;
    const std::size_t length = std::min(x.size(), y.size());
    for (std::size_t c = 0; c < length; ++c) {
      // tolower is defined only for EOF and values that fit an unsigned char, so a negative char
      // has to be converted first.
      const int cx = std::tolower(static_cast<unsigned char>(x[c]));
      const int cy = std::tolower(static_cast<unsigned char>(y[c]));
      if (cx != cy) return cx > cy;
    }
    if (x.size() != y.size()) return x.size() < y.size();
  }
  // With all shared positions equal, the command with fewer options comes first. Equal lists give
  // false both ways, as std::sort requires.
  return left.size() < right.size();
}

}  // namespace cli::framework
