#include "vesk/core/XmlConverter.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "vesk/core/Command.h"
#include "vesk/core/CommandHistory.h"
#include "vesk/core/CommandPath.h"
#include "vesk/core/CommandResult.h"
#include "vesk/core/Device.h"
#include "vesk/core/DeviceManager.h"
#include "vesk/core/Logging.h"
#include "vesk/core/Strings.h"
#include "vesk/core/XmlList.h"
#include "vesk/core/XmlMessage.h"
#include "vesk/core/XmlObject.h"
#include "vesk/core/XmlProperty.h"

namespace vesk::core {

namespace {

// Line numbers of the reader's failure records, fixed by the readers of the log.
constexpr std::uint32_t unableToConvertLine = 536;
constexpr std::uint32_t inputTextLine = 537;

// The parser, the tree it builds and the element tree all recurse once per nesting level, so a
// deeper text is refused before it is parsed; the kit's documents are a few levels deep.
constexpr std::size_t deepestNesting = 256;

// The deepest element nesting that the parser reaches on a text, found without recursion. It
// follows the parser's own tokenising and character classes, so markup inside attribute values,
// comments, sections and document types is skipped just as the parser skips it. Where the parser
// would stop with an error the scan stops too: nothing after that point is nested by the parser.
class NestingScan {
 public:
  // The text ends at its first zero byte, as it does for the parser; the scan never looks beyond
  // it, so each search is bounded by the length instead of running over the whole rest.
  NestingScan(const char* text, std::size_t length)
      : p(text), end(static_cast<const char*>(std::memchr(text, '\0', length))) {
    if (end == nullptr) end = text + length;
  }

  std::size_t deepest() {
    skipByteOrderMark();
    while (true) {
      if (depth == 0) {
        skip(Tables::lookup_whitespace);
        if (*p != '<') return deepestSeen;  // the end of the text, or text outside the elements
      } else {
        skipTo('<');
        if (*p != '<') return deepestSeen;  // unclosed element
        if (p[1] == '/') {
          if (!closeTag()) return deepestSeen;
          continue;
        }
      }
      ++p;
      if (!node()) return deepestSeen;
    }
  }

 private:
  using Tables = boost::property_tree::detail::rapidxml::internal::lookup_tables<0>;

  static bool in(const unsigned char* table, char c) { return table[static_cast<unsigned char>(c)] != 0; }
  void skip(const unsigned char* table) {
    while (in(table, *p)) ++p;
  }
  // Text and quoted values run to their one stop character or the end: the same as skipping by
  // their tables, which hold every character but that one and 0, in a single library search.
  void skipTo(char stop) {
    const char* found = static_cast<const char*>(std::memchr(p, stop, rest().size()));
    p = found != nullptr ? found : end;
  }
  bool skipPast(std::string_view terminator) {
    const std::size_t found = rest().find(terminator);
    if (found == std::string_view::npos) return false;
    p += found + terminator.size();
    return true;
  }
  bool startsWith(std::string_view word) const { return rest().substr(0, word.size()) == word; }
  std::string_view rest() const { return std::string_view(p, static_cast<std::size_t>(end - p)); }

  void skipByteOrderMark() {
    if (startsWith("\xEF\xBB\xBF")) p += 3;
  }

  // After "<": a declaration, processing instruction, comment, section, document type or element.
  bool node() {
    if (*p == '?') {
      ++p;
      return skipPast("?>");
    }
    if (*p == '!') {
      if (startsWith("!--")) {
        p += 3;
        return skipPast("-->");
      }
      if (startsWith("![CDATA[")) {
        p += 8;
        return skipPast("]]>");
      }
      if (startsWith("!DOCTYPE") && in(Tables::lookup_whitespace, p[8])) {
        p += 9;
        return documentType();
      }
      ++p;
      return skipPast(">");
    }
    return element();
  }

  bool documentType() {
    while (*p != '>') {
      if (*p == '\0') return false;
      if (*p++ != '[') continue;
      for (int brackets = 1; brackets > 0; ++p) {
        if (*p == '\0') return false;
        if (*p == '[') ++brackets;
        if (*p == ']') --brackets;
      }
    }
    ++p;
    return true;
  }

  bool element() {
    const char* nameStart = p;
    skip(Tables::lookup_node_name);
    if (p == nameStart) return false;
    skip(Tables::lookup_whitespace);
    while (in(Tables::lookup_attribute_name, *p)) {
      skip(Tables::lookup_attribute_name);
      skip(Tables::lookup_whitespace);
      if (*p != '=') return false;
      ++p;
      skip(Tables::lookup_whitespace);
      const char quote = *p;
      if (quote != '"' && quote != '\'') return false;
      ++p;
      skipTo(quote);
      if (*p != quote) return false;
      ++p;
      skip(Tables::lookup_whitespace);
    }
    if (*p == '>') {
      ++p;
      if (++depth > deepestSeen) deepestSeen = depth;
      return true;
    }
    if (p[0] == '/' && p[1] == '>') {
      p += 2;
      return true;
    }
    return false;
  }

  bool closeTag() {
    p += 2;
    skip(Tables::lookup_node_name);
    skip(Tables::lookup_whitespace);
    if (*p != '>') return false;
    ++p;
    --depth;
    return true;
  }

  const char* p;
  const char* end;  // the first zero byte
  std::size_t depth = 0;
  std::size_t deepestSeen = 0;
};

std::unique_ptr<xml::XmlElement> newElement(const std::string& name) {
  if (name == xml::XmlMessage::elementName) return std::make_unique<xml::XmlMessage>();
  if (name == xml::XmlList::elementName) return std::make_unique<xml::XmlList>();
  if (name == xml::XmlObject::elementName) return std::make_unique<xml::XmlObject>();
  if (name == xml::XmlProperty::elementName) return std::make_unique<xml::XmlProperty>();
  return nullptr;
}

template <class Kind>
void adopt(std::unique_ptr<xml::XmlElement>& child, std::vector<std::unique_ptr<Kind>>& sequence) {
  sequence.push_back(std::unique_ptr<Kind>(static_cast<Kind*>(child.release())));
}

// Sorts a child into the sequence of its kind; a child of any other kind is dropped.
void addChild(xml::XmlElement& parent, std::unique_ptr<xml::XmlElement> child) {
  const std::string kind = child->getName();
  if (auto* container = dynamic_cast<xml::XmlContainer*>(&parent)) {
    if (kind == xml::XmlList::elementName) adopt(child, container->lists);
    if (kind == xml::XmlObject::elementName) adopt(child, container->objects);
    if (kind == xml::XmlProperty::elementName) adopt(child, container->properties);
  } else if (auto* list = dynamic_cast<xml::XmlList*>(&parent)) {
    if (kind == xml::XmlObject::elementName) adopt(child, list->items);
  }
}

// Whether the parent keeps a child of that kind (addChild drops the others): a container its Lists,
// Objects and Properties, a List its Objects.
bool keeps(const xml::XmlElement& parent, std::string_view kind) {
  const bool object = kind == xml::XmlObject::elementName;
  if (dynamic_cast<const xml::XmlContainer*>(&parent) != nullptr) {
    return object || kind == xml::XmlList::elementName || kind == xml::XmlProperty::elementName;
  }
  return object && dynamic_cast<const xml::XmlList*>(&parent) != nullptr;
}

// A "Property" with only "name" and "value".
std::unique_ptr<xml::XmlProperty> namedValue(const std::string& name, const std::string& value) {
  auto property = std::make_unique<xml::XmlProperty>();
  property->setAttribute(XmlVocabulary::name, name);
  property->setAttribute(XmlVocabulary::value, value);
  return property;
}

// Decimal digits only, as the Property form writes them; more than 128 bits is no value.
std::optional<UInt128> decimal128(const std::string& text) {
  if (!isNumeric(text)) return std::nullopt;
  const UInt128 largest = ~UInt128(0);
  UInt128 number = 0;
  for (const char c : text) {
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (number > (largest - digit) / 10) return std::nullopt;
    number = number * 10 + digit;
  }
  return number;
}

// The whole text must be the number.
std::optional<double> wholeDouble(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
  try {
    std::size_t used = 0;
    const double number = std::stod(text, &used);
    if (used != text.size()) return std::nullopt;
    return number;
  } catch (const std::logic_error&) {  // std::invalid_argument and std::out_of_range
    return std::nullopt;
  }
}

Payload hexValueBytes(std::string text) {
  replaceAll(text, "0x", "");
  if (stringToInt<std::int64_t>(text) == 0) {
    const std::uint8_t zero = 0;
    return Payload(&zero, 1);
  }
  return hexToPayload(text, "");
}

// Sets the value from the text as the type's reading rule says; false when the type has no
// reading or the text does not fit it.
bool setValueFromXmlText(Attribute& attribute, const std::string& type, const std::string& text) {
  const auto number = [&text] { return stringToInt<std::int64_t>(text); };
  if (type == ValueType::boolean()) {
    attribute.setValue(isTrue(text));
  } else if (type == ValueType::sint8()) {
    attribute.setValue(static_cast<std::int8_t>(number()));
  } else if (type == ValueType::sint16()) {
    attribute.setValue(static_cast<std::int16_t>(number()));
  } else if (type == ValueType::sint32()) {
    attribute.setValue(static_cast<std::int32_t>(number()));
  } else if (type == ValueType::sint64()) {
    attribute.setValue(static_cast<std::int64_t>(number()));
  } else if (type == ValueType::string() || type == ValueType::vectorOfStrings()) {
    attribute.setValue(text);
  } else if (type == ValueType::uint8()) {
    attribute.setValue(static_cast<std::uint8_t>(number()));
  } else if (type == ValueType::uint16()) {
    attribute.setValue(static_cast<std::uint16_t>(number()));
  } else if (type == ValueType::uint32()) {
    attribute.setValue(static_cast<std::uint32_t>(number()));
  } else if (type == ValueType::uint64() || type == ValueType::ulong()) {
    if (!fitsIn64Bits(text)) return false;
    const std::uint64_t unsignedNumber = stringToInt<std::uint64_t>(text);
    if (type == ValueType::uint64()) {
      attribute.setValue(static_cast<unsigned long long>(unsignedNumber));
    } else {
      attribute.setValue(static_cast<unsigned long>(unsignedNumber));
    }
  } else if (type == ValueType::uint128()) {
    const auto wide = decimal128(text);
    if (!wide) return false;
    attribute.setValue(*wide);
  } else if (type == ValueType::double_()) {
    const auto real = wholeDouble(text);
    if (!real) return false;
    attribute.setValue(*real);
  } else if (type == ValueType::bytepointer() || type == ValueType::list_uint64()) {
    attribute.setPayload(hexToPayload(text, ""));
  } else if (type == ValueType::hexValue()) {
    attribute.setPayload(hexValueBytes(text));
  } else {
    return false;  // "vectorOfPayloads" has no text form; other names are no value types
  }
  return true;
}

namespace rapidxml = boost::property_tree::detail::rapidxml;

// The property tree's reader parses a copy of the text with white space trimmed and normalised and
// references expanded, writing into the copy. Read in place, the parser is kept from writing: no
// terminators, no expansion, no white-space changes (those touch only text content, which no
// element keeps). It then accepts the same texts and finds the same elements and attributes; the
// references are left to expandReferences, which also refuses what the parser refuses.
constexpr int inPlaceFlags =
    rapidxml::parse_no_string_terminators | rapidxml::parse_no_entity_translation | rapidxml::parse_comment_nodes;

// The end of the text being read in place (its first zero byte), so that the skips below search
// within a known length: a search to the next zero byte would read the rest of the text on every
// value under the sanitizers' string checks. One per thread, in the static TLS block even when the
// kit is part of a library opened at run time: the leak checker's walk over dynamically allocated
// thread storage crashes on such libraries.
thread_local __attribute__((tls_model("initial-exec"))) char* inPlaceEnd = nullptr;

// A quoted value runs to its quote or the end of the text, as the parser's tables say, found with
// one library search instead of a test of every character: payloads are hundreds of megabytes.
char* skipToQuote(char* text, char quote) {
  auto* found = static_cast<char*>(std::memchr(text, quote, static_cast<std::size_t>(inPlaceEnd - text)));
  return found != nullptr ? found : inPlaceEnd;
}

}  // namespace
}  // namespace vesk::core

// The in-place reading's skips over attribute values (the parser skips them, without expanding,
// with exactly these arguments), specialised; nothing else parses with its flags.
namespace boost::property_tree::detail::rapidxml {
template <>
template <>
inline void xml_document<char>::skip<xml_document<char>::attribute_value_pred<'"'>, vesk::core::inPlaceFlags>(
    char*& text) {
  text = vesk::core::skipToQuote(text, '"');
}
template <>
template <>
inline void xml_document<char>::skip<xml_document<char>::attribute_value_pred<'\''>, vesk::core::inPlaceFlags>(
    char*& text) {
  text = vesk::core::skipToQuote(text, '\'');
}
}  // namespace boost::property_tree::detail::rapidxml

namespace vesk::core {
namespace {

using ParserTables = rapidxml::internal::lookup_tables<0>;

struct NamedReference {
  const char* name;  // after the "&", with the ";"
  char character;
};
constexpr NamedReference namedReferences[] = {{"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}, {"gt;", '>'}, {"lt;", '<'}};

// A numeric reference's character as the parser writes it: UTF-8, up to U+10FFFF.
void appendCodePoint(unsigned long code, std::string& out) {
  if (code >= 0x110000) throw rapidxml::parse_error("invalid numeric character entity", nullptr);
  const int length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  constexpr unsigned char leads[] = {0, 0, 0xC0, 0xE0, 0xF0};
  char bytes[4];
  for (int i = length - 1; i > 0; --i, code >>= 6) bytes[i] = static_cast<char>(0x80 | (code & 0x3F));
  bytes[0] = static_cast<char>(leads[length] | code);
  out.append(bytes, static_cast<std::size_t>(length));
}

// After "&#": decimal digits, or "x" and hexadecimal ones, read with the parser's digit table (which
// gives the letters a to f their values in both, and lets the code wrap), then ";".
const char* numericReference(const char* p, std::string& out) {
  const unsigned long base = *p == 'x' ? 16 : 10;
  if (base == 16) ++p;
  unsigned long code = 0;
  for (unsigned char digit; (digit = ParserTables::lookup_digits[static_cast<unsigned char>(*p)]) != 0xFF; ++p) {
    code = code * base + digit;
  }
  appendCodePoint(code, out);
  if (*p != ';') throw rapidxml::parse_error("expected ;", nullptr);
  return p + 1;
}

// The characters from p to stop (an attribute value's closing quote, or the "<" after text) as the
// parser expands them: the five named references and the numeric ones become their characters,
// any other "&" stays as it stands.
std::string expandReferences(const char* p, const char* stop) {
  std::string out;
  out.reserve(static_cast<std::size_t>(stop - p));
  while (p < stop) {
    const auto* ampersand = static_cast<const char*>(std::memchr(p, '&', static_cast<std::size_t>(stop - p)));
    if (ampersand == nullptr) ampersand = stop;
    out.append(p, ampersand);
    p = ampersand;
    if (p == stop) break;
    if (p[1] == '#') {
      p = numericReference(p + 2, out);
      continue;
    }
    const auto* named = std::find_if(std::begin(namedReferences), std::end(namedReferences), [p](const NamedReference& r) {
      return std::strncmp(p + 1, r.name, std::strlen(r.name)) == 0;
    });
    if (named == std::end(namedReferences)) {
      out += *p++;
    } else {
      out += named->character;
      p += 1 + std::strlen(named->name);
    }
  }
  return out;
}

bool holdsReference(const char* text, std::size_t size) { return std::memchr(text, '&', size) != nullptr; }

// Expands every reference of the document once, as the parser would have, so that a text it
// refuses is refused: in the attribute values and the text of every element, kept or not.
void checkReferences(const rapidxml::xml_node<char>& node) {
  for (const auto* attribute = node.first_attribute(); attribute != nullptr; attribute = attribute->next_attribute()) {
    if (holdsReference(attribute->value(), attribute->value_size())) {
      expandReferences(attribute->value(), attribute->value() + attribute->value_size());
    }
  }
  for (const auto* child = node.first_node(); child != nullptr; child = child->next_sibling()) {
    if (child->type() == rapidxml::node_element) checkReferences(*child);
    if (child->type() == rapidxml::node_data && holdsReference(child->value(), child->value_size())) {
      expandReferences(child->value(), child->value() + child->value_size());
    }
  }
}

// How a document is read: whether its text holds references at all, and where the payload values
// left in the text go (null: none is left).
struct Reading {
  bool references = false;
  PayloadTexts* payloads = nullptr;
};

// An attribute's value as the parser would have left it.
std::string valueOf(const rapidxml::xml_attribute<char>& attribute, const Reading& reading) {
  const char* value = attribute.value();
  const std::size_t size = attribute.value_size();
  if (reading.references && holdsReference(value, size)) return expandReferences(value, value + size);
  return std::string(value, size);
}

bool named(const rapidxml::xml_base<char>& node, const char* name) {
  return node.name_size() == std::strlen(name) && std::memcmp(node.name(), name, node.name_size()) == 0;
}

// Whether a Property's (last) "category" is "payload", case ignored.
bool isPayload(const rapidxml::xml_node<char>& property, const Reading& reading) {
  std::string category;
  for (const auto* attribute = property.first_attribute(); attribute != nullptr; attribute = attribute->next_attribute()) {
    if (named(*attribute, XmlVocabulary::category)) category = valueOf(*attribute, reading);
  }
  return equals(category, XmlVocabulary::payload, true);
}

// The attributes in document order, a repeated name keeping its last value; with payload set, a
// "value" that the text holds as it is stays there and goes into the reading's payloads.
void readAttributes(const rapidxml::xml_node<char>& node, xml::XmlElement& element, const Reading& reading,
                    bool payload) {
  auto& attributes = element.attributes;
  std::optional<std::string_view> inPlace;
  for (const auto* attribute = node.first_attribute(); attribute != nullptr; attribute = attribute->next_attribute()) {
    if (payload && named(*attribute, XmlVocabulary::value)) {
      inPlace.reset();
      if (!(reading.references && holdsReference(attribute->value(), attribute->value_size()))) {
        inPlace.emplace(attribute->value(), attribute->value_size());
        attributes.erase(XmlVocabulary::value);
        continue;
      }
    }
    // Writers put the names in order, so the end is the place to insert.
    std::string value = valueOf(*attribute, reading);
    const std::size_t held = attributes.size();
    const auto placed = attributes.try_emplace(attributes.end(), std::string(attribute->name(), attribute->name_size()),
                                               std::move(value));
    if (attributes.size() == held) placed->second = std::move(value);  // try_emplace left it alone
  }
  if (!payload) return;
  const auto copied = attributes.find(XmlVocabulary::value);
  if (inPlace) {
    (*reading.payloads)[&element] = *inPlace;
  } else if (copied != attributes.end()) {
    (*reading.payloads)[&element] = copied->second;
  }
}

// The element for one parsed element node, as createElement makes it from the property tree of
// the same node: the attributes, then the element children of the container kinds. Text, sections
// and comments inside are no elements. Containers are built down to `levels` levels, this one the
// first, each with its Properties. A child the element does not keep is not built, so no payload
// of it is left in the reading's payloads.
std::unique_ptr<xml::XmlElement> elementOf(const rapidxml::xml_node<char>& node, std::size_t levels,
                                           const Reading& reading) {
  const std::string name(node.name(), node.name_size());
  std::unique_ptr<xml::XmlElement> element = newElement(name);
  if (!element) return nullptr;
  const bool property = name == xml::XmlProperty::elementName;
  readAttributes(node, *element, reading, property && reading.payloads != nullptr && isPayload(node, reading));
  if (property) return element;
  for (const auto* child = node.first_node(); child != nullptr; child = child->next_sibling()) {
    if (child->type() != rapidxml::node_element) continue;
    const bool childProperty = named(*child, xml::XmlProperty::elementName);
    if ((!childProperty && levels <= 1) || !keeps(*element, std::string_view(child->name(), child->name_size()))) {
      continue;
    }
    if (auto childElement = elementOf(*child, childProperty ? 1 : levels - 1, reading)) {
      addChild(*element, std::move(childElement));
    }
  }
  return element;
}

// The element tree that read() builds from the text, unless the text nests too deeply; a text
// refused either way is logged as the log's readers expect it of toXml.
template <class Read>
std::unique_ptr<xml::XmlElement> readDocument(const std::string& text, Read read) {
  try {
    if (NestingScan(text.c_str(), text.size()).deepest() > deepestNesting) throw std::length_error("nested too deeply");
    return read();
  } catch (const std::exception&) {
    constexpr char function[] = "toXml";
    logSite(Severity::error, __FILE__, unableToConvertLine, function,
            [] { return std::string("Unable to convert the given xml string to an XmlElement"); });
    logSite(Severity::error, __FILE__, inputTextLine, function, [&] { return text; });
    return nullptr;
  }
}

// The root of the document read in place (see inPlaceFlags), built down to levels; the text is
// read up to its first zero byte, as the property tree's reader reads it.
std::unique_ptr<xml::XmlElement> readInPlace(const std::string& text, std::size_t levels, PayloadTexts* payloads) {
  return readDocument(text, [&]() -> std::unique_ptr<xml::XmlElement> {
    rapidxml::xml_document<char> document;
    char* begin = const_cast<char*>(text.c_str());  // the flags keep the parser from writing
    inPlaceEnd = begin + std::strlen(begin);
    document.parse<inPlaceFlags>(begin);
    const Reading reading{text.find('&') != std::string::npos, payloads};
    if (reading.references) checkReferences(document);
    // The first top-level node that the property tree keeps: an element, or a comment (no root).
    for (const auto* node = document.first_node(); node != nullptr; node = node->next_sibling()) {
      if (node->type() == rapidxml::node_element) return elementOf(*node, std::max<std::size_t>(levels, 1), reading);
      if (node->type() == rapidxml::node_comment) return nullptr;
    }
    return nullptr;
  });
}

}  // namespace

// The parser is the property tree's own, so both readers accept the same texts; the tree is built
// from the parsed nodes directly, which saves the property tree's copies and the copy of the text.
std::unique_ptr<xml::XmlElement> XmlConverter::toXml(const std::string& text) {
  return toXml(text, std::numeric_limits<std::size_t>::max());
}

std::unique_ptr<xml::XmlElement> XmlConverter::toXml(const std::string& text, std::size_t depth) {
  return readInPlace(text, depth, nullptr);
}

std::unique_ptr<xml::XmlElement> XmlConverter::toXml(const std::string& text, PayloadTexts& payloads) {
  payloads.clear();
  return readInPlace(text, std::numeric_limits<std::size_t>::max(), &payloads);
}

std::unique_ptr<xml::XmlElement> XmlConverter::toXmlThroughPropertyTree(const std::string& text) {
  return readDocument(text, [&]() -> std::unique_ptr<xml::XmlElement> {
    std::istringstream stream(text);
    boost::property_tree::ptree document;
    boost::property_tree::read_xml(stream, document, boost::property_tree::xml_parser::trim_whitespace);
    if (document.empty()) return nullptr;
    const auto& [rootName, root] = document.front();
    return createElement(root, rootName);
  });
}

std::unique_ptr<xml::XmlElement> XmlConverter::createElement(const boost::property_tree::ptree& node,
                                                             const std::string& name) {
  std::unique_ptr<xml::XmlElement> element = newElement(name);
  if (!element) return nullptr;
  element->importAttributes(node);
  if (name == xml::XmlProperty::elementName) return element;
  for (const auto& [childName, child] : node) {
    if (auto childElement = createElement(child, childName)) addChild(*element, std::move(childElement));
  }
  return element;
}

std::unique_ptr<xml::XmlProperty> XmlConverter::attributeToXml(const Attribute& attribute) {
  auto property = std::make_unique<xml::XmlProperty>();
  property->setAttribute(XmlVocabulary::category, XmlVocabulary::attribute);
  property->setAttribute(XmlVocabulary::type, attribute.getType());
  if (!attribute.getDescription().empty()) {
    property->setAttribute(XmlVocabulary::description, attribute.getDescription());
  }
  property->setAttribute(XmlVocabulary::displayName, attribute.getDisplayName());
  property->setAttribute(XmlVocabulary::name, attribute.getName());
  property->setAttribute(XmlVocabulary::value, attribute.getValueAsString());
  property->setAttribute(XmlVocabulary::size, toString(attribute.getSize()));
  return property;
}

std::unique_ptr<xml::XmlObject> XmlConverter::attributeMapToXml(const AttributeMap& map) {
  auto object = std::make_unique<xml::XmlObject>();
  object->setAttribute(XmlVocabulary::category, XmlVocabulary::attributeList);
  for (const auto& entry : map) object->properties.push_back(attributeToXml(entry.second));
  return object;
}

std::unique_ptr<xml::XmlObject> XmlConverter::statusToXml(const Status& status) {
  auto object = std::make_unique<xml::XmlObject>();
  object->setAttribute(XmlVocabulary::category, XmlVocabulary::status);
  object->properties.push_back(namedValue("Category", toString(status.getCategory())));
  object->properties.push_back(namedValue("Code", toString(status.getCode())));
  object->properties.push_back(namedValue("Message", status.getMessage()));
  return object;
}

std::unique_ptr<xml::XmlProperty> XmlConverter::payloadToXml(const std::uint8_t* data, std::uint32_t size) {
  auto property = std::make_unique<xml::XmlProperty>();
  property->setAttribute(XmlVocabulary::category, XmlVocabulary::payload);
  property->setAttribute(XmlVocabulary::displayName, XmlVocabulary::payload);
  property->setAttribute(XmlVocabulary::name, XmlVocabulary::payload);
  property->setAttribute(XmlVocabulary::size, toString(size));
  property->setAttribute(XmlVocabulary::type, ValueType::bytepointer());
  property->setAttribute(XmlVocabulary::value, bytesToHex(data, size));
  return property;
}

std::unique_ptr<xml::XmlProperty> XmlConverter::payloadToXml(const Payload& payload) {
  return payloadToXml(payload.getData(), payload.getSize());
}

std::unique_ptr<xml::XmlElement> XmlConverter::commandToXml(const Command& command) { return command.toXml(); }

std::unique_ptr<xml::XmlElement> XmlConverter::protocolResultToXml(const ProtocolResult& result) {
  return result.toXml();
}

std::unique_ptr<Attribute> XmlConverter::xmlToAttribute(const xml::XmlElement& element) {
  static const std::string category = XmlVocabulary::category;
  static const std::string type = XmlVocabulary::type;
  static const std::string name = XmlVocabulary::name;
  static const std::string displayName = XmlVocabulary::displayName;
  static const std::string value = XmlVocabulary::value;
  static const std::string description = XmlVocabulary::description;
  if (element.getAttribute(category) != XmlVocabulary::attribute) return nullptr;
  const std::string& typeName = element.getAttribute(type);
  auto attribute =
      std::make_unique<Attribute>(element.getAttribute(name), element.getAttribute(displayName), typeName);
  if (!setValueFromXmlText(*attribute, typeName, element.getAttribute(value))) return nullptr;
  attribute->setDescription(element.getAttribute(description));
  return attribute;
}

std::unique_ptr<AttributeMap> XmlConverter::xmlToAttributeMap(const xml::XmlElement& element) {
  auto map = std::make_unique<AttributeMap>();
  if (const auto* container = dynamic_cast<const xml::XmlContainer*>(&element)) {
    for (const auto& property : container->properties) {
      if (auto attribute = xmlToAttribute(*property)) map->setAttribute(*attribute);
    }
  }
  return map;
}

std::vector<std::unique_ptr<AttributeMap>> XmlConverter::xmlToAttributeMapList(const xml::XmlElement& list) {
  std::vector<std::unique_ptr<AttributeMap>> maps;
  if (const auto* items = dynamic_cast<const xml::XmlList*>(&list)) {
    for (const auto& item : items->items) maps.push_back(xmlToAttributeMap(*item));
  }
  return maps;
}

std::string toXmlString(const xml::XmlElement& element) { return element.toXmlDocument(); }

namespace {

// An element that a command or protocol result gives as an Object; anything else has no place
// among an Object's children and is left out.
std::unique_ptr<xml::XmlObject> asObject(std::unique_ptr<xml::XmlElement> element) {
  // Tested by type, not by name: a plug-in's own element kind may call itself "Object".
  auto* object = dynamic_cast<xml::XmlObject*>(element.get());
  if (object == nullptr) return nullptr;
  element.release();
  return std::unique_ptr<xml::XmlObject>(object);
}

void addObject(xml::XmlObject& parent, std::unique_ptr<xml::XmlElement> element) {
  if (auto object = asObject(std::move(element))) parent.objects.push_back(std::move(object));
}

std::unique_ptr<xml::XmlProperty> categoryValue(const std::string& category, const std::string& value) {
  auto property = std::make_unique<xml::XmlProperty>();
  property->setAttribute(XmlVocabulary::category, category);
  property->setAttribute(XmlVocabulary::value, value);
  return property;
}

std::unique_ptr<xml::XmlList> categoryList(const std::string& category) {
  auto list = std::make_unique<xml::XmlList>();
  list->setAttribute(XmlVocabulary::category, category);
  return list;
}

}  // namespace

std::unique_ptr<xml::XmlObject> XmlConverter::commandPathToXml(const CommandPath& path) {
  auto object = std::make_unique<xml::XmlObject>();
  object->setAttribute(XmlVocabulary::category, XmlVocabulary::commandPath);
  object->properties.push_back(namedValue(XmlVocabulary::name, path.getName()));
  object->properties.push_back(namedValue(XmlVocabulary::timeout, toString(path.getTimeoutSeconds())));
  return object;
}

std::unique_ptr<xml::XmlList> XmlConverter::commandPathsToXml(const Device::CommandPaths& paths) {
  auto list = categoryList(XmlVocabulary::commandPathList);
  for (const auto& path : paths) list->items.push_back(commandPathToXml(*path.second));
  return list;
}

std::unique_ptr<xml::XmlObject> XmlConverter::commandResultToXml(const CommandResult& result) {
  auto object = std::make_unique<xml::XmlObject>();
  if (result.getCommand()) addObject(*object, result.getCommand()->toXml());
  if (result.getProtocolResult()) addObject(*object, result.getProtocolResult()->toXml());
  object->setAttribute(XmlVocabulary::category, XmlVocabulary::commandResult);
  object->objects.push_back(statusToXml(result.getStatus()));
  if (!result.isQuietToXml()) {
    auto input = payloadToXml(result.getInputPayload());
    input->setAttribute(XmlVocabulary::category, XmlVocabulary::inputPayload);
    object->properties.push_back(std::move(input));
    auto output = payloadToXml(result.getOutputPayload());
    output->setAttribute(XmlVocabulary::category, XmlVocabulary::outputPayload);
    object->properties.push_back(std::move(output));
  }
  object->properties.push_back(categoryValue(XmlVocabulary::quietToXml, boolToString(result.isQuietToXml())));
  object->properties.push_back(
      categoryValue(XmlVocabulary::startTime, boost::posix_time::to_simple_string(result.getStartTime())));
  object->properties.push_back(
      categoryValue(XmlVocabulary::endTime, boost::posix_time::to_simple_string(result.getEndTime())));
  object->properties.push_back(
      categoryValue(XmlVocabulary::duration, boost::posix_time::to_simple_string(result.getDuration())));
  if (result.getCommandPath()) object->objects.push_back(commandPathToXml(*result.getCommandPath()));
  return object;
}

std::unique_ptr<xml::XmlList> XmlConverter::commandHistoryToXml(const CommandHistory& history) {
  CommandHistory copy(history);
  auto list = categoryList(XmlVocabulary::commandHistory);
  list->setAttribute(XmlVocabulary::size, toString(copy.size()));
  list->setAttribute(XmlVocabulary::maxSize, toString(copy.getMaxSize()));
  while (copy.size() != 0) {
    list->items.push_back(commandResultToXml(copy.getOldest()));
    copy.removeOldest();
  }
  return list;
}

std::unique_ptr<xml::XmlList> XmlConverter::commandSetsToXml(const Device::CommandSets& sets) {
  auto list = categoryList(XmlVocabulary::commandSetList);
  for (const auto& set : sets) {
    auto item = std::make_unique<xml::XmlObject>();
    item->setAttribute(XmlVocabulary::category, XmlVocabulary::commandSet);
    item->properties.push_back(namedValue(XmlVocabulary::name, set.first));
    item->properties.push_back(namedValue(XmlVocabulary::commandPathName, set.second));
    list->items.push_back(std::move(item));
  }
  return list;
}

std::unique_ptr<xml::XmlList> XmlConverter::partitionsToXml(const Device::Partitions& partitions) {
  auto list = categoryList(XmlVocabulary::partitionList);
  for (const AttributeMap& partition : partitions) {
    auto item = attributeMapToXml(partition);
    item->setAttribute(XmlVocabulary::category, XmlVocabulary::partition);
    list->items.push_back(std::move(item));
  }
  return list;
}

std::unique_ptr<xml::XmlObject> XmlConverter::deviceToXml(const Device& device) {
  auto object = std::make_unique<xml::XmlObject>();
  object->setAttribute(XmlVocabulary::category, XmlVocabulary::device);
  object->objects.push_back(attributeMapToXml(device.getAttributes()));
  object->lists.push_back(commandSetsToXml(device.getCommandSets()));
  object->lists.push_back(commandPathsToXml(device.getCommandPaths()));
  object->lists.push_back(partitionsToXml(device.getPartitions()));
  return object;
}

std::unique_ptr<xml::XmlList> XmlConverter::deviceListToXml(const DeviceManager& manager) {
  auto list = categoryList(XmlVocabulary::deviceList);
  for (const auto& device : manager.getDevices()) list->items.push_back(deviceToXml(*device));
  return list;
}

}  // namespace vesk::core
