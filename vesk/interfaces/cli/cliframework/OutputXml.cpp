#include "vesk/interfaces/cli/cliframework/OutputXml.h"

namespace cli::framework {

namespace {

bool forbiddenInXml(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

std::string escapeXml(const std::string& text, bool attribute) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    if (c == '&') {
      escaped += "&amp;";
    } else if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>' && !attribute) {
      escaped += "&gt;";
    } else if (c == '"' && attribute) {
      escaped += "&quot;";
    } else if (forbiddenInXml(c)) {
      escaped += "\xEF\xBF\xBD";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::string escapeXmlContent(const std::string& text) { return escapeXml(text, false); }

std::string escapeXmlAttribute(const std::string& text) { return escapeXml(text, true); }

}  // namespace cli::framework
