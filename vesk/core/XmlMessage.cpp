/*
 * Gives a Message its element name and a clone of its own kind, filled through copyInto.
 */
#include "vesk/core/XmlMessage.h"

namespace vesk::core::xml {

XmlMessage::XmlMessage() : XmlContainer(elementName) {}

XmlMessage::~XmlMessage() = default;

std::unique_ptr<XmlElement> XmlMessage::clone() const {
  auto copy = std::make_unique<XmlMessage>();
  copyInto(*copy);
  return copy;
}

}  // namespace vesk::core::xml
