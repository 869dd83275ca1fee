/*
 * Builds JSON text from strings in layers: escaping, quoting, choosing the form of a value,
 * joining members, and wrapping them in braces. Member keys arrive raw and are escaped in
 * jsonMembers, while member values must already be JSON text, since they are copied as they stand.
 * Nothing is shared between calls.
 */
#include "vesk/interfaces/cli/cliframework/OutputJson.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/Utf8.h"

namespace cli::framework {

std::string escapeJson(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  // Repairing the UTF-8 first lets the loop go byte by byte: the bytes it escapes are all ASCII,
  // which never occur inside a multi-byte sequence.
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

std::string jsonString(const std::string& text) { return "\"" + escapeJson(text) + "\""; }

std::string jsonValue(const std::string& text) {
  if (stringIsNumeric(text, false)) return text;
  if (stringsIEqual(text, TRUE_VALUE)) return TRUE_VALUE;
  if (stringsIEqual(text, FALSE_VALUE)) return FALSE_VALUE;
  return jsonString(text);
}

std::string jsonMembers(std::vector<JsonMember> members, const std::string& indent) {
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::size_t size = 0;
  for (JsonMember& member : members) {
    // Escaped before sorting, so keys are compared in the form in which they are written.
    member.key = escapeJson(member.key);
    size += indent.size() + member.key.size() + member.value.size() + 6;
  }
  // The members sorted so that equal keys stand together, those of one key in their own order;
  // each links to the next one of its key, and only a key's first member is written.
  std::vector<std::size_t> byKey(members.size());
  for (std::size_t i = 0; i < byKey.size(); ++i) byKey[i] = i;
  // Stability keeps the indexes of one key rising, so links only point forward. For keys a, b, a
  // the order is 0, 2, 1, which gives next[0] = 2 and first[2] = false, and a is written as an
  // array before b.
  std::stable_sort(byKey.begin(), byKey.end(), [&members](std::size_t a, std::size_t b) {
    const std::string& left = members[a].key;
    const std::string& right = members[b].key;
    return left.size() != right.size() ? left.size() < right.size() : left < right;
  });
  std::vector<std::size_t> next(members.size(), none);
  std::vector<bool> first(members.size(), true);
  for (std::size_t k = 1; k < byKey.size(); ++k) {
    if (members[byKey[k]].key != members[byKey[k - 1]].key) continue;
    next[byKey[k - 1]] = byKey[k];
    first[byKey[k]] = false;
  }
  std::string json;
  json.reserve(size);
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!first[i]) continue;
    // A written member leaves at least its quotes, so empty text means that none has been written
    // yet.
    if (!json.empty()) json += ",\n";
    json += indent;
    json += '"';
    json += members[i].key;
    json += "\":";
    if (next[i] == none) {
      json += members[i].value;
      continue;
    }
    bool spansLines = false;
    json += '[';
    for (std::size_t j = i; j != none; j = next[j]) {
      if (j != i) json += ',';
      json += members[j].value;
      spansLines = spansLines || members[j].value.find('\n') != std::string::npos;
    }
    if (spansLines) json += "\n" + indent;
    json += ']';
  }
  if (!json.empty()) json += '\n';
  return json;
}

std::string jsonObject(std::vector<JsonMember> members, const std::string& memberIndent,
                       const std::string& closingIndent) {
  return "{\n" + jsonMembers(std::move(members), memberIndent) + closingIndent + "}";
}

}  // namespace cli::framework
