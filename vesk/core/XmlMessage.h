#pragma once

#include "vesk/core/XmlObject.h"

namespace vesk::core::xml {

// "Message": a document root with the children and the text form of an Object, but not an Object.
class XmlMessage : public XmlContainer {
 public:
  static constexpr char elementName[] = "Message";

  XmlMessage();
  ~XmlMessage() override;

  std::unique_ptr<XmlElement> clone() const override;
};

}  // namespace vesk::core::xml
