#pragma once

// The process-wide registry of features, through which a command line becomes one result.
// Features register by name from static objects; every run collects their commands afresh.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/CommandCandidate.h"
#include "vesk/interfaces/cli/cliframework/CommandSpec.h"
#include "vesk/interfaces/cli/cliframework/FeatureBase.h"
#include "vesk/interfaces/cli/cliframework/ParsedCommand.h"
#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace cli::framework {

class Parser;

using OptionAliases = std::map<std::string, std::string>;

class Framework {
 public:
  // The one framework of the process, made on first use and destroyed at exit.
  static Framework* getInstance();

  // The program uses getInstance; a test builds a registry of its own with this.
  Framework() = default;
  Framework(const Framework&) = delete;
  Framework& operator=(const Framework&) = delete;

  // The program name as invoked; the help listing prints it.
  const std::string& getName() const { return name; }
  void setName(const std::string& value) { name = value; }

  // Registers a feature (not owned) under an exact, case-sensitive name. False, with nothing
  // changed, when the name is taken or the feature is null.
  bool addFeature(const std::string& featureName, FeatureBase* feature);
  // Neither deletes the feature objects.
  void removeFeature(const std::string& featureName);
  void clearFeatureList();

  // Every registered feature's commands, in the byte order of the feature names and each
  // feature's own order, with the -output option added to every one.
  CommandCandidateList buildCommands() const;

  // The options, targets or properties of the command; null for any other kind.
  static CommandPartList* getCommandPart(TokenType kind, CommandSpec& spec);
  // Whether the command lists an option named exactly "-help".
  static bool specAcceptsHelp(const CommandSpec& spec);
  // Command names compared ignoring case; a name sorts before the longer names it begins.
  static bool commandNameLess(const CommandCandidate& a, const CommandCandidate& b);

  // The fixed table that rewrites option tokens after lexing; keys are exact.
  static void buildOptionAliases(OptionAliases& aliases);
  // Lexes the arguments (the command line without the program name) against the commands, then
  // rewrites option tokens through the alias table.
  static std::vector<Token> tokenize(int argc, char** argv, const CommandCandidateList& commands);

  // Runs one command line (the arguments after the program name) to its one result, with the
  // -output form applied: the matched command's own result, help, a syntax error, "Invalid
  // command." or the error for an ambiguous line. No arguments give the full help listing.
  // Null only when the command that ran returned null. A feature may call it again while it runs.
  std::unique_ptr<ResultBase> execute(int argc, char** argv);
  std::unique_ptr<ResultBase> execute(const std::vector<std::string>& arguments);

  // Drops, from the last to the first, the candidates with a required part of the kind that the
  // line did not name; the dropped specifications are kept for the suggestions of the run.
  void filterIncompleteCommands(TokenType kind, CommandCandidateList& candidates);
  // Whether a raw argument is -help or -h in any case.
  static bool hasHelpOption(int argc, char** argv);
  // The order of candidates by their option lists: fewer options first; names compared with
  // their characters in descending order, a name before the longer names it begins.
  static bool compareCommandOptions(const CommandCandidate& a, const CommandCandidate& b);

  // Every argument followed by one blank.
  static std::string tokenArrayToString(int argc, char** argv);
  // Every token as "text[Kind] ".
  static std::string tokenArrayToString(const std::vector<Token>& tokens);

 private:
  // Validate, check the part values, run: the first non-null result ends it.
  std::unique_ptr<ResultBase> executeCommand(FeatureBase& feature, const CommandSpec& spec,
                                             const ParsedCommand& parsed, const Parser& parser);

  std::string name;
  // What the required-part filters dropped during the current run.
  std::vector<CommandSpec> commands;
  std::map<std::string, FeatureBase*> features;
};

}  // namespace cli::framework
