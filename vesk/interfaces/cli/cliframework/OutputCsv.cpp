/*
 * Builds a CSV field by escaping first, so the quoting test sees the text that is really written.
 */
#include "vesk/interfaces/cli/cliframework/OutputCsv.h"

namespace cli::framework {

std::string csvField(const std::string& raw, TextLayout layout) {
  const std::string text = escapeText(raw, layout);
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    // The text a"b comes out as "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace cli::framework
