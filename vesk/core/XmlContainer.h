#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vesk/core/XmlElement.h"
#include "vesk/core/XmlList.h"
#include "vesk/core/XmlProperty.h"

namespace vesk::core::xml {

class XmlObject;

// The common part of Object and Message, which hold, write and search their children alike:
// written Properties first, then Lists, then Objects; searched Objects, Lists, Properties.
class XmlContainer : public XmlElement {
 public:
  ~XmlContainer() override;

  void toXml(std::string& output) const override;
  XmlElements find(const std::string& elementName, const std::string& attributeName,
                   const std::string& attributeValue, std::uint8_t depth) const override;
  bool isEmpty() const override;

  std::vector<std::unique_ptr<XmlList>> lists;
  std::vector<std::unique_ptr<XmlProperty>> properties;
  std::vector<std::unique_ptr<XmlObject>> objects;

 protected:
  explicit XmlContainer(std::string name);

  // Copies the attributes and clones the children into a new element of the same kind.
  void copyInto(XmlContainer& copy) const;
};

}  // namespace vesk::core::xml
