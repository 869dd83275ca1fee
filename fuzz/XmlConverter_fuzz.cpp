// Replies of the features library and saved files are read by the XML reader: no text may crash
// it, and whatever tree it builds must be written and read back unchanged.

#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "vesk/core/XmlConverter.h"

using quillon::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::fuzz::prepareLogging();
  using namespace vesk::core;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const auto tree = XmlConverter::toXml(text);
  if (!tree) return 0;
  const std::string written = toXmlString(*tree);
  check(toXmlString(*tree->clone()) == written);
  tree->find("", "", "", 255);

  // A value holding a zero byte (from "&#0;") ends the written text for any reader.
  if (written.find('\0') != std::string::npos) return 0;
  const auto reread = XmlConverter::toXml(written);
  check(reread != nullptr);
  check(toXmlString(*reread) == written);
  return 0;
}
