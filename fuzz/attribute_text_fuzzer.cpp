// Property values typed on the command line and property lists of replies: every text, read as
// every value type, gives a status and a value that can be written back as text, and the written
// text reads again as the type defines; every reply document gives a map that can be written back
// as XML, which reads again to the same entries, less those whose type writes no value text, with
// the same bytes for the types whose XML form keeps them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "vesk/core/Attribute.h"
#include "vesk/core/AttributeMap.h"
#include "vesk/core/XmlConverter.h"

namespace {

namespace ValueType = vesk::core::ValueType;
using quillon::fuzz::check;

// What each type's forms do, as Attribute.cpp and XmlConverter's reading define them.
struct TypeForms {
  std::string name;
  // setValueFromString takes some texts; the others it refuses, every one.
  bool readsText;
  // getValueAsString writes the value; the others write the empty text whatever the bytes, which
  // neither setValueFromString nor the XML reader takes as a value of the type.
  bool writesText;
  // The XML form carries the value bytes unchanged; the others are read by rules of their own (a
  // hexValue loses its leading zero bytes, an empty one comes back as one zero byte).
  bool keepsXmlBytes;
};

const TypeForms types[] = {
    {ValueType::string(), true, true, true},         {ValueType::sint8(), false, true, false},
    {ValueType::sint16(), true, true, true},         {ValueType::sint32(), true, true, true},
    {ValueType::sint64(), true, true, true},         {ValueType::uint8(), true, true, true},
    {ValueType::uint16(), true, true, true},         {ValueType::uint32(), true, true, true},
    {ValueType::uint64(), true, true, true},         {ValueType::uint128(), true, true, false},
    {ValueType::ulong(), true, true, false},         {ValueType::double_(), true, false, false},
    {ValueType::boolean(), true, true, true},        {ValueType::bytepointer(), false, true, true},
    {ValueType::list_uint64(), false, true, true},   {ValueType::vectorOfStrings(), false, true, false},
    {ValueType::hexValue(), false, true, false},     {ValueType::vectorOfPayloads(), false, false, false},
};

const TypeForms& formsOf(const std::string& type) {
  for (const TypeForms& forms : types) {
    if (forms.name == type) return forms;
  }
  __builtin_trap();  // the readers make no other type
}

// The text read as the type, written back, and the written text read again: a type that writes
// no text, and a negative number (a text of a signed type that begins with "-"), which no type
// reads, are refused the second time; every other written text gives the same value.
void checkTextRoundTrip(const TypeForms& forms, const std::string& text) {
  vesk::core::Attribute attribute("Name", "Name", forms.name);
  const vesk::core::Status status = attribute.setValueFromString(text);
  check(status.getCode() == 0 || attribute.getSize() == 0);  // a refusal leaves no value
  check(forms.readsText || status.getCode() != 0);
  const std::string written = attribute.getValueAsString();
  (void)attribute.getValueAsStrings();
  if (status.getCode() == 0) {
    check(forms.writesText || written.empty());
    vesk::core::Attribute reread("Name", "Name", forms.name);
    const bool negative = forms.name != ValueType::string() && written.rfind('-', 0) == 0;
    const bool readsBack = forms.writesText && !negative;
    check((reread.setValueFromString(written).getCode() == 0) == readsBack);
    if (readsBack) check(reread.getPayload() == attribute.getPayload() && reread.getValueAsString() == written);
  }
  // The same bytes read as every other type.
  for (const TypeForms& other : types) {
    vesk::core::Attribute reread("Name", "Name", other.name);
    reread.setPayload(attribute.getPayload());
    (void)reread.getValueAsString();
  }
}

// The entry of exactly that name: a lookup ignoring case could find a neighbour whose name
// differs only in case.
const vesk::core::Attribute* entryNamed(const vesk::core::AttributeMap& map, const std::string& name) {
  for (const auto& entry : map) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

void checkXmlRoundTrip(const std::string& text) {
  const auto element = vesk::core::XmlConverter::toXml(text);
  if (!element) return;
  const auto map = vesk::core::XmlConverter::xmlToAttributeMap(element);
  const auto written = vesk::core::XmlConverter::attributeMapToXml(*map);
  const auto reread = vesk::core::XmlConverter::toXml(vesk::core::toXmlString(*written));
  check(reread != nullptr);
  const auto again = vesk::core::XmlConverter::xmlToAttributeMap(reread);
  std::size_t kept = 0;
  for (const auto& entry : *map) {
    const TypeForms& forms = formsOf(entry.second.getType());
    const vesk::core::Attribute* found = entryNamed(*again, entry.first);
    if (!forms.writesText) {
      check(found == nullptr);
      continue;
    }
    ++kept;
    check(found != nullptr && found->getType() == forms.name);
    if (forms.keepsXmlBytes) {
      check(found->getPayload() == entry.second.getPayload() && found->getDisplayName() == entry.second.getDisplayName());
    }
  }
  check(again->size() == kept);
  (void)vesk::core::XmlConverter::xmlToAttributeMapList(element);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const TypeForms& forms : types) checkTextRoundTrip(forms, text);
  checkXmlRoundTrip(text);
  return 0;
}
