#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quillon::simulator {

// The stand-in's own small element tree of requests and replies, in the kit's document form:
// attributes in byte order, an Object's properties before its lists before its objects.
// It stays private to the stand-in until the kit's element tree replaces it.
struct Element {
  explicit Element(std::string kind) : kind(std::move(kind)) {}

  std::string attribute(const std::string& key) const;
  void set(const std::string& key, const std::string& value) { attributes[key] = value; }
  Element& addProperty(const std::string& name, const std::string& value);
  Element& addObject(const std::string& name);

  std::string kind;  // "Object", "List" or "Property"
  std::map<std::string, std::string> attributes;
  std::vector<Element> properties;
  std::vector<Element> lists;
  std::vector<Element> objects;  // also the items of a List
};

// Parses a document; null when the text does not parse or its first node is no Object.
std::unique_ptr<Element> readDocument(const std::string& text);

// The declaration followed by the element, without line breaks.
std::string writeDocument(const Element& root);

}  // namespace quillon::simulator
