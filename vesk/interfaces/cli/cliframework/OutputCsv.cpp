#include "vesk/interfaces/cli/cliframework/OutputCsv.h"

#include "vesk/interfaces/cli/cliframework/OutputText.h"

namespace cli::framework {

std::string csvField(const std::string& raw) {
  const std::string text = escapeText(raw);
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace cli::framework
