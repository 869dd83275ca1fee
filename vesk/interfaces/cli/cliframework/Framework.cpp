#include "vesk/interfaces/cli/cliframework/Framework.h"

#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/Lexer.h"

namespace cli::framework {

Framework* Framework::getInstance() {
  // Features register from their static objects, so this runs during static initialisation and
  // must not touch the framework log.
  static Framework framework;
  return &framework;
}

bool Framework::addFeature(const std::string& featureName, FeatureBase* feature) {
  if (feature == nullptr) return false;
  return features.emplace(featureName, feature).second;
}

void Framework::removeFeature(const std::string& featureName) {
  CLI_TRACE_SCOPE();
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

}  // namespace cli::framework
