// The kit reads XML by building its element tree straight from the parser; before, it went through
// a property tree. Both must give the same tree for every text and refuse the same texts; a reading
// to a depth must give that tree cut at the depth, and one that leaves the payload values in the
// text the same tree once they are put back.

#include <cstdint>
#include <string>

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

// Puts every payload value that the reading left in the text back into its Property.
void restorePayloads(XmlElement& element, const vesk::core::PayloadTexts& payloads) {
  const auto found = payloads.find(&element);
  if (found != payloads.end()) element.setAttribute("value", std::string(found->second));
  if (auto* list = dynamic_cast<XmlList*>(&element)) {
    for (auto& item : list->items) restorePayloads(*item, payloads);
  }
  if (auto* container = dynamic_cast<XmlContainer*>(&element)) {
    for (auto& child : container->objects) restorePayloads(*child, payloads);
    for (auto& child : container->lists) restorePayloads(*child, payloads);
    for (auto& child : container->properties) restorePayloads(*child, payloads);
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

  vesk::core::PayloadTexts payloads;
  const auto leaving = XmlConverter::toXml(text, payloads);
  check((leaving == nullptr) == (tree == nullptr));
  if (leaving) {
    restorePayloads(*leaving, payloads);
    check(vesk::core::toXmlString(*leaving) == vesk::core::toXmlString(*tree));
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
