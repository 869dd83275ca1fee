/*
 * Turns plain name and value pairs into request text, and reply text back into maps and pointers
 * that tests can compare. Both ways go through an XmlObject tree: requestText fills one and writes
 * it out, parseReply reads one and picks out its status and output objects. The lookups in
 * ParsedReply then search that output. The tree belongs to the reply, so whatever they point to
 * lives only as long as the reply does.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "simulator/Document.h"
#include "support/Fifo.h"
#include "support/ScopedEnvironment.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/core/XmlList.h"

namespace quillon::test {

using vesk::core::xml::XmlObject;
using vesk::core::xml::XmlProperty;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A request in the tool's form: the root with its feature and method, "Scan", one "Devices" list
// per identifier (kind, text), further root properties and the "Properties" object's entries.
inline std::string requestText(const std::string& feature, const std::string& method, const Pairs& devices = {},
                               const Pairs& rootProperties = {}, const Pairs& inputProperties = {}) {
  XmlObject root;
  root.setAttribute("name", feature);
  root.setAttribute("type", method);
  XmlProperty& scan = simulator::appendProperty(root, "Scan", "true");
  scan.setAttribute("category", "attribute");
  scan.setAttribute("type", "boolean");
  for (const auto& [name, value] : rootProperties) {
    simulator::appendProperty(root, name, value).setAttribute("category", "attribute");
  }
  for (const auto& [kind, text] : devices) {
    // The root owns the list through a unique_ptr, so this reference stays good even when
    // root.lists grows. Each pair gets a list of its own; two devices are never merged into one.
    auto& list = *root.lists.emplace_back(std::make_unique<vesk::core::xml::XmlList>());
    list.setAttribute("name", "Devices");
    auto& device = *list.items.emplace_back(std::make_unique<XmlObject>());
    device.setAttribute("name", "Device");
    XmlProperty& identifier = simulator::appendProperty(device, kind, text);
    identifier.setAttribute("category", "attribute");
    identifier.setAttribute("type", "string");
  }
  // Without entries the "Properties" object is left out, not sent empty.
  if (!inputProperties.empty()) {
    XmlObject& properties = simulator::appendObject(root, "Properties");
    for (const auto& [name, value] : inputProperties) {
      XmlProperty& property = simulator::appendProperty(properties, name, value);
      property.setAttribute("category", "attribute");
      property.setAttribute("type", "string");
    }
  }
  return vesk::core::toXmlString(root);
}

using Values = std::map<std::string, std::string>;

// The map sorts by name, so comparisons ignore the order of properties. If a name occurs twice,
// the last value wins.
inline Values propertiesOf(const XmlObject& object) {
  Values values;
  for (const auto& property : object.properties) values[property->getAttribute("name")] = property->getAttribute("value");
  return values;
}

// What the tests read back from a reply.
struct ParsedReply {
  std::unique_ptr<XmlObject> root;
  std::string category;
  std::string code;
  std::string message;
  // Points into root and is not owned. Moving the reply keeps it valid, because the tree itself
  // stays where it is on the heap.
  const XmlObject* output = nullptr;

  // Attribute lists of the output by their key, each as name to value.
  std::map<std::string, Values> attributeLists() const {
    std::map<std::string, Values> lists;
    if (output == nullptr) return lists;
    for (const auto& object : output->objects) {
      // Objects of other categories are skipped, such as the structured SMART answers; those are
      // reached through outputObject.
      if (object->getAttribute("category") == "attributeList") lists[object->getAttribute("key")] = propertiesOf(*object);
    }
    return lists;
  }

  // The first object of the output whose attribute has this value.
  const XmlObject* outputObject(const std::string& value, const std::string& attribute = "name") const {
    if (output == nullptr) return nullptr;
    for (const auto& object : output->objects) {
      if (object->getAttribute(attribute) == value) return object.get();
    }
    return nullptr;
  }
};

inline ParsedReply parseReply(const std::string& text) {
  ParsedReply reply;
  reply.root = simulator::readObject(text);
  // Text that cannot be read gives a reply with empty strings and a null output, so a test
  // expecting code "0" fails instead of crashing here.
  if (!reply.root) return reply;
  for (const auto& object : reply.root->objects) {
    if (object->getAttribute("category") == "status") {
      const Values status = propertiesOf(*object);
      // A missing field reads as "", the same as one that is present but empty.
      reply.category = status.count("Category") ? status.at("Category") : "";
      reply.code = status.count("Code") ? status.at("Code") : "";
      reply.message = status.count("Message") ? status.at("Message") : "";
    }
    if (object->getAttribute("category") == "Output") reply.output = object.get();
  }
  return reply;
}

}  // namespace quillon::test
