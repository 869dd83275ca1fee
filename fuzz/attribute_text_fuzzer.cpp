// Property values typed on the command line and property lists of replies: every text, read as
// every value type, must give a status and a value that can be written back as text, and every
// reply document a map that can be written back as XML.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vesk/core/Attribute.h"
#include "vesk/core/XmlConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace ValueType = vesk::core::ValueType;
  static const std::string types[] = {
      ValueType::string(),      ValueType::sint8(),       ValueType::sint16(),      ValueType::sint32(),
      ValueType::sint64(),      ValueType::uint8(),       ValueType::uint16(),      ValueType::uint32(),
      ValueType::uint64(),      ValueType::uint128(),     ValueType::ulong(),       ValueType::double_(),
      ValueType::boolean(),     ValueType::bytepointer(), ValueType::list_uint64(), ValueType::vectorOfStrings(),
      ValueType::hexValue(),    ValueType::vectorOfPayloads()};
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& type : types) {
    vesk::core::Attribute attribute("Name", "Name", type);
    const vesk::core::Status status = attribute.setValueFromString(text);
    if (status.getCode() != 0 && attribute.getSize() != 0) __builtin_trap();  // a refusal leaves no value
    (void)attribute.getValueAsString();
    (void)attribute.getValueAsStrings();
    // The same bytes read as every other type.
    for (const std::string& other : types) {
      vesk::core::Attribute reread("Name", "Name", other);
      reread.setPayload(attribute.getPayload());
      (void)reread.getValueAsString();
    }
  }
  if (const auto element = vesk::core::XmlConverter::toXml(text)) {
    const auto map = vesk::core::XmlConverter::xmlToAttributeMap(element);
    (void)vesk::core::XmlConverter::attributeMapToXml(*map);
    (void)vesk::core::XmlConverter::xmlToAttributeMapList(element);
  }
  return 0;
}
