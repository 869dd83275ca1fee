#pragma once

// One row per device command: the line a user types, what the run ends with and which requests
// it sends. The rows stand in one file per family of handlers; the table test runs them all and
// checks that together they cover every command.

#include <string>
#include <vector>

namespace quillon::test {

struct CommandRow {
  const char* command;  // the command's name, which the line must select
  const char* line;     // as typed after the program name
  int status;           // the exit status
  const char* output;   // a text that standard output holds; "" asks nothing
  const char* sent;     // the request feature names of the requests sent, blank-separated; "" none
  const char* input;    // the answers on standard input
};

inline std::vector<CommandRow>& commandRows() {
  static std::vector<CommandRow> rows;
  return rows;
}

// Adds a family's rows to the table, from a static object of its file.
struct CommandRows {
  explicit CommandRows(std::initializer_list<CommandRow> rows) {
    commandRows().insert(commandRows().end(), rows.begin(), rows.end());
  }
};

// What the feature answers for an identifier without a handler.
inline std::string notSupportedText(int id) {
  return "CommandSpecId " + std::to_string(id) + " of Feature KorvoSSD is not supported in the current context.";
}

}  // namespace quillon::test
