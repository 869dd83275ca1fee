#include "vesk/interfaces/cli/cliframework/OutputJson.h"

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/Utf8.h"

namespace cli::framework {

std::string escapeJson(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : withValidUtf8(text)) {
    switch (c) {
      case '\b': escaped += "\\b"; break;
      case '\f': escaped += "\\f"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\t': escaped += "\\t"; break;
      case '/': escaped += "\\/"; break;
      case '"': escaped += "\\\""; break;
      case '\\': escaped += "\\\\"; break;
      default: {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20) {
          escaped += "\\u00";
          escaped += hex[byte >> 4];
          escaped += hex[byte & 0x0F];
        } else {
          escaped += c;
        }
      }
    }
  }
  return escaped;
}

std::string jsonValue(const std::string& text) {
  if (stringIsNumeric(text, false)) return text;
  if (stringsIEqual(text, TRUE_VALUE)) return TRUE_VALUE;
  if (stringsIEqual(text, FALSE_VALUE)) return FALSE_VALUE;
  return "\"" + escapeJson(text) + "\"";
}

}  // namespace cli::framework
