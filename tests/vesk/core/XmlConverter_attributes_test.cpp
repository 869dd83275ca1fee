/*
 * Tests the conversion between attributes and their XML form in both directions. Writing is
 * checked by comparing complete XML text, reading by comparing the raw bytes an attribute holds,
 * since a value could print correctly and still be stored at the wrong width. Further tests send
 * attributes out and back, and collect maps from objects, messages, lists and a parsed reply. Two
 * small helpers serve them: one turns an element into text, the other builds a property by hand so
 * that type, value and category can be chosen freely, bad ones included.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/AttributeBytes.h"
#include "vesk/core/Attribute.h"
#include "vesk/core/AttributeMap.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/core/XmlList.h"
#include "vesk/core/XmlMessage.h"
#include "vesk/core/XmlObject.h"
#include "vesk/core/XmlProperty.h"

namespace {

using vesk::core::Attribute;
using vesk::core::AttributeMap;
using vesk::core::Payload;
using vesk::core::Status;
using vesk::core::UInt128;
using vesk::core::XmlConverter;
using Bytes = std::vector<std::uint8_t>;
using quillon::test::bytesOf;

// toXml writes into a string the caller supplies. Returning it lets the tests compare in a single
// expression.
std::string text(const vesk::core::xml::XmlElement& element) {
  std::string out;
  element.toXml(out);
  return out;
}

// Sets neither size nor description, so the reading tests also show that a property is accepted
// without them and that the byte count follows from the type and value.
std::unique_ptr<vesk::core::xml::XmlProperty> property(const std::string& type, const std::string& value,
                                                        const std::string& category = "attribute") {
  auto element = std::make_unique<vesk::core::xml::XmlProperty>();
  element->setAttribute("category", category);
  element->setAttribute("name", "Name");
  element->setAttribute("displayName", "Display");
  element->setAttribute("type", type);
  element->setAttribute("value", value);
  return element;
}

// The XML attributes appear in alphabetical order, and description is left out when it is empty.
// The inner Attribute of each pair is the definition with name, display name and type, and the
// outer one adds the value. A definition alone is written with size 0, and for sint32 with the
// value -1. The size of a string counts its closing zero byte, so "abc" has size 4.
TEST(AttributeXml, PropertyForm) {
  struct Case {
    const char* what;
    Attribute attribute;
    std::string xml;
  };
  Attribute described(Attribute("Temperature", "Temperature", "uint16"), std::uint16_t{35});
  described.setDescription("Celsius");
  const std::vector<Case> cases{
      {"number", Attribute(Attribute("Temperature", "Temperature", "uint16"), std::uint16_t{35}),
       R"(<Property category="attribute" displayName="Temperature" name="Temperature" size="2" type="uint16" value="35"/>)"},
      {"description", described,
       R"(<Property category="attribute" description="Celsius" displayName="Temperature" name="Temperature" size="2" type="uint16" value="35"/>)"},
      {"string", Attribute(Attribute("Serial", "Serial Number", "string"), "abc"),
       R"(<Property category="attribute" displayName="Serial Number" name="Serial" size="4" type="string" value="abc"/>)"},
      {"boolean", Attribute(Attribute("Scan", "Scan", "boolean"), true),
       R"(<Property category="attribute" displayName="Scan" name="Scan" size="1" type="boolean" value="True"/>)"},
      {"definition", Attribute("Index", "Index", "sint32"),
       R"(<Property category="attribute" displayName="Index" name="Index" size="0" type="sint32" value="-1"/>)"},
      {"escaped", Attribute(Attribute("Q", "a<b", "string"), "\"&'"),
       R"(<Property category="attribute" displayName="a&lt;b" name="Q" size="4" type="string" value="&quot;&amp;&apos;"/>)"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(*XmlConverter::attributeToXml(c.attribute)), c.xml) << c.what;
}

// An empty map still has an opening and a closing tag, whereas a property closes itself. The
// properties of a status carry a name and a value alone, without the category, type and size an
// attribute has, and come in the order Category, Code, Message.
TEST(AttributeXml, MapAndStatusForms) {
  EXPECT_EQ(text(*XmlConverter::attributeMapToXml(AttributeMap())), R"(<Object category="attributeList"></Object>)");
  AttributeMap map;
  map.setAttribute(Attribute(Attribute("Lane", "Lane", "uint16"), std::uint16_t{3}));
  EXPECT_EQ(text(*XmlConverter::attributeMapToXml(map)),
            R"(<Object category="attributeList"><Property category="attribute" displayName="Lane" name="Lane" size="2" type="uint16" value="3"/></Object>)");

  struct Case {
    Status status;
    std::string xml;
  };
  const std::vector<Case> cases{
      {vesk::core::KitStatus::invalidValueTypeProvidedForAttribute(),
       R"(<Object category="status"><Property name="Category" value="0"/><Property name="Code" value="40"/>)"
       R"(<Property name="Message" value="Invalid value type provided for the attribute."/></Object>)"},
      {Status(-2, -1, "x & y"),
       R"(<Object category="status"><Property name="Category" value="-2"/><Property name="Code" value="-1"/>)"
       R"(<Property name="Message" value="x &amp; y"/></Object>)"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(*XmlConverter::statusToXml(c.status)), c.xml);
}

// Bytes are written as two upper-case hexadecimal digits each, without a prefix: 0x01 keeps its
// leading zero and gives "01AB". A pointer with a length and a Payload object must give the same
// text, and an empty Payload still gives a property, with size 0.
TEST(AttributeXml, PayloadForm) {
  const std::uint8_t bytes[] = {0x01, 0xAB};
  const std::string expected =
      R"(<Property category="payload" displayName="payload" name="payload" size="2" type="bytepointer" value="01AB"/>)";
  EXPECT_EQ(text(*XmlConverter::payloadToXml(bytes, 2)), expected);
  EXPECT_EQ(text(*XmlConverter::payloadToXml(Payload(bytes, 2))), expected);
  EXPECT_EQ(text(*XmlConverter::payloadToXml(Payload())),
            R"(<Property category="payload" displayName="payload" name="payload" size="0" type="bytepointer" value=""/>)");
}

// Expected bytes are in little-endian order, lowest first. Values too large for a type of up to 16
// bits are cut to their low bytes and not limited: 384 is 0x180 and leaves 0x80 in a sint8, and
// 70000 is 0x11170 and leaves 0x70, 0x11. This differs from reading the same text with stringToInt
// at 16 bits, which gives 0xFFFF for 70000. A boolean is 1 for "true" in any letter case, so "1"
// is read without complaint but becomes 0.
TEST(AttributeXml, ReadingByType) {
  struct Case {
    std::string type;
    std::string value;
    bool read;
    Bytes bytes;
  };
  const Bytes max64(8, 0xFF);
  // Refused text gives no attribute at all, which is not the same as an attribute without bytes:
  // "0A1" has an odd number of digits and is read as a bytepointer holding nothing. The 64-bit
  // unsigned types refuse what exceeds 64 bits. uint128 takes decimal digits alone, so "010" is 10
  // while "0x10" and 2^128 are refused. A double must use up its whole text, without a leading
  // blank or trailing letters. Type names are matched with their letter case, so "UINT16" is
  // unknown.
  const std::vector<Case> cases{
      {"boolean", "True", true, {1}},
      {"boolean", "TRUE", true, {1}},
      {"boolean", "1", true, {0}},
      {"sint8", "-1", true, {0xFF}},
      {"sint8", "384", true, {0x80}},
      {"sint16", "-2", true, {0xFE, 0xFF}},
      {"sint16", "70000", true, {0x70, 0x11}},
      {"sint32", "-1", true, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"sint64", "-2", true, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"string", "abc", true, {'a', 'b', 'c', 0}},
      {"string", "", true, {0}},
      {"uint8", "300", true, {0x2C}},
      {"uint16", "70000", true, {0x70, 0x11}},
      {"uint32", "0x10", true, {0x10, 0, 0, 0}},
      {"uint64", "18446744073709551615", true, max64},
      {"uint64", "18446744073709551616", false, {}},
      {"ulong", "18446744073709551615", true, max64},
      {"ulong", "0xFFFFFFFFFFFFFFFF0", false, {}},
      {"uint128", "18446744073709551616", true, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"uint128", "010", true, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"uint128", "340282366920938463463374607431768211456", false, {}},
      {"uint128", "0x10", false, {}},
      {"uint128", "", false, {}},
      {"double", "1.5", true, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {"double", "1.5x", false, {}},
      {"double", " 1.5", false, {}},
      {"double", "", false, {}},
      {"bytepointer", "01AB", true, {0x01, 0xAB}},
      {"bytepointer", "0A1", true, {}},
      {"list_uint64", "317E3200", true, {0x31, 0x7E, 0x32, 0x00}},
      {"vectorOfStrings", "a~b", true, {'a', '~', 'b', 0}},
      {"hexValue", "0x00FF", true, {0x00, 0xFF}},
      {"hexValue", "0x0", true, {0x00}},
      {"hexValue", "0x123", true, {}},
      {"vectorOfPayloads", "", false, {}},
      {"UINT16", "5", false, {}},
      {"", "5", false, {}},
  };
  for (const Case& c : cases) {
    const auto attribute = XmlConverter::xmlToAttribute(*property(c.type, c.value));
    // Stops the test on a mismatch, because the lines below use the pointer. Rows that expect a
    // refusal end at the continue.
    ASSERT_EQ(attribute != nullptr, c.read) << c.type << " " << c.value;
    if (!attribute) continue;
    EXPECT_EQ(bytesOf(*attribute), c.bytes) << c.type << " " << c.value;
    EXPECT_EQ(attribute->getName(), "Name");
    EXPECT_EQ(attribute->getDisplayName(), "Display");
    EXPECT_EQ(attribute->getType(), c.type);
    EXPECT_EQ(attribute->getDescription(), "");
  }
}

// Nothing is trimmed or matched loosely here: a different case or a trailing blank in the category
// is enough for the property to be skipped.
TEST(AttributeXml, CategoryMustBeExactlyAttribute) {
  for (const std::string category : {"payload", "", "Attribute", "attribute "}) {
    EXPECT_EQ(XmlConverter::xmlToAttribute(*property("uint16", "5", category)), nullptr) << category;
  }
  auto described = property("uint16", "5");
  described->setAttribute("description", "Celsius");
  EXPECT_EQ(XmlConverter::xmlToAttribute(described)->getDescription(), "Celsius");
  // A null element is accepted and gives null back, the same answer as for a property that is
  // refused.
  EXPECT_EQ(XmlConverter::xmlToAttribute(std::unique_ptr<vesk::core::xml::XmlProperty>()), nullptr);
}

// The values sit where a wrong conversion would show: the lowest sint8, the largest uint64 and
// uint128, numbers too wide for the next smaller type, and raw bytes with a zero in front that
// must not end the data. hexValue is handled separately below because it does not come back
// unchanged.
TEST(AttributeXml, WrittenPropertiesReadBack) {
  const std::uint8_t raw[] = {0x00, 0x9C, 0xFF};
  const std::vector<Attribute> attributes{
      Attribute(Attribute("B", "b", "boolean"), true),
      Attribute(Attribute("S8", "s", "sint8"), std::int8_t{-128}),
      Attribute(Attribute("S16", "s", "sint16"), std::int16_t{-300}),
      Attribute(Attribute("S32", "s", "sint32"), std::int32_t{-70000}),
      Attribute(Attribute("S64", "s", "sint64"), std::int64_t{-5000000000}),
      Attribute(Attribute("T", "t", "string"), "a b\tc"),
      Attribute(Attribute("U8", "u", "uint8"), std::uint8_t{200}),
      Attribute(Attribute("U16", "u", "uint16"), std::uint16_t{65535}),
      Attribute(Attribute("U32", "u", "uint32"), std::uint32_t{4000000000}),
      Attribute(Attribute("U64", "u", "uint64"), 18446744073709551615ULL),
      Attribute(Attribute("UL", "u", "ulong"), 18446744073709551615UL),
      Attribute(Attribute("U128", "u", "uint128"), ~UInt128(0)),
      Attribute(Attribute("P", "p", "bytepointer"), raw, 3),
      Attribute(Attribute("L", "l", "list_uint64"), std::vector<std::uint64_t>{1, 255}),
      Attribute(Attribute("V", "v", "vectorOfStrings"), std::vector<std::string>{"x", "y"}),
  };
  for (const Attribute& original : attributes) {
    // The originals are const, so the description is set on a copy. It shows that the description
    // survives the trip along with the value.
    Attribute described = original;
    described.setDescription("d");
    const auto back = XmlConverter::xmlToAttribute(XmlConverter::attributeToXml(described));
    ASSERT_NE(back, nullptr) << original.getName();
    EXPECT_EQ(back->getName(), original.getName());
    EXPECT_EQ(back->getDisplayName(), original.getDisplayName());
    EXPECT_EQ(back->getType(), original.getType());
    EXPECT_EQ(back->getDescription(), "d");
    // Comparing bytes also catches a changed width, which the printed value would hide.
    EXPECT_EQ(bytesOf(*back), bytesOf(original)) << original.getName();
  }
  // A hexValue loses its leading zero bytes.
  const std::uint8_t hex[] = {0x00, 0x00, 0x12};
  // The loss happens while writing, since the reader keeps leading zeros: "0x00FF" gave two bytes
  // in the table above. Three bytes 00 00 12 go out, and one byte comes back.
  const auto back = XmlConverter::xmlToAttribute(XmlConverter::attributeToXml(Attribute(Attribute("H", "h", "hexValue"), hex, 3)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(bytesOf(*back), (Bytes{0x12}));
}

// Names that differ only in letter case stay separate entries, while a repeated name replaces the
// earlier value, so "Temperature" ends as 3 and not 1. Properties of another category are skipped,
// and so are the properties of nested objects, which leaves two entries from the four properties
// and one child built here.
TEST(AttributeXml, MapsFromObjectsMessagesAndLists) {
  vesk::core::xml::XmlObject object;
  object.properties.push_back(property("uint16", "1"));
  object.properties.back()->setAttribute("name", "Temperature");
  object.properties.push_back(property("uint16", "2"));
  object.properties.back()->setAttribute("name", "temperature");
  object.properties.push_back(property("uint16", "3"));
  object.properties.back()->setAttribute("name", "Temperature");
  object.properties.push_back(property("uint16", "4", "payload"));
  object.properties.back()->setAttribute("name", "Skipped");
  object.objects.push_back(std::make_unique<vesk::core::xml::XmlObject>());
  object.objects.back()->properties.push_back(property("uint16", "5"));

  const auto map = XmlConverter::xmlToAttributeMap(object);
  ASSERT_EQ(map->size(), 2u);
  EXPECT_EQ(bytesOf(map->begin()->second).size(), 2u);
  // The order of entries in the map is not relied on, so the texts are sorted first. Upper-case
  // letters sort before lower-case ones, which puts "Temperature" in front.
  std::vector<std::string> values;
  for (const auto& entry : *map) values.push_back(entry.first + "=" + entry.second.getValueAsString());
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<std::string>{"Temperature=3", "temperature=2"}));

  EXPECT_EQ(XmlConverter::xmlToAttributeMap(vesk::core::xml::XmlObject())->size(), 0u);
  vesk::core::xml::XmlMessage message;
  message.properties.push_back(property("string", "m"));
  // The property is called "Name" and is found as "name": lookup ignores letter case even though
  // storing does not merge such names.
  EXPECT_EQ(XmlConverter::xmlToAttributeMap(message)->findAttribute("name")->second.getValueAsString(), "m");
  // A null object gives an empty map and not a null one, so callers can ask for its size directly.
  EXPECT_EQ(XmlConverter::xmlToAttributeMap(std::unique_ptr<vesk::core::xml::XmlObject>())->size(), 0u);

  // Each list item gives one map in the same position. The first item has no properties and still
  // takes its place as an empty map, so positions keep matching the list. The text "true" comes
  // back as "True", the form in which booleans are written.
  auto list = std::make_unique<vesk::core::xml::XmlList>();
  list->items.push_back(std::make_unique<vesk::core::xml::XmlObject>());
  list->items.push_back(std::make_unique<vesk::core::xml::XmlObject>());
  list->items.back()->properties.push_back(property("boolean", "true"));
  const auto maps = XmlConverter::xmlToAttributeMapList(list);
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[0]->size(), 0u);
  EXPECT_EQ(maps[1]->findAttribute("Name")->second.getValueAsString(), "True");
}

// Follows a reply from raw text to a parsed element, to a map and back to text. The value is 2^64
// - 1, which would come back as another number if it passed through a signed integer or a double
// on the way. The display name and size return as they came, but the XML declaration does not,
// because only the element is written.
TEST(AttributeXml, ReplyTextToMapAndBack) {
  const auto element = XmlConverter::toXml(
      R"(<?xml version="1.0" encoding="utf-8"?><Object category="attributeList">)"
      R"(<Property category="attribute" displayName="Max" name="MaximumLBA" size="8" type="uint64" value="18446744073709551615"/>)"
      R"(</Object>)");
  ASSERT_NE(element, nullptr);
  const auto map = XmlConverter::xmlToAttributeMap(element);
  // Asks in lower case for "MaximumLBA". The result is a pointer to the entry, so it is checked
  // before use.
  const auto* entry = map->findAttribute("maximumlba");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->second.getValueAsString(), "18446744073709551615");
  EXPECT_EQ(text(*XmlConverter::attributeMapToXml(*map)),
            R"(<Object category="attributeList"><Property category="attribute" displayName="Max" name="MaximumLBA" size="8" type="uint64" value="18446744073709551615"/></Object>)");
}

}  // namespace
