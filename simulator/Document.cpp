#include "simulator/Document.h"

#include <sstream>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

namespace quillon::simulator {

namespace {

using boost::property_tree::ptree;

// The parser recurses once per nesting level; a hostile request must not exhaust the stack.
constexpr int maximumDepth = 64;

bool nestsTooDeep(const std::string& text) {
  int depth = 0;
  std::size_t end = 0;  // the first '>' at or after the current tag
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '<') continue;
    const char next = text[i + 1];
    if (next == '/') {
      --depth;
    } else if (next != '?' && next != '!') {
      if (end <= i) end = text.find('>', i);
      if (end != std::string::npos && text[end - 1] == '/') continue;  // self-closing
      if (++depth > maximumDepth) return true;
    }
  }
  return false;
}

bool isElementKind(const std::string& name) { return name == "Object" || name == "List" || name == "Property"; }

Element build(const std::string& kind, const ptree& node) {
  Element element(kind);
  for (const auto& [name, child] : node) {
    if (name == "<xmlattr>") {
      for (const auto& [key, value] : child) element.set(key, value.data());
    } else if (kind != "Property" && isElementKind(name)) {
      if (kind == "List" && name != "Object") continue;
      Element built = build(name, child);
      if (name == "Property") {
        element.properties.push_back(std::move(built));
      } else if (name == "List") {
        element.lists.push_back(std::move(built));
      } else {
        element.objects.push_back(std::move(built));
      }
    }
  }
  return element;
}

void escapeInto(std::string& out, const std::string& value) {
  for (const char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
}

void writeInto(std::string& out, const Element& element) {
  out += '<';
  out += element.kind;
  for (const auto& [key, value] : element.attributes) {
    out += ' ';
    out += key;
    out += "=\"";
    escapeInto(out, value);
    out += '"';
  }
  if (element.kind == "Property") {
    out += "/>";
    return;
  }
  out += '>';
  for (const auto* children : {&element.properties, &element.lists, &element.objects}) {
    for (const Element& child : *children) writeInto(out, child);
  }
  out += "</";
  out += element.kind;
  out += '>';
}

}  // namespace

std::string Element::attribute(const std::string& key) const {
  const auto found = attributes.find(key);
  return found == attributes.end() ? std::string() : found->second;
}

Element& Element::addProperty(const std::string& name, const std::string& value) {
  Element& property = properties.emplace_back("Property");
  property.set("name", name);
  property.set("value", value);
  return property;
}

Element& Element::addObject(const std::string& name) {
  Element& object = objects.emplace_back("Object");
  object.set("name", name);
  return object;
}

std::unique_ptr<Element> readDocument(const std::string& text) {
  if (nestsTooDeep(text)) return nullptr;
  ptree tree;
  try {
    std::istringstream stream(text);
    boost::property_tree::read_xml(stream, tree, boost::property_tree::xml_parser::trim_whitespace);
  } catch (const std::exception&) {
    return nullptr;
  }
  if (tree.empty() || tree.begin()->first != "Object") return nullptr;
  return std::make_unique<Element>(build("Object", tree.begin()->second));
}

std::string writeDocument(const Element& root) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  writeInto(out, root);
  return out;
}

}  // namespace quillon::simulator
