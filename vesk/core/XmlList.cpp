/*
 * Writes, searches and copies a list by handling its own tag and attributes first, then passing
 * the work to each item in order.
 */
#include "vesk/core/XmlList.h"

#include "vesk/core/XmlObject.h"

namespace vesk::core::xml {

XmlList::XmlList() : XmlElement(elementName) {}

// Defined here, where XmlObject is complete, because destroying items deletes the objects.
XmlList::~XmlList() = default;

void XmlList::toXml(std::string& output) const {
  writeStartTag(output);
  detail::writeAll(items, output);
  writeEndTag(output);
}

XmlElements XmlList::find(const std::string& elementName, const std::string& attributeName,
                          const std::string& attributeValue, std::uint8_t depth) const {
  // Keeps the depth - 1 below from wrapping to 255 in the eight-bit parameter.
  if (depth == 0) return {};
  XmlElements results = XmlElement::find(elementName, attributeName, attributeValue, depth);
  detail::findInAll(items, results, elementName, attributeName, attributeValue, depth - 1);
  return results;
}

std::unique_ptr<XmlElement> XmlList::clone() const {
  auto copy = std::make_unique<XmlList>();
  copy->attributes = attributes;
  detail::cloneAll(items, copy->items);
  return copy;
}

bool XmlList::isEmpty() const { return attributes.empty() && items.empty(); }

}  // namespace vesk::core::xml
