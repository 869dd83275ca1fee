/*
 * Writes a Property as a single tag made from its attributes, and clones it by copying those
 * attributes alone, as there are no children to copy.
 */
#include "vesk/core/XmlProperty.h"

namespace vesk::core::xml {

XmlProperty::XmlProperty() : XmlElement(elementName) {}

XmlProperty::~XmlProperty() = default;

void XmlProperty::toXml(std::string& output) const {
  output += '<';
  output += elementName;
  writeAttributes(output);
  output += "/>";
}

std::unique_ptr<XmlElement> XmlProperty::clone() const {
  auto copy = std::make_unique<XmlProperty>();
  copy->attributes = attributes;
  return copy;
}

bool XmlProperty::isEmpty() const { return attributes.empty(); }

}  // namespace vesk::core::xml
