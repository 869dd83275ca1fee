/*
 * Checks the request document that is built from a feature name, a method type, a scan flag and a
 * drive identifier. buildJobRequest makes the root, the Scan property if asked for, and a Devices
 * list if the identifier is not empty. Further calls then add root properties, more drives or
 * entries of the Properties object. Most tests compare the written XML as a whole, so attribute
 * order and spacing count too; the others walk the object tree.
 */
#include "vesk/interfaces/veski/interface/Job.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vesk/core/Attributes.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/core/XmlList.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"

namespace vesk::interfaces::veski {
namespace {

using core::xml::XmlObject;

// Attributes are written in alphabetical order. The Index property of the device carries no
// displayName and no size, unlike Scan on the root.
constexpr char showDriveZero[] =
    R"(<?xml version="1.0" encoding="utf-8"?><Object name="KorvoSSD" type="GetProperties">)"
    R"(<Property category="attribute" displayName="Scan" name="Scan" size="0" type="boolean" value="true"/>)"
    R"(<List name="Devices"><Object name="Device"><Property category="attribute" name="Index" type="string" value="0"/>)"
    R"(</Object></List></Object>)";

TEST(JobRequest, GenericShowOfDriveZeroIsWrittenByteForByte) {
  // A named variable, because the form without a kind can rewrite the caller's text. The form that
  // is given a kind also takes a const string or a literal.
  std::string drive = "0";
  auto request = buildJobRequest(requestFeatures::KorvoSSD, methods::GetProperties, true, drive);
  EXPECT_EQ(core::toXmlString(*request), showDriveZero);

  // The send step's folder list comes last among the properties, still before the list.
  addRequestProperty(*request, core::attributes::AdditionalModuleDirs(), "/opt/korvo/quillon/FirmwareModules");
  EXPECT_EQ(core::toXmlString(*request),
            R"(<?xml version="1.0" encoding="utf-8"?><Object name="KorvoSSD" type="GetProperties">)"
            R"(<Property category="attribute" displayName="Scan" name="Scan" size="0" type="boolean" value="true"/>)"
            R"(<Property category="attribute" displayName="Additional Module Directories" name="AdditionalModuleDirs")"
            R"( size="0" type="vectorOfStrings" value="/opt/korvo/quillon/FirmwareModules"/>)"
            R"(<List name="Devices"><Object name="Device"><Property category="attribute" name="Index" type="string")"
            R"( value="0"/></Object></List></Object>)");
}

struct IdentifierCase {
  std::string text;
  std::string kind;
  std::string value;  // in the request and in the caller's text afterwards
};

TEST(JobRequest, DriveIdentifiersAreClassified) {
  // Digits alone make an Index, leading zeros kept, but "-1" and "1a" are serial numbers.
  // "bootdrive" counts in the three letter cases tried here, and one more character makes it a
  // serial number. The two texts that hold "lsi" in some letter case come out as Path, while
  // PHYSICALDRIVE1 without it does not.
  const IdentifierCase cases[] = {
      {"0", "Index", "0"},
      {"12", "Index", "12"},
      {"007", "Index", "007"},
      {"bootdrive", "BootDrive", "bootdrive"},
      {"BootDrive", "BootDrive", "BootDrive"},
      {"BOOTDRIVE", "BootDrive", "BOOTDRIVE"},
      {"bootdrive1", "SerialNumber", "bootdrive1"},
      {"/dev/nvme0n1", "Path", "/dev/nvme0n1"},
      {"/DEV/NVME0N1", "Path", "/DEV/NVME0N1"},
      {"PHLsi0123", "Path", "PHLsi0123"},
      {"PHYSICALDRIVE1", "SerialNumber", "PHYSICALDRIVE1"},
      {"physicalDrive1LSI", "Path", "\\\\.\\physicalDrive1LSI"},
      {"-1", "SerialNumber", "-1"},
      {"1a", "SerialNumber", "1a"},
      {"BTLJ1234", "SerialNumber", "BTLJ1234"},
  };
  for (const auto& c : cases) {
    std::string identifier = c.text;
    auto request = buildJobRequest(requestFeatures::KorvoSSD, methods::GetProperties, false, identifier);
    // The sizes are asserted, not just expected, because the lines after them index into the
    // vectors.
    ASSERT_EQ(request->lists.size(), 1u) << c.text;
    const auto& list = *request->lists[0];
    EXPECT_EQ(list.getAttribute("name"), "Devices");
    ASSERT_EQ(list.items.size(), 1u);
    const XmlObject& device = *list.items[0];
    EXPECT_EQ(device.getAttribute("name"), "Device");
    ASSERT_EQ(device.properties.size(), 1u);
    const auto& property = *device.properties[0];
    EXPECT_EQ(property.getAttribute("name"), c.kind) << c.text;
    EXPECT_EQ(property.getAttribute("value"), c.value) << c.text;
    EXPECT_EQ(identifier, c.value) << c.text;
  }
}

TEST(JobRequest, GivenKindIsTakenAsItStands) {
  const std::string identifier = "physicaldrive2lsi";
  auto request = buildJobRequest(requestFeatures::Identify, methods::Method, false, identifier, "DriveId");
  EXPECT_EQ(core::toXmlString(*request),
            R"(<?xml version="1.0" encoding="utf-8"?><Object name="Identify" type="Method"><List name="Devices">)"
            R"(<Object name="Device"><Property category="attribute" name="DriveId" type="string")"
            R"( value="physicaldrive2lsi"/></Object></List></Object>)");
}

TEST(JobRequest, NoScanAndNoDriveGiveABareRoot) {
  // An empty identifier means that no drive was named: the Devices list is left out altogether,
  // not written with an empty value. Naming a kind, as further down, does not change this.
  std::string none;
  auto request = buildJobRequest(requestFeatures::HealthScan, methods::Method, false, none);
  EXPECT_EQ(core::toXmlString(*request),
            R"(<?xml version="1.0" encoding="utf-8"?><Object name="HealthScan" type="Method"></Object>)");
  auto withKind = buildJobRequest(requestFeatures::HealthScan, methods::Method, false, "", "Index");
  EXPECT_TRUE(withKind->lists.empty());
}

TEST(JobRequest, PartsAreWrittenInTheirGroupsWhateverTheOrderOfAdding) {
  std::string drive = "BTLJ1234";
  auto request = buildJobRequest(requestFeatures::NVMeFeatures, methods::SetProperty, false, drive);
  // Creates the Properties object, which the later call for Timeout finds again, so both values
  // share one object. It is added before the second drive and the root property, yet written after
  // them: properties come first, then lists, then objects.
  addToPropertiesObject(*request, core::Attribute(core::attributes::Action(), std::string("a&b<c")));
  addDeviceIdentifier(*request, "", "Index");  // adds nothing
  // A second drive gets a Devices list of its own and does not join the first one.
  addDeviceIdentifier(*request, "/dev/sda", "Path");
  addRequestProperty(*request, core::attributes::TestType(), "short");
  addToPropertiesObject(*request, core::Attribute(core::attributes::Timeout(), std::uint32_t{5}));

  // The size depends on the way a value was added. In the Properties object it follows the value:
  // 6 for the five characters of a&b<c, taken before escaping, and 4 for a uint32.
  // addRequestProperty writes 0.
  const std::string text = core::toXmlString(*request);
  EXPECT_EQ(text,
            R"(<?xml version="1.0" encoding="utf-8"?><Object name="NVMeFeatures" type="SetProperty">)"
            R"(<Property category="attribute" displayName="Test Type" name="TestType" size="0" type="string")"
            R"( value="short"/>)"
            R"(<List name="Devices"><Object name="Device"><Property category="attribute" name="SerialNumber")"
            R"( type="string" value="BTLJ1234"/></Object></List>)"
            R"(<List name="Devices"><Object name="Device"><Property category="attribute" name="Path" type="string")"
            R"( value="/dev/sda"/></Object></List>)"
            R"(<Object name="Properties"><Property category="attribute" displayName="Action" name="Action" size="6")"
            R"( type="string" value="a&amp;b&lt;c"/><Property category="attribute" displayName="Timeout")"
            R"( name="Timeout" size="4" type="uint32" value="5"/></Object></Object>)");

  // The escaped value reads back unchanged.
  auto parsed = core::XmlConverter::toXml(text);
  ASSERT_NE(parsed, nullptr);
  // The cast is unchecked and relies on the root element being an Object, as it is in the text
  // just written.
  const auto& root = static_cast<const XmlObject&>(*parsed);
  ASSERT_EQ(root.objects.size(), 1u);
  EXPECT_EQ(root.objects[0]->properties[0]->getAttribute("value"), "a&b<c");
}

TEST(JobRequest, PropertiesObjectIsFoundByItsExactName) {
  std::string none;
  auto request = buildJobRequest(requestFeatures::Format, methods::Method, false, none);
  auto& other = *request->objects.emplace_back(std::make_unique<XmlObject>());
  // Differs from the wanted name in its first letter only. The search must pass it by, leave it
  // empty and append a second object.
  other.setAttribute("name", "properties");
  addToPropertiesObject(*request, core::Attribute(core::attributes::Type(), std::string("Sanitize")));
  ASSERT_EQ(request->objects.size(), 2u);
  EXPECT_TRUE(request->objects[0]->properties.empty());
  EXPECT_EQ(request->objects[1]->getAttribute("name"), "Properties");
  ASSERT_EQ(request->objects[1]->properties.size(), 1u);
  EXPECT_EQ(request->objects[1]->properties[0]->getAttribute("value"), "Sanitize");
}

}  // namespace
}  // namespace vesk::interfaces::veski
