// Property values typed on the command line and property lists of replies: every text, read as
// every value type, must give a status and a value that can be written back as text, which reads
// again to the same value; and every reply document a map that can be written back as XML, which
// reads again to the same entries, with the same bytes for the types whose XML form keeps them.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "vesk/core/Attribute.h"
#include "vesk/core/XmlConverter.h"

namespace {

namespace ValueType = vesk::core::ValueType;

// Whether the reader takes back what the writer wrote for the type: not for the types it refuses
// or writes no text for (double), nor for a negative number, which no type reads.
bool readsBack(const std::string& type, const std::string& written) {
  static const std::set<std::string> neither = {ValueType::double_(), ValueType::hexValue(), ValueType::sint8(),
                                                ValueType::bytepointer(), ValueType::list_uint64(),
                                                ValueType::vectorOfStrings(), ValueType::vectorOfPayloads()};
  return neither.count(type) == 0 && (written.empty() || written[0] != '-');
}

// The types whose value bytes the XML form carries unchanged; the others are read by rules of
// their own (a hexValue loses its leading zero bytes, an empty one comes back as one zero byte).
bool keepsBytes(const std::string& type) {
  static const std::set<std::string> kept = {
      ValueType::boolean(), ValueType::sint16(), ValueType::sint32(), ValueType::sint64(),      ValueType::string(),
      ValueType::uint8(),   ValueType::uint16(), ValueType::uint32(), ValueType::uint64(),      ValueType::bytepointer(),
      ValueType::list_uint64()};
  return kept.count(type) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
    const std::string written = attribute.getValueAsString();
    (void)attribute.getValueAsStrings();
    if (status.getCode() == 0 && readsBack(type, written)) {
      vesk::core::Attribute reread("Name", "Name", type);
      quillon::fuzz::check(reread.setValueFromString(written).getCode() == 0);
      quillon::fuzz::check(reread.getPayload() == attribute.getPayload() && reread.getValueAsString() == written);
    }
    // The same bytes read as every other type.
    for (const std::string& other : types) {
      vesk::core::Attribute reread("Name", "Name", other);
      reread.setPayload(attribute.getPayload());
      (void)reread.getValueAsString();
    }
  }
  if (const auto element = vesk::core::XmlConverter::toXml(text)) {
    const auto map = vesk::core::XmlConverter::xmlToAttributeMap(element);
    const auto written = vesk::core::XmlConverter::attributeMapToXml(*map);
    const auto reread = vesk::core::XmlConverter::toXml(vesk::core::toXmlString(*written));
    quillon::fuzz::check(reread != nullptr);
    const auto again = vesk::core::XmlConverter::xmlToAttributeMap(reread);
    quillon::fuzz::check(again->size() == map->size());
    for (const auto& entry : *map) {
      const auto* found = again->findAttribute(entry.first);
      quillon::fuzz::check(found != nullptr && found->second.getType() == entry.second.getType());
      if (keepsBytes(entry.second.getType())) {
        quillon::fuzz::check(found->second.getPayload() == entry.second.getPayload() &&
                             found->second.getDisplayName() == entry.second.getDisplayName());
      }
    }
    (void)vesk::core::XmlConverter::xmlToAttributeMapList(element);
  }
  return 0;
}
