#pragma once

#include <memory>
#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

#include "vesk/core/XmlElement.h"

namespace vesk::core {

// Conversions between XML text, element trees and the kit's values.
class XmlConverter {
 public:
  XmlConverter() = delete;

  // The root element of a document, or null when the text holds none or does not parse (logged).
  // The root is the first top-level node; a text that begins with a comment has none.
  static std::unique_ptr<xml::XmlElement> toXml(const std::string& text);
  // The element for one parsed node with its attributes and children, or null for a node that
  // is none of the four kinds. Children of other kinds are dropped.
  static std::unique_ptr<xml::XmlElement> createElement(const boost::property_tree::ptree& node,
                                                        const std::string& name);
};

// The document text of an element: the XML declaration, then the element.
std::string toXmlString(const xml::XmlElement& element);

}  // namespace vesk::core
