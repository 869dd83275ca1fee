/*
 * Appends named elements to an element tree and parses text back into a root object. The
 * references returned by the append functions point at elements the parent holds, so they last
 * only as long as the parent keeps them.
 */
#include "simulator/Document.h"

#include "vesk/core/XmlConverter.h"

namespace quillon::simulator {

using vesk::core::xml::XmlContainer;
using vesk::core::xml::XmlObject;
using vesk::core::xml::XmlProperty;

XmlProperty& appendProperty(XmlContainer& parent, const std::string& name, const std::string& value) {
  XmlProperty& property = *parent.properties.emplace_back(std::make_unique<XmlProperty>());
  property.setAttribute("name", name);
  property.setAttribute("value", value);
  return property;
}

XmlObject& appendObject(XmlContainer& parent, const std::string& name) {
  XmlObject& object = *parent.objects.emplace_back(std::make_unique<XmlObject>());
  object.setAttribute("name", name);
  return object;
}

std::unique_ptr<XmlObject> readObject(const std::string& text) {
  std::unique_ptr<vesk::core::xml::XmlElement> root = vesk::core::XmlConverter::toXml(text);
  // The static_cast below is unchecked, so the name decides first. A refused root is not yet
  // released and is freed by its unique_ptr.
  if (!root || root->getName() != XmlObject::elementName) return nullptr;
  return std::unique_ptr<XmlObject>(static_cast<XmlObject*>(root.release()));
}

}  // namespace quillon::simulator
