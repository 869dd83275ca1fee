#pragma once

// Turns the words of one command line into tokens. A word is a verb, target, option or property
// only because some registered command names it so (ignoring case); other words become the values
// of the part before them or stay UNKNOWN for the parser to reject.

#include <optional>
#include <string>
#include <vector>

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/CommandCandidate.h"

namespace cli::framework {

class Lexer {
 public:
  // Reads the commands, which must outlive it, with a "-" put in front of every target and option
  // name (and option short form) that lacks one: in a copy of its own when any does.
  explicit Lexer(const CommandCandidateList& commands);
  explicit Lexer(CommandCandidateList&&) = delete;

  // The arguments from the first to the last; none for a count of 0 or less.
  std::vector<Token> tokenize(int argc, char** argv) const;
  // Words are cut at "=" and ","; blanks do not separate them. A target before any verb, or a
  // second verb, ends the lexing early: the tokens made so far come back, without values attached.
  std::vector<Token> tokenize(const std::vector<std::string>& words) const;

 private:
  // Appends the token the word stands for; false when lexing must stop.
  bool classify(const std::vector<std::string>& words, std::size_t index, std::string& verb,
                std::vector<Token>& tokens) const;

  const CommandCandidateList& commands() const { return prefixed ? *prefixed : given; }

  const CommandCandidateList& given;
  std::optional<CommandCandidateList> prefixed;
};

}  // namespace cli::framework
