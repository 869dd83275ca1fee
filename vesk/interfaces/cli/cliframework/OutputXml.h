#pragma once

// XML text for every result writer, so that parsers read the forms whatever the values hold.
// Texts without the characters named below come out unchanged.

#include <string>

namespace cli::framework {

// Element content: "&", "<" and ">" as entities; characters that XML 1.0 cannot carry (below
// 0x20 except tab, line feed and carriage return, and U+FFFE and U+FFFF) and each byte sequence
// that is not well-formed UTF-8 as U+FFFD.
std::string escapeXmlContent(const std::string& text);

// Attribute values between double quotes: "&", "<" and the double quote as entities; the same
// characters and byte sequences as U+FFFD.
std::string escapeXmlAttribute(const std::string& text);

// Whether a document carries the text as it is: well-formed UTF-8 of characters that XML 1.0 can
// carry, none of those that the escapes above replace.
bool isXmlText(const std::string& text);

// An element name made from a text: every character other than an ASCII letter, digit, "_", "-"
// or ".", and each byte sequence that is not well-formed UTF-8, becomes "_", and "_" goes in
// front of a name that would start with a digit, "-" or "." or is empty. Device property names
// come from the features library, so nothing else vouches for them.
std::string xmlName(const std::string& text);

}  // namespace cli::framework
