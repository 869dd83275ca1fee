#pragma once

// The answer of the help command: the usage listing of several commands, or the detailed help of
// one, with the text form fitted to the terminal.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vesk/interfaces/cli/cliframework/CommandSpec.h"
#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace cli::framework {

struct TerminalSize {
  std::uint64_t columns;
  std::uint64_t rows;
};

// The window size of the terminal on standard input: 0 when read, -1 (and a zero record) when
// standard input is no terminal.
std::int32_t getTerminalWidth(TerminalSize& size);

class HelpResult : public ResultBase {
 public:
  HelpResult();

  void push_back(const CommandSpec& command);
  std::size_t getCount() const;
  // Recorded for callers; the renderings choose their layout by the number of commands alone.
  void setShowFull(bool value);
  bool getShowFull() const;
  // Off: wrapText hands its text back as it is.
  void setShouldWrap(bool value);

  // One command: its detailed help; otherwise the listing. Lines are indented by four blanks
  // and broken to the terminal width less four; without a terminal only at line breaks.
  std::string outputText() const override;
  std::string outputXml() const override;
  // Help has no esxcli form: empty.
  std::string outputEsxXml() const override;
  std::string outputJson() const override;
  std::string outputCSV() const override;

  // The first line of text, cut back to its last blank (after the first character) when longer
  // than width.
  std::string splitLines(std::string text, std::size_t width) const;
  // The text in lines of at most width characters, each indented and ended by a line break; a
  // word longer than width is cut and goes on in the next line. Width 0 leaves the text alone.
  std::string wrapText(std::int32_t indent, std::size_t width, const std::string& text) const;
  // "[name|short [(rule)]] -- description", brackets for what may be left out; properties show
  // their value after " = ".
  std::string partToString(const CommandPart& part, bool isProperty) const;
  std::string listToString(const CommandPartList& parts, bool isProperty, std::int32_t indent,
                           std::size_t width) const;
  std::string listToXml(const std::string& listTag, const std::string& itemTag, const CommandPartList& parts) const;
  // Opens the list's object; the caller closes it.
  std::string listToJson(const std::string& title, const CommandPartList& parts) const;
  std::string listToCSV(const std::string& title, const CommandPartList& parts) const;

 private:
  std::string listingText(std::size_t width) const;
  std::string detailedText(const CommandSpec& command, std::size_t width) const;

  std::vector<CommandSpec> commands;
  bool showFull;
  bool shouldWrap;
};

}  // namespace cli::framework
