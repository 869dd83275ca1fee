// The kit reads XML by building its element tree straight from the parser; before, it went through
// a property tree. Both must give the same tree for every text and refuse the same texts.

#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "vesk/core/XmlConverter.h"

using quillon::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::fuzz::prepareLogging();
  using vesk::core::XmlConverter;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const auto tree = XmlConverter::toXml(text);
  const auto reference = XmlConverter::toXmlThroughPropertyTree(text);
  check((tree == nullptr) == (reference == nullptr));
  // The text form holds every element with its kind, attributes and children in order.
  if (tree) check(vesk::core::toXmlString(*tree) == vesk::core::toXmlString(*reference));
  return 0;
}
