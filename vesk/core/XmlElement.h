#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/property_tree/ptree_fwd.hpp>

namespace vesk::core::xml {

class XmlElement;
using XmlElements = std::vector<std::unique_ptr<XmlElement>>;

// One element of the kit's XML documents. Elements carry no text content: all data lives in
// the attributes and in the children of the container kinds. A parent owns its children.
class XmlElement {
 public:
  virtual ~XmlElement();
  XmlElement(const XmlElement&) = delete;
  XmlElement& operator=(const XmlElement&) = delete;

  // Appends the element's text, without the XML declaration.
  virtual void toXml(std::string& output) const = 0;
  // Clones of the matching elements in document order, a container before what it holds. The
  // depth counts levels from this element (1); containers below it are not tested, the
  // Properties of every tested container are. Empty strings match everything.
  virtual XmlElements find(const std::string& elementName, const std::string& attributeName,
                           const std::string& attributeValue, std::uint8_t depth) const;
  virtual std::unique_ptr<XmlElement> clone() const = 0;
  virtual bool isEmpty() const = 0;

  std::string getName() const { return name; }
  // "" for an attribute that is not there; valid until the attribute changes.
  const std::string& getAttribute(const std::string& attributeName) const;
  void setAttribute(const std::string& attributeName, const std::string& value);
  void removeAttribute(const std::string& attributeName);
  void clearAttributes();

  // Appends ` name="value"` for every attribute, in name order.
  void writeAttributes(std::string& output) const;
  // The XML declaration followed by the element's text.
  std::string toXmlDocument() const;
  // Takes the attributes of a parsed node (its "<xmlattr>" child); a repeated name keeps its last value.
  void importAttributes(const boost::property_tree::ptree& node);

  // Written in ascending byte order of the names.
  std::map<std::string, std::string> attributes;

 protected:
  explicit XmlElement(std::string name);

  // "<Name attributes>" and "</Name>".
  void writeStartTag(std::string& output) const;
  void writeEndTag(std::string& output) const;

 private:
  std::string name;
};

// The first 38 characters of every document.
constexpr char xmlDeclaration[] = R"(<?xml version="1.0" encoding="utf-8"?>)";

namespace detail {

// A clone that keeps its static kind; every kind's clone returns its own kind.
template <class Kind>
std::unique_ptr<Kind> cloneOf(const Kind& element) {
  return std::unique_ptr<Kind>(static_cast<Kind*>(element.clone().release()));
}

template <class Kind>
void cloneAll(const std::vector<std::unique_ptr<Kind>>& from, std::vector<std::unique_ptr<Kind>>& to) {
  for (const auto& child : from) to.push_back(cloneOf(*child));
}

template <class Kind>
void writeAll(const std::vector<std::unique_ptr<Kind>>& children, std::string& output) {
  for (const auto& child : children) child->toXml(output);
}

template <class Kind>
void findInAll(const std::vector<std::unique_ptr<Kind>>& children, XmlElements& results,
               const std::string& elementName, const std::string& attributeName,
               const std::string& attributeValue, std::uint8_t depth) {
  for (const auto& child : children) {
    for (auto& found : child->find(elementName, attributeName, attributeValue, depth)) {
      results.push_back(std::move(found));
    }
  }
}

}  // namespace detail

}  // namespace vesk::core::xml
