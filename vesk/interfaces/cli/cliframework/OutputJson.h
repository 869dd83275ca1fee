#pragma once

// JSON text for every result writer: string escaping, the bare-or-quoted form of a value, and the
// members of an object, each key written once.

#include <string>
#include <vector>

namespace cli::framework {

// Backslash escapes for the named control characters, "/", the double quote and the backslash;
// other bytes below 0x20 as \u00XX; each byte sequence that is not well-formed UTF-8 as U+FFFD,
// so the document is UTF-8 whatever the text holds; everything else unchanged.
std::string escapeJson(const std::string& text);

// The text escaped between double quotes.
std::string jsonString(const std::string& text);

// A property value as JSON: a decimal number bare, true and false (in any case) as the
// lower-case words, anything else escaped between double quotes.
std::string jsonValue(const std::string& text);

// One member of a JSON object: its key as the result holds it, and its value as JSON text.
struct JsonMember {
  std::string key;
  std::string value;
};

// The members of a JSON object, one a line at indent (the escaped key between double quotes, a
// colon, the value), separated by ",", with a line break after the last; "" without members.
// Readers keep one value of a key, so each key is written once, at its first member's place:
// the values of a key that several members hold become one array there, in the members' order,
// closed on a line of its own when the values span lines. Keys compare as written, so texts that
// differ only in bytes that are not UTF-8 are one key.
std::string jsonMembers(std::vector<JsonMember> members, const std::string& indent);

// "{", a line break, the members at memberIndent (jsonMembers), closingIndent and "}".
std::string jsonObject(std::vector<JsonMember> members, const std::string& memberIndent,
                       const std::string& closingIndent);

}  // namespace cli::framework
