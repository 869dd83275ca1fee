#pragma once

#include <memory>
#include <string>

#include "vesk/core/XmlContainer.h"
#include "vesk/core/XmlObject.h"
#include "vesk/core/XmlProperty.h"

// Small builders over the kit's element tree for the stand-in's replies. Values are set as given
// (the tree's own addProperty cleans them), so a scenario's odd values reach the tool unchanged.
namespace quillon::simulator {

vesk::core::xml::XmlProperty& appendProperty(vesk::core::xml::XmlContainer& parent, const std::string& name,
                                             const std::string& value);
vesk::core::xml::XmlObject& appendObject(vesk::core::xml::XmlContainer& parent, const std::string& name);

// The document's root when it is an Object; null for any other text.
std::unique_ptr<vesk::core::xml::XmlObject> readObject(const std::string& text);

}  // namespace quillon::simulator
