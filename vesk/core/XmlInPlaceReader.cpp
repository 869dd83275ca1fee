#include "vesk/core/XmlInPlaceReader.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include <boost/property_tree/detail/rapidxml.hpp>

#include "vesk/core/Strings.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/core/XmlList.h"
#include "vesk/core/XmlMessage.h"
#include "vesk/core/XmlObject.h"

namespace vesk::core {
namespace {

namespace rapidxml = boost::property_tree::detail::rapidxml;

// The property tree's reader parses a copy of the text with white space trimmed and normalised and
// references expanded, writing into the copy. Read in place, the parser is kept from writing: no
// terminators, no expansion, no white-space changes (those touch only text content, which no
// element keeps). It then accepts the same texts and finds the same elements and attributes; the
// references are left to expandReferences, which also refuses what the parser refuses.
constexpr int inPlaceFlags =
    rapidxml::parse_no_string_terminators | rapidxml::parse_no_entity_translation | rapidxml::parse_comment_nodes;

// The text being read in place: its end (its first zero byte), so that the skips below search
// within a known length (a search to the next zero byte would read the rest of the text on every
// value under the sanitizers' string checks), and how many values they found. One per thread, in
// the static TLS block even when the kit is part of a library opened at run time: the leak
// checker's walk over dynamically allocated thread storage crashes on such libraries.
struct QuotedValueSearch {
  char* end = nullptr;
  std::uint64_t found = 0;
};
thread_local __attribute__((tls_model("initial-exec"))) QuotedValueSearch quotedValues;

// A quoted value runs to its quote or the end of the text, as the parser's tables say, found with
// one library search instead of a test of every character: payloads are hundreds of megabytes.
char* skipToQuote(char* text, char quote) {
  ++quotedValues.found;
  char* end = quotedValues.end;
  auto* found = static_cast<char*>(std::memchr(text, quote, static_cast<std::size_t>(end - text)));
  return found != nullptr ? found : end;
}

}  // namespace
}  // namespace vesk::core

// The in-place reading's skips over attribute values, specialised; nothing else parses with its
// flags. The parser's attribute reading calls skip_and_expand_character_refs, which with these
// flags (no expansion, no white-space changes) calls skip with exactly these arguments: so it does
// in Boost 1.74 and 1.81, whose parsers make the same calls. Should a later parser take
// another path, the reading stays right but slow, and the test
// XmlInPlaceReader.FindsEveryQuotedValueWithItsOwnSearch fails.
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

// How a document is read: its text, whether that holds references at all, and where the payload
// values left in the text go (null: none is left).
struct Reading {
  const char* text;
  bool references = false;
  XmlInPlaceDocument::Places* inText = nullptr;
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
// "value" that the text holds as it is stays there and its place goes into the reading's places.
void readAttributes(const rapidxml::xml_node<char>& node, xml::XmlElement& element, const Reading& reading,
                    bool payload) {
  auto& attributes = element.attributes;
  std::optional<XmlInPlaceDocument::Place> inText;
  for (const auto* attribute = node.first_attribute(); attribute != nullptr; attribute = attribute->next_attribute()) {
    if (payload && named(*attribute, XmlVocabulary::value)) {
      inText.reset();
      if (!(reading.references && holdsReference(attribute->value(), attribute->value_size()))) {
        inText = XmlInPlaceDocument::Place{static_cast<std::size_t>(attribute->value() - reading.text),
                                           attribute->value_size()};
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
  if (inText) (*reading.inText)[&element] = *inText;
}

// The element for one parsed element node, as XmlConverter::createElement makes it from the
// property tree of the same node: the attributes, then the element children that it keeps. Text,
// sections and comments inside are no elements. Containers are built down to `levels` levels, this
// one the first, each with its Properties. A child the element does not keep is not built, so no
// place of a value of it is left among the reading's places.
std::unique_ptr<xml::XmlElement> elementOf(const rapidxml::xml_node<char>& node, std::size_t levels,
                                           const Reading& reading) {
  const std::string_view name(node.name(), node.name_size());
  std::unique_ptr<xml::XmlElement> element = xml::newElementOfKind(name);
  if (!element) return nullptr;
  const bool property = name == xml::XmlProperty::elementName;
  readAttributes(node, *element, reading, property && reading.inText != nullptr && isPayload(node, reading));
  if (property) return element;
  for (const auto* child = node.first_node(); child != nullptr; child = child->next_sibling()) {
    if (child->type() != rapidxml::node_element) continue;
    const bool childProperty = named(*child, xml::XmlProperty::elementName);
    const xml::AdoptChild adopt = xml::childAdopter(*element, std::string_view(child->name(), child->name_size()));
    if (adopt == nullptr || (!childProperty && levels <= 1)) continue;
    if (auto childElement = elementOf(*child, childProperty ? 1 : levels - 1, reading)) {
      adopt(*element, std::move(childElement));
    }
  }
  return element;
}

// The root of the document read in place, built down to levels; the text is read up to its first
// zero byte, as the property tree's reader reads it.
std::unique_ptr<xml::XmlElement> readInPlace(const std::string& text, std::size_t levels,
                                             XmlInPlaceDocument::Places* inText) {
  rapidxml::xml_document<char> document;
  char* begin = const_cast<char*>(text.c_str());  // the flags keep the parser from writing
  quotedValues.end = begin + std::strlen(begin);
  document.parse<inPlaceFlags>(begin);
  const Reading reading{text.c_str(), text.find('&') != std::string::npos, inText};
  if (reading.references) checkReferences(document);
  // The first top-level node that the property tree keeps: an element, or a comment (no root).
  for (const auto* node = document.first_node(); node != nullptr; node = node->next_sibling()) {
    if (node->type() == rapidxml::node_element) return elementOf(*node, std::max<std::size_t>(levels, 1), reading);
    if (node->type() == rapidxml::node_comment) return nullptr;
  }
  return nullptr;
}

// Puts a child of that kind into the parent's sequence of its kind.
template <class Parent, class Kind, std::vector<std::unique_ptr<Kind>> Parent::*sequence>
void adopt(xml::XmlElement& parent, std::unique_ptr<xml::XmlElement> child) {
  (static_cast<Parent&>(parent).*sequence).push_back(std::unique_ptr<Kind>(static_cast<Kind*>(child.release())));
}

}  // namespace

std::unique_ptr<xml::XmlElement> xml::newElementOfKind(std::string_view name) {
  if (name == XmlMessage::elementName) return std::make_unique<XmlMessage>();
  if (name == XmlList::elementName) return std::make_unique<XmlList>();
  if (name == XmlObject::elementName) return std::make_unique<XmlObject>();
  if (name == XmlProperty::elementName) return std::make_unique<XmlProperty>();
  return nullptr;
}

xml::AdoptChild xml::childAdopter(const XmlElement& parent, std::string_view kind) {
  if (dynamic_cast<const XmlContainer*>(&parent) != nullptr) {
    if (kind == XmlList::elementName) return adopt<XmlContainer, XmlList, &XmlContainer::lists>;
    if (kind == XmlObject::elementName) return adopt<XmlContainer, XmlObject, &XmlContainer::objects>;
    if (kind == XmlProperty::elementName) return adopt<XmlContainer, XmlProperty, &XmlContainer::properties>;
  } else if (dynamic_cast<const XmlList*>(&parent) != nullptr && kind == XmlObject::elementName) {
    return adopt<XmlList, XmlObject, &XmlList::items>;
  }
  return nullptr;
}

XmlInPlaceDocument::XmlInPlaceDocument(std::string text, std::unique_ptr<xml::XmlElement> root, Places inText)
    : text_(std::move(text)), root_(std::move(root)), inText_(std::move(inText)) {}

std::optional<std::string_view> XmlInPlaceDocument::value(const xml::XmlProperty& property) const {
  const auto found = inText_.find(&property);
  if (found != inText_.end()) return std::string_view(text_).substr(found->second.offset, found->second.size);
  const auto copied = property.attributes.find(XmlVocabulary::value);
  if (copied == property.attributes.end()) return std::nullopt;
  return std::string_view(copied->second);
}

std::unique_ptr<xml::XmlElement> XmlInPlaceReader::read(const std::string& text, std::size_t levels) {
  return readInPlace(text, levels, nullptr);
}

std::unique_ptr<const XmlInPlaceDocument> XmlInPlaceReader::readLeavingPayloads(std::string&& text) {
  // Places, not views: they stay right when the text moves into the document.
  XmlInPlaceDocument::Places inText;
  auto root = readInPlace(text, std::numeric_limits<std::size_t>::max(), &inText);
  if (!root) return nullptr;
  return std::unique_ptr<const XmlInPlaceDocument>(
      new XmlInPlaceDocument(std::move(text), std::move(root), std::move(inText)));
}

std::uint64_t XmlInPlaceReader::quotedValuesSearched() { return quotedValues.found; }

}  // namespace vesk::core
