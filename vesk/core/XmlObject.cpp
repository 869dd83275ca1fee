/*
 * Builds and edits elements that carry attributes, Property children and nested Objects. The
 * longer constructors and addProperty overloads call the shorter ones and then set one more
 * attribute, so storing and cleaning a value happens in one place. Removal works directly on the
 * child lists.
 */
#include "vesk/core/XmlObject.h"

#include <algorithm>

#include "vesk/core/Strings.h"

namespace vesk::core::xml {

XmlObject::XmlObject() : XmlContainer(elementName) {}

// The texts are stored exactly as given; only addProperty passes values through trimNonPrintable.
XmlObject::XmlObject(const std::string& name, const std::string& description, const std::string& value)
    : XmlObject() {
  attributes["name"] = name;
  attributes["description"] = description;
  attributes["value"] = value;
}

XmlObject::XmlObject(const std::string& name, const std::string& description, const std::string& value,
                     const std::string& type)
    : XmlObject(name, description, value) {
  attributes["type"] = type;
}

XmlObject::~XmlObject() = default;

std::unique_ptr<XmlElement> XmlObject::clone() const {
  auto copy = std::make_unique<XmlObject>();
  copyInto(*copy);
  return copy;
}

void XmlObject::addProperty(const std::string& name, const std::string& value) {
  auto property = std::make_unique<XmlProperty>();
  property->attributes["name"] = name;
  property->attributes["value"] = trimNonPrintable(value);
  properties.push_back(std::move(property));
}

void XmlObject::addProperty(const std::string& name, const std::string& description, const std::string& value) {
  addProperty(name, value);
  // The two-argument overload has just appended its Property at the end, so back() is that new
  // element even when an older one has the same name.
  properties.back()->attributes["description"] = description;
}

void XmlObject::addProperty(const std::string& name, const std::string& description, const std::string& value,
                            const std::string& type) {
  addProperty(name, description, value);
  properties.back()->attributes["type"] = trimNonPrintable(type);
}

bool XmlObject::removeProperty(const std::string& name) {
  const auto found = std::find_if(properties.begin(), properties.end(),
                                  [&](const auto& property) { return property->getAttribute("name") == name; });
  if (found == properties.end()) return false;
  properties.erase(found);
  return true;
}

// A name listed twice takes away up to two Properties of that name in each Object visited.
void XmlObject::removeProperties(const std::vector<std::string>& names) {
  for (const std::string& name : names) removeProperty(name);
  for (const auto& object : objects) object->removeProperties(names);
}

}  // namespace vesk::core::xml
