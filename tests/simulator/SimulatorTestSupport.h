#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simulator/Document.h"

namespace quillon::test {

using simulator::Element;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A request in the tool's form: the root with its feature and method, "Scan", one "Devices" list
// per identifier (kind, text), further root properties and the "Properties" object's entries.
inline std::string requestText(const std::string& feature, const std::string& method, const Pairs& devices = {},
                               const Pairs& rootProperties = {}, const Pairs& inputProperties = {}) {
  Element root("Object");
  root.set("name", feature);
  root.set("type", method);
  Element& scan = root.addProperty("Scan", "true");
  scan.set("category", "attribute");
  scan.set("type", "boolean");
  for (const auto& [name, value] : rootProperties) root.addProperty(name, value).set("category", "attribute");
  for (const auto& [kind, text] : devices) {
    Element& list = root.lists.emplace_back("List");
    list.set("name", "Devices");
    Element& identifier = list.addObject("Device").addProperty(kind, text);
    identifier.set("category", "attribute");
    identifier.set("type", "string");
  }
  if (!inputProperties.empty()) {
    Element& properties = root.addObject("Properties");
    for (const auto& [name, value] : inputProperties) {
      Element& property = properties.addProperty(name, value);
      property.set("category", "attribute");
      property.set("type", "string");
    }
  }
  return simulator::writeDocument(root);
}

using Values = std::map<std::string, std::string>;

// What the tests read back from a reply.
struct ParsedReply {
  std::unique_ptr<Element> root;
  std::string category;
  std::string code;
  std::string message;
  const Element* output = nullptr;

  // Attribute lists of the output by their key, each as name to value.
  std::map<std::string, Values> attributeLists() const {
    std::map<std::string, Values> lists;
    if (output == nullptr) return lists;
    for (const Element& object : output->objects) {
      if (object.attribute("category") != "attributeList") continue;
      Values& values = lists[object.attribute("key")];
      for (const Element& property : object.properties) values[property.attribute("name")] = property.attribute("value");
    }
    return lists;
  }

  const Element* outputObject(const std::string& name) const {
    if (output == nullptr) return nullptr;
    for (const Element& object : output->objects) {
      if (object.attribute("name") == name) return &object;
    }
    return nullptr;
  }
};

inline Values propertiesOf(const Element& object) {
  Values values;
  for (const Element& property : object.properties) values[property.attribute("name")] = property.attribute("value");
  return values;
}

inline ParsedReply parseReply(const std::string& text) {
  ParsedReply reply;
  reply.root = simulator::readDocument(text);
  if (!reply.root) return reply;
  for (const Element& object : reply.root->objects) {
    if (object.attribute("category") == "status") {
      const Values status = propertiesOf(object);
      reply.category = status.count("Category") ? status.at("Category") : "";
      reply.code = status.count("Code") ? status.at("Code") : "";
      reply.message = status.count("Message") ? status.at("Message") : "";
    }
    if (object.attribute("category") == "Output") reply.output = &object;
  }
  return reply;
}

// Sets an environment variable for one test, restoring the old value afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::string& value) : name(std::move(name)) {
    if (const char* old = std::getenv(this->name.c_str())) previous = old;
    setenv(this->name.c_str(), value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (previous) {
      setenv(name.c_str(), previous->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name;
  std::optional<std::string> previous;
};

}  // namespace quillon::test
