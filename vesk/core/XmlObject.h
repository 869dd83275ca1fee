#pragma once

#include <string>
#include <vector>

#include "vesk/core/XmlContainer.h"

namespace vesk::core::xml {

// "Object": the element of request and reply documents, attribute lists and statuses.
class XmlObject : public XmlContainer {
 public:
  static constexpr char elementName[] = "Object";

  XmlObject();
  XmlObject(const std::string& name, const std::string& description, const std::string& value);
  XmlObject(const std::string& name, const std::string& description, const std::string& value,
            const std::string& type);
  ~XmlObject() override;

  std::unique_ptr<XmlElement> clone() const override;

  // Always appends, also when a Property of that name exists. The value (and the type) are
  // cleaned of characters outside 32..126 and of blanks at both ends; name and description are kept.
  void addProperty(const std::string& name, const std::string& value);
  void addProperty(const std::string& name, const std::string& description, const std::string& value);
  void addProperty(const std::string& name, const std::string& description, const std::string& value,
                   const std::string& type);
  // Removes the first Property of exactly that name; false when there is none.
  bool removeProperty(const std::string& name);
  // For each name the first Property of that name, here and in every Object below (Lists are not visited).
  void removeProperties(const std::vector<std::string>& names);
};

}  // namespace vesk::core::xml
