/*
 * Handles an element and its three vectors of children as one: writing, searching and copying do
 * the element's own part first, then hand each vector to a detail helper.
 */
#include "vesk/core/XmlContainer.h"

#include <utility>

#include "vesk/core/XmlObject.h"

namespace vesk::core::xml {

XmlContainer::XmlContainer(std::string name) : XmlElement(std::move(name)) {}

// Defined here because destroying the objects vector needs the complete XmlObject, which the
// header only forward-declares.
XmlContainer::~XmlContainer() = default;

void XmlContainer::toXml(std::string& output) const {
  writeStartTag(output);
  detail::writeAll(properties, output);
  detail::writeAll(lists, output);
  detail::writeAll(objects, output);
  writeEndTag(output);
}

XmlElements XmlContainer::find(const std::string& elementName, const std::string& attributeName,
                               const std::string& attributeValue, std::uint8_t depth) const {
  // Also keeps depth - 1 below from going negative: -1 would become 255 as a std::uint8_t.
  if (depth == 0) return {};
  XmlElements results = XmlElement::find(elementName, attributeName, attributeValue, depth);
  detail::findInAll(objects, results, elementName, attributeName, attributeValue, depth - 1);
  detail::findInAll(lists, results, elementName, attributeName, attributeValue, depth - 1);
  detail::findInAll(properties, results, elementName, attributeName, attributeValue, depth - 1);
  return results;
}

bool XmlContainer::isEmpty() const {
  return attributes.empty() && lists.empty() && properties.empty() && objects.empty();
}

// The name is not set here, so copy must already have been constructed with it.
void XmlContainer::copyInto(XmlContainer& copy) const {
  copy.attributes = attributes;
  detail::cloneAll(properties, copy.properties);
  detail::cloneAll(lists, copy.lists);
  detail::cloneAll(objects, copy.objects);
}

}  // namespace vesk::core::xml
