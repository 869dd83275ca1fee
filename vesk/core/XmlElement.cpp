/*
 * Holds what the element kinds share: a name fixed at construction and a map of attributes, with
 * the code that matches, edits, imports and writes them. A kind's toXml can frame its children
 * with writeStartTag and writeEndTag, and toXmlDocument puts the declaration in front of the
 * result. Values stay unescaped in the map and are escaped only on writing, so setAttribute takes
 * plain text.
 */
#include "vesk/core/XmlElement.h"

#include <utility>

#include <boost/property_tree/ptree.hpp>

namespace vesk::core::xml {

namespace {

// One pass, so the ampersand of an entity is never escaped again; every other byte is kept. Tab,
// line feed and carriage return go as references: a conforming reader turns them into blanks in
// an attribute value when they stand as they are.
void appendEscaped(const std::string& value, std::string& output) {
  for (const char c : value) {
    switch (c) {
      case '&': output += "&amp;"; break;
      case '<': output += "&lt;"; break;
      case '>': output += "&gt;"; break;
      case '"': output += "&quot;"; break;
      case '\'': output += "&apos;"; break;
      case '\t': output += "&#9;"; break;
      case '\n': output += "&#10;"; break;
      case '\r': output += "&#13;"; break;
      default: output += c; break;
    }
  }
}

}  // namespace

XmlElement::XmlElement(std::string name) : name(std::move(name)) {}

XmlElement::~XmlElement() = default;

// Tests this element alone, giving one clone or nothing; a kind with children overrides it to add
// theirs.
XmlElements XmlElement::find(const std::string& elementName, const std::string& attributeName,
                             const std::string& attributeValue, std::uint8_t /*depth*/) const {
  XmlElements results;
  if (!elementName.empty() && elementName != name) return results;
  // A missing attribute reads as "", so a name with an empty value also matches elements that lack
  // it.
  if (!attributeName.empty() && getAttribute(attributeName) != attributeValue) return results;
  results.push_back(clone());
  return results;
}

const std::string& XmlElement::getAttribute(const std::string& attributeName) const {
  // Static, so that the reference returned for a missing attribute outlives the call.
  static const std::string absent;
  const auto found = attributes.find(attributeName);
  return found == attributes.end() ? absent : found->second;
}

void XmlElement::setAttribute(const std::string& attributeName, const std::string& value) {
  attributes[attributeName] = value;
}

void XmlElement::removeAttribute(const std::string& attributeName) { attributes.erase(attributeName); }

void XmlElement::clearAttributes() { attributes.clear(); }

void XmlElement::writeAttributes(std::string& output) const {
  for (const auto& [attributeName, value] : attributes) {
    output += ' ';
    output += attributeName;
    output += "=\"";
    // Only the value is escaped: a<b goes out as a&lt;b, but the name is written as it stands.
    appendEscaped(value, output);
    output += '"';
  }
}

std::string XmlElement::toXmlDocument() const {
  std::string document = xmlDeclaration;
  toXml(document);
  return document;
}

void XmlElement::importAttributes(const boost::property_tree::ptree& node) {
  const auto parsed = node.get_child_optional("<xmlattr>");
  if (!parsed) return;
  // Merges into the attributes already held: a name present in both takes the parsed value, the
  // others stay.
  for (const auto& [attributeName, entry] : *parsed) attributes[attributeName] = entry.data();
}

void XmlElement::writeStartTag(std::string& output) const {
  output += '<';
  output += name;
  writeAttributes(output);
  output += '>';
}

void XmlElement::writeEndTag(std::string& output) const {
  output += "</";
  output += name;
  output += '>';
}

}  // namespace vesk::core::xml
