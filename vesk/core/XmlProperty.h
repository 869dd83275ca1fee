#pragma once

#include "vesk/core/XmlElement.h"

namespace vesk::core::xml {

// "Property": attributes only, always written as one self-closing tag.
class XmlProperty : public XmlElement {
 public:
  static constexpr char elementName[] = "Property";

  XmlProperty();
  ~XmlProperty() override;

  void toXml(std::string& output) const override;
  std::unique_ptr<XmlElement> clone() const override;
  bool isEmpty() const override;
};

}  // namespace vesk::core::xml
