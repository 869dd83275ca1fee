// The kit reads XML in place (XmlInPlaceReader), building its element tree straight from the parser;
// before, it went through a property tree. Both must give the same tree for every text and refuse
// the same texts; a reading to a depth must give that tree cut at the depth, and one that leaves the
// payload values in the text the same tree once they are put back.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "vesk/core/XmlConverter.h"

using quillon::fuzz::check;

namespace {

using namespace vesk::core::xml;

// What a reading to that depth keeps of a whole tree: the containers down to depth levels, each
// with its Properties.
void prune(XmlElement& element, std::size_t depth) {
  if (auto* list = dynamic_cast<XmlList*>(&element)) {
    if (depth <= 1) list->items.clear();
    for (auto& item : list->items) prune(*item, depth - 1);
  }
  if (auto* container = dynamic_cast<XmlContainer*>(&element)) {
    if (depth <= 1) {
      container->objects.clear();
      container->lists.clear();
    }
    for (auto& object : container->objects) prune(*object, depth - 1);
    for (auto& list : container->lists) prune(*list, depth - 1);
  }
}

void restorePayloads(const XmlElement& read, XmlElement& copy, const vesk::core::XmlInPlaceDocument& document);

template <class Kind>
void restoreAll(const std::vector<std::unique_ptr<Kind>>& read, const std::vector<std::unique_ptr<Kind>>& copies,
                const vesk::core::XmlInPlaceDocument& document) {
  for (std::size_t i = 0; i < read.size(); ++i) restorePayloads(*read[i], *copies[i], document);
}

// Puts every value of the document's tree, also those that the reading left in the text, into the
// Property's place in a copy of that tree.
void restorePayloads(const XmlElement& read, XmlElement& copy, const vesk::core::XmlInPlaceDocument& document) {
  if (const auto* property = dynamic_cast<const XmlProperty*>(&read)) {
    if (const auto value = document.value(*property)) copy.setAttribute("value", std::string(*value));
  }
  if (const auto* list = dynamic_cast<const XmlList*>(&read)) {
    restoreAll(list->items, dynamic_cast<XmlList&>(copy).items, document);
  }
  if (const auto* container = dynamic_cast<const XmlContainer*>(&read)) {
    auto& copied = dynamic_cast<XmlContainer&>(copy);
    restoreAll(container->objects, copied.objects, document);
    restoreAll(container->lists, copied.lists, document);
    restoreAll(container->properties, copied.properties, document);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::fuzz::prepareLogging();
  using vesk::core::XmlConverter;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const auto tree = XmlConverter::toXml(text);
  const auto reference = XmlConverter::toXmlThroughPropertyTree(text);
  check((tree == nullptr) == (reference == nullptr));
  // The text form holds every element with its kind, attributes and children in order.
  if (tree) check(vesk::core::toXmlString(*tree) == vesk::core::toXmlString(*reference));

  const auto leaving = XmlConverter::toXmlLeavingPayloads(text);
  check((leaving == nullptr) == (tree == nullptr));
  if (leaving) {
    const auto restored = leaving->root().clone();
    restorePayloads(leaving->root(), *restored, *leaving);
    check(vesk::core::toXmlString(*restored) == vesk::core::toXmlString(*tree));
  }

  // Read only as deep as a search looks, it refuses the same texts and keeps what it should.
  for (std::size_t depth = 1; depth <= 3; ++depth) {
    const auto shallow = XmlConverter::toXml(text, depth);
    check((shallow == nullptr) == (tree == nullptr));
    if (!shallow) continue;
    const auto pruned = tree->clone();
    prune(*pruned, depth);
    check(vesk::core::toXmlString(*shallow) == vesk::core::toXmlString(*pruned));
  }
  return 0;
}
