/*
 * Declares an element that owns its objects and keeps their order when it writes, searches or
 * clones them.
 */
#pragma once

#include "vesk/core/XmlElement.h"

namespace vesk::core::xml {

// Incomplete here; code that destroys items needs the full type from XmlObject.h.
class XmlObject;

// "List": an ordered sequence of Objects.
class XmlList : public XmlElement {
 public:
  static constexpr char elementName[] = "List";

  XmlList();
  ~XmlList() override;

  void toXml(std::string& output) const override;
  XmlElements find(const std::string& elementName, const std::string& attributeName,
                   const std::string& attributeValue, std::uint8_t depth) const override;
  std::unique_ptr<XmlElement> clone() const override;
  bool isEmpty() const override;

  std::vector<std::unique_ptr<XmlObject>> items;
};

}  // namespace vesk::core::xml
