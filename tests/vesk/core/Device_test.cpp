/*
 * Runs Device against fakes that log what reaches them, so the checks cover both the result a
 * caller sees and what a path or identifier received. Several tests start from ServedDevice, where
 * a command goes from its set name to a path name, on to the path object, and its result ends in
 * the device's history. The table suites give a setUp function a new device to change before
 * common checks run. The identify tests depend on order: a default sector size comes first,
 * identifiers may replace it, and the physical size is worked out from what they leave.
 */
#include "vesk/core/Device.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/DeviceModelFakes.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/XmlConverter.h"

namespace {

namespace attributes = vesk::core::attributes;
using quillon::test::FakeCommand;
using quillon::test::FakeConnection;
using quillon::test::FakePath;
using quillon::test::IdentifyRecorder;
using quillon::test::Journal;
using quillon::test::RecordingProductIdentifier;
using quillon::test::RecordingProtocolIdentifier;
using quillon::test::deviceWithSerial;
using vesk::core::Attribute;
using vesk::core::AttributeMap;
using vesk::core::CommandResult;
using vesk::core::Device;
using vesk::core::Payload;

// Base of the table cases. The derived structs stay aggregates, so a row opens with the base in
// its own braces, as in {{"Unmapped"}, ...}, and the other members follow in declaration order.
struct NamedCase {
  const char* name;
};
// Lets gtest print a failing parameter by its name. The derived cases convert to the base here, so
// their std::function members never have to be printable.
std::ostream& operator<<(std::ostream& out, const NamedCase& c) { return out << c.name; }
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  // The name becomes part of the gtest test name, so it has to be unique within its table and made
  // of letters, digits and underscores.
  return info.param.name;
}

// A device whose "NVMe" set is served by the path "nvme0".
struct ServedDevice {
  // The set is mapped to a path name and not to the object. The text given to setCommandSet must
  // therefore equal the FakePath's name, or sendCommand finds no path for "NVMe".
  ServedDevice() : path(std::make_shared<FakePath>("nvme0")) {
    device.setAttribute(Attribute(attributes::SerialNumber(), "S1"));
    device.addCommandPath(path);
    device.setCommandSet("NVMe", "nvme0");
  }
  // Shared with the device, so a test can set the fake's answer before a command and read its log
  // afterwards.
  std::shared_ptr<FakePath> path;
  Device device;
};

TEST(Device, ServedCommandReachesItsPathWithAttributesAndPayload) {
  ServedDevice served;
  // A failing answer, code 14 in the checks below, shows that the path's own status comes back; a
  // default success could not pass for it.
  served.path->answer = vesk::core::KitStatus::requestIsOutOfBounds();
  Payload payload(4);
  *payload.at(0) = 0x7E;
  const CommandResult result = served.device.sendCommand(FakeCommand("NVMe", "Identify"), payload);
  EXPECT_EQ(served.path->log->sends, 1);
  EXPECT_EQ(served.path->log->commandName, "Identify");
  // getData returns a pointer, so this equality means that the path saw the caller's buffer itself
  // and not a copy holding the same bytes.
  EXPECT_EQ(served.path->log->payload.getData(), payload.getData());
  EXPECT_EQ(vesk::core::attributeText(served.path->log->attributes, attributes::SerialNumber()), "S1");
  EXPECT_EQ(result.getStatus().getCode(), 14);

  const CommandResult newest = served.device.getCommandHistory().getNewest();
  ASSERT_TRUE(newest.getCommandPath());
  EXPECT_EQ(newest.getCommandPath()->getName(), "nvme0");
  // The history entry carries a path of the same name but not the served object, so code that
  // reads the history must not expect to reach the live path through it.
  EXPECT_NE(newest.getCommandPath().get(), served.path.get());
  EXPECT_EQ(newest.getStatus().getCode(), 14);
}

TEST(Device, CommandAloneSendsAnEmptyPayload) {
  ServedDevice served;
  // Without a payload argument the path still receives a payload object, one of size 0.
  served.device.sendCommand(FakeCommand("NVMe", "Identify"));
  EXPECT_EQ(served.path->log->payload.getSize(), 0u);
}

struct UnservedCase : NamedCase {
  std::function<void(Device&)> setUp;
  // What isCommandSetSupported must answer. It looks at the mapping alone, so it is true for a
  // mapped set even when no path bears the mapped name.
  bool supported;
};

class DeviceUnserved : public ::testing::TestWithParam<UnservedCase> {};

TEST_P(DeviceUnserved, RecordsCode35WithTheCommandAndPayload) {
  // The device keeps its working "NVMe" path, so the count of 0 sends below proves that an "ATA"
  // command is not handed to some other path.
  ServedDevice served;
  GetParam().setUp(served.device);
  EXPECT_EQ(served.device.isCommandSetSupported("ATA"), GetParam().supported);
  Payload payload(2);
  const CommandResult result = served.device.sendCommand(FakeCommand("ATA", "SmartRead"), payload);
  EXPECT_EQ(result.getStatus(), vesk::core::KitStatus::deviceDoesNotSupportThisCommandSet());
  EXPECT_FALSE(result.getCommandPath());
  EXPECT_FALSE(result.isQuietToXml());
  ASSERT_TRUE(result.getCommand());
  EXPECT_EQ(result.getCommand()->getName(), "SmartRead");
  // The same pointer again: a command that was never sent still leaves its input reachable from
  // the result.
  EXPECT_EQ(result.getInputPayload().getData(), payload.getData());
  EXPECT_EQ(served.device.getCommandHistory().getNewest().getStatus().getCode(), 35);
  EXPECT_EQ(served.path->log->sends, 0);
  // A result without a path still prints.
  EXPECT_NE(result.toString().find("Status Code: 35"), std::string::npos);
}

// The two rows are the two ways to end without a path: "ATA" has no mapping, or it maps to
// "sata0", under which no path was added. Both give code 35 and differ only in what
// isCommandSetSupported says.
INSTANTIATE_TEST_SUITE_P(Table, DeviceUnserved,
                         ::testing::Values(UnservedCase{{"Unmapped"}, [](Device&) {}, false},
                                           UnservedCase{{"MappedToAMissingPath"},
                                                        [](Device& d) { d.setCommandSet("ATA", "sata0"); }, true}),
                         caseName<UnservedCase>);

struct QuietCase : NamedCase {
  std::function<void(Device&)> setUp;
  bool quiet;
};

class DeviceQuiet : public ::testing::TestWithParam<QuietCase> {};

// The flag comes from a device attribute and has to be the same on the returned result and on the
// copy in the history.
TEST_P(DeviceQuiet, QuietOnlyWhenTheFirstByteIsOne) {
  ServedDevice served;
  GetParam().setUp(served.device);
  EXPECT_EQ(served.device.sendCommand(FakeCommand("NVMe", "Identify")).isQuietToXml(), GetParam().quiet);
  EXPECT_EQ(served.device.getCommandHistory().getNewest().isQuietToXml(), GetParam().quiet);
}

// Only the value 1 makes a result quiet. A missing attribute, one without any bytes, 0 and 2 all
// leave it false, so a test for "not zero" would fail on the row "Two", and reading the first byte
// without a size check would go wrong on "EmptyValue".
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceQuiet,
    ::testing::Values(
        QuietCase{{"Absent"}, [](Device&) {}, false},
        QuietCase{{"EmptyValue"}, [](Device& d) { d.setAttribute(attributes::CommandResultQuietXml()); }, false},
        QuietCase{{"True"}, [](Device& d) { d.setAttribute(Attribute(attributes::CommandResultQuietXml(), true)); },
                  true},
        QuietCase{{"False"},
                  [](Device& d) { d.setAttribute(Attribute(attributes::CommandResultQuietXml(), false)); }, false},
        QuietCase{{"Two"},
                  [](Device& d) { d.setAttribute(Attribute(attributes::CommandResultQuietXml(), std::uint8_t{2})); },
                  false},
        QuietCase{{"OtherCase"},
                  [](Device& d) {
                    // Attribute names match whatever their case, so this lower-case definition is
                    // found by the usual lookup. Command set and path names, by contrast, are
                    // compared exactly.
                    d.setAttribute(Attribute(Attribute("commandresultquietxml", "", "boolean"), true));
                  },
                  true}),
    caseName<QuietCase>);

struct IdentifyCase : NamedCase {
  std::function<void(Device&)> setUp;
  std::uint32_t sectorSize;
  std::string deviceStatus;
  // When false, PhysicalSize must be absent altogether, and the 0 given for physicalSize in such a
  // row is never compared.
  bool hasPhysicalSize;
  std::int64_t physicalSize;
};

class DeviceIdentify : public ::testing::TestWithParam<IdentifyCase> {};

TEST_P(DeviceIdentify, DerivesSectorSizeStatusAndPhysicalSize) {
  Device device;
  GetParam().setUp(device);
  // identify returns the default Status in every row, even where the device status becomes
  // "Overheated": trouble in the device is told by the attribute, not by the return value.
  EXPECT_EQ(device.identify(), vesk::core::Status());
  EXPECT_EQ(vesk::core::attributeNumber(device.getAttribute(attributes::SectorSize()), 4), GetParam().sectorSize);
  EXPECT_EQ(vesk::core::attributeText(device.getAttributes(), attributes::DeviceStatus()), GetParam().deviceStatus);
  // An ASSERT, so that a wrong presence ends the case here, before the attribute's size and value
  // are looked at.
  ASSERT_EQ(device.hasAttribute(attributes::PhysicalSize()), GetParam().hasPhysicalSize);
  if (GetParam().hasPhysicalSize) {
    const Attribute size = device.getAttribute(attributes::PhysicalSize());
    EXPECT_EQ(size.getSize(), 8u);
    EXPECT_EQ(static_cast<std::int64_t>(vesk::core::attributeNumber(size, 8)), GetParam().physicalSize);
  }
}

// Takes the size apart from the data, so a row can store the single terminating zero of "" as a
// value of one byte. Such an error string must count as no error and leave the status "Healthy".
Attribute stringBytes(const Attribute& definition, const void* data, std::uint32_t size) {
  return Attribute(definition, data, size);
}

// The physical size is (MaximumLBA + 1) times the sector size, since the maximum is the last
// block's number and counting starts at 0: 999 gives 1000 * 512 = 512000. An empty MaximumLBA
// reads as 0 and gives 1 * 512 = 512. Without the attribute no size is set. A sector size stored
// before identify is reset to 512.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceIdentify,
    ::testing::Values(
        IdentifyCase{{"Bare"}, [](Device&) {}, 512, "Healthy", false, 0},
        IdentifyCase{{"ReplacesAnEarlierSectorSize"},
                     [](Device& d) { d.setAttribute(Attribute(attributes::SectorSize(), std::uint32_t{4096})); }, 512,
                     "Healthy", false, 0},
        IdentifyCase{{"MaximumLba999"},
                     [](Device& d) { d.setAttribute(Attribute(attributes::MaximumLBA(), 999ULL)); }, 512, "Healthy",
                     true, 512000},
        IdentifyCase{{"EmptyMaximumLbaCountsOneBlock"},
                     [](Device& d) { d.setAttribute(attributes::MaximumLBA()); }, 512, "Healthy", true, 512},
        IdentifyCase{{"ErrorStringOfOneZeroByte"},
                     [](Device& d) { d.setAttribute(stringBytes(attributes::ErrorString(), "", 1)); }, 512, "Healthy",
                     false, 0},
        IdentifyCase{{"ErrorStringBecomesTheStatus"},
                     [](Device& d) { d.setAttribute(Attribute(attributes::ErrorString(), "Overheated")); }, 512,
                     "Overheated", false, 0},
        IdentifyCase{{"IdentifierSetsTheSectorSize"},
                     [](Device& d) {
                       // The recorder carries an attribute for the identifier to set. It has to
                       // take effect after the reset to 512 and before the size is computed: 10
                       // blocks of 4096 bytes give 40960, where the default would give 5120.
                       IdentifyRecorder recorder{"p", std::make_shared<std::vector<std::string>>(),
                                                 std::make_shared<Attribute>(attributes::SectorSize(),
                                                                             std::uint32_t{4096})};
                       d.addProtocolIdentifier(RecordingProtocolIdentifier(recorder));
                       d.setAttribute(Attribute(attributes::MaximumLBA(), 9ULL));
                     },
                     4096, "Healthy", true, 40960}),
    caseName<IdentifyCase>);

TEST(Device, IdentifiesChildrenFirstThenProtocolThenProductIdentifiers) {
  // All identifiers write to this one vector through the shared pointer, so the order between
  // parent and child shows in a single list, whichever copy of an identifier runs.
  Journal journal = std::make_shared<std::vector<std::string>>();
  Device child = deviceWithSerial("child");
  child.addProtocolIdentifier(RecordingProtocolIdentifier({"childProtocol", journal, nullptr}));
  Device device = deviceWithSerial("parent");
  device.addChildDevice(child);
  device.addProtocolIdentifier(RecordingProtocolIdentifier({"protocol1", journal, nullptr}));
  device.addProtocolIdentifier(RecordingProtocolIdentifier({"protocol2", journal, nullptr}));
  device.addProductIdentifier(RecordingProductIdentifier({"product1", journal, nullptr}));
  device.addProductIdentifier(RecordingProductIdentifier({"product2", journal, nullptr}));
  device.identify();
  // The child runs its own protocol identifier but none of the parent's, while both of the
  // parent's product identifiers run for it too, although they were added after the child.
  EXPECT_EQ(*journal, (std::vector<std::string>{"childProtocol:child", "product1:child", "product2:child",
                                                "protocol1:parent", "protocol2:parent", "product1:parent",
                                                "product2:parent"}));
  EXPECT_EQ(device.getChildDevices()[0]->getProductIdentifiers(), device.getProductIdentifiers());
  EXPECT_EQ(vesk::core::attributeText(device.getChildDevices()[0]->getAttributes(), attributes::DeviceStatus()),
            "Healthy");
}

TEST(Device, CopiesOwnTheirChildrenAndShareThePaths) {
  ServedDevice served;
  served.device.addChildDevice(deviceWithSerial("child"));
  served.device.addPartition(AttributeMap());
  served.device.setCommandHistoryMaxSize(3);
  served.device.sendCommand(FakeCommand("NVMe", "Identify"));
  // The copy gets child devices of its own, so changing one device's child leaves the other's
  // alone. The path is the same object in both, so the two devices send through it alike.
  const Device copy(served.device);
  ASSERT_EQ(copy.getChildDevices().size(), 1u);
  EXPECT_NE(copy.getChildDevices()[0], served.device.getChildDevices()[0]);
  EXPECT_EQ(vesk::core::attributeText(copy.getChildDevices()[0]->getAttributes(), attributes::SerialNumber()), "child");
  EXPECT_EQ(copy.getCommandPath("nvme0"), served.path);
  EXPECT_EQ(copy.getCommandSets(), served.device.getCommandSets());
  EXPECT_EQ(copy.getPartitions().size(), 1u);
  EXPECT_EQ(copy.getCommandHistory().getMaxSize(), 3u);
  EXPECT_EQ(copy.getCommandHistory().size(), 1u);
}

TEST(Device, AssignmentFromItsOwnChildOrItselfIsSafe) {
  Device child = deviceWithSerial("child");
  child.addChildDevice(deviceWithSerial("grandchild"));
  Device device = deviceWithSerial("parent");
  device.addChildDevice(child);
  device.addPartition(AttributeMap());

  Device& same = device;
  // Self-assignment: an operator that emptied its members before copying would lose the child and
  // the partition checked next.
  device = same;
  ASSERT_EQ(device.getChildDevices().size(), 1u);
  EXPECT_EQ(device.getPartitions().size(), 1u);
  EXPECT_EQ(vesk::core::attributeText(device.getAttributes(), attributes::SerialNumber()), "parent");

  // The source lives inside the target, so its content must be taken over before the target's old
  // children are released. Afterwards the device has the child's serial number, no partition, and
  // the grandchild as its one child.
  device = *device.getChildDevices()[0];
  EXPECT_EQ(vesk::core::attributeText(device.getAttributes(), attributes::SerialNumber()), "child");
  EXPECT_TRUE(device.getPartitions().empty());
  ASSERT_EQ(device.getChildDevices().size(), 1u);
  EXPECT_EQ(vesk::core::attributeText(device.getChildDevices()[0]->getAttributes(), attributes::SerialNumber()),
            "grandchild");
}

TEST(Device, PathsAndSetsAreFiledByExactName) {
  Device device;
  auto first = std::make_shared<FakePath>("nvme0");
  auto second = std::make_shared<FakePath>("nvme0");
  device.addCommandPath(first);
  // A second path of the same name replaces the first, and the null one after it is ignored, which
  // leaves one entry.
  device.addCommandPath(second);
  device.addCommandPath(nullptr);
  ASSERT_EQ(device.getCommandPaths().size(), 1u);
  EXPECT_EQ(device.getCommandPath("nvme0"), second);
  EXPECT_FALSE(device.getCommandPath("NVME0"));
  device.setCommandSet("NVMe", "nvme0");
  // Mapping a set again overwrites the old name, and it is accepted although no path called
  // "sata0" exists.
  device.setCommandSet("NVMe", "sata0");
  EXPECT_EQ(device.getCommandSets().at("NVMe"), "sata0");
  EXPECT_FALSE(device.isCommandSetSupported("nvme"));
  device.removeCommandSet("NVMe");
  device.removeCommandPath("nvme0");
  EXPECT_TRUE(device.getCommandSets().empty());
  EXPECT_TRUE(device.getCommandPaths().empty());
}

TEST(Device, GetAttributeFallsBackToTheDefinition) {
  Device device;
  // An absent attribute yields the definition that was passed in, with no value, so callers tell
  // "not set" by size 0 or by hasAttribute.
  EXPECT_EQ(device.getAttribute(attributes::SerialNumber()).getSize(), 0u);
  device.setAttribute(Attribute(attributes::SerialNumber(), "S1"));
  EXPECT_EQ(device.getAttribute(Attribute("serialnumber", "", "string")).getValueAsString(), "S1");
  device.eraseAttribute(attributes::SerialNumber());
  EXPECT_FALSE(device.hasAttribute(attributes::SerialNumber()));
}

TEST(Device, TimeoutsOfUnservedSetsAndOfADeviceWithoutPaths) {
  Device device;
  // For a set without a path the two getters fall back differently: 60 in seconds, 0 in
  // nanoseconds. Asked without a set name, a device with no paths answers with the largest 32-bit
  // number.
  EXPECT_EQ(device.getTimeoutSeconds("NVMe"), 60u);
  EXPECT_EQ(device.getTimeout("NVMe"), 0u);
  EXPECT_EQ(device.getTimeoutSeconds(), 4294967295u);
  device.setTimeout(std::uint32_t{9}, "NVMe");  // no path: nothing happens
  EXPECT_TRUE(device.getCommandPathTimeouts().empty());
}

TEST(Device, TimeoutsRoundTripThroughThePaths) {
  ServedDevice served;
  auto sata = std::make_shared<FakePath>("sata0");
  served.device.addCommandPath(sata);
  served.device.setCommandSet("ATA", "sata0");

  // The argument's type picks the unit: the 32-bit overloads take seconds, the std::uint64_t one
  // nanoseconds. 7 becomes 7000000000 here, and the "ATA" path keeps its own 5 seconds.
  served.device.setTimeout(std::uint32_t{7}, "NVMe");
  EXPECT_EQ(served.device.getTimeout("NVMe"), 7000000000u);
  EXPECT_EQ(served.device.getTimeoutSeconds("NVMe"), 7u);
  EXPECT_EQ(served.device.getTimeoutSeconds("ATA"), 5u);

  // Without a set name the timeout also reaches the other path, as "sata0" now reads 3 seconds.
  served.device.setTimeout(std::int32_t{3});
  EXPECT_EQ(sata->getTimeout(), 3000000000u);
  // 2.5 seconds in nanoseconds, which the path reports as 3 whole seconds and not as 2.
  served.device.setTimeout(std::uint64_t{2500000000});
  EXPECT_EQ(served.path->getTimeoutSeconds(), 3u);

  Device::CommandPathTimeouts timeouts = served.device.getCommandPathTimeouts();
  ASSERT_EQ(timeouts.size(), 2u);
  EXPECT_EQ(served.device.getTimeoutSeconds(), timeouts.begin()->second);
  // The map is keyed by the path pointers. Editing this local one changes no path until it is
  // handed to setCommandPathTimeouts.
  timeouts[sata] = 11;
  timeouts[served.path] = 12;
  served.device.setCommandPathTimeouts(timeouts);
  EXPECT_EQ(served.device.getTimeoutSeconds("ATA"), 11u);
  EXPECT_EQ(served.device.getTimeoutSeconds("NVMe"), 12u);
}

TEST(Device, CheckPartitions) {
  Device device;
  EXPECT_EQ(device.checkPartitions().getCode(), 3);
  // A connection that reports no partitions leaves the answer at code 3; the second path's report
  // turns it into code 2. A partition listed in the device itself is enough without any path.
  device.addCommandPath(std::make_shared<FakePath>("a", std::make_shared<FakeConnection>()));
  EXPECT_EQ(device.checkPartitions().getCode(), 3);
  device.addCommandPath(std::make_shared<FakePath>(
      "b", std::make_shared<FakeConnection>(vesk::core::KitStatus::deviceHasOneOrMorePartitions())));
  EXPECT_EQ(device.checkPartitions().getCode(), 2);

  Device withPartition;
  withPartition.addPartition(AttributeMap());
  EXPECT_EQ(withPartition.checkPartitions(), vesk::core::KitStatus::deviceHasOneOrMorePartitions());
}

TEST(Device, CheckCommandPathsNeedsEveryPathToFit) {
  Device device;
  // A device without paths fails the check; "every path fits" is not taken as true for an empty
  // list.
  EXPECT_FALSE(device.checkCommandPaths());
  auto first = std::make_shared<FakePath>("a");
  auto second = std::make_shared<FakePath>("b");
  device.addCommandPath(first);
  device.addCommandPath(second);
  EXPECT_TRUE(device.checkCommandPaths());
  second->deviceFits = false;
  EXPECT_FALSE(device.checkCommandPaths());
}

TEST(Device, SectorSizePrefersANonZeroDataSize) {
  Device device;
  EXPECT_EQ(device.getSectorSize(), 0u);
  device.setAttribute(Attribute(attributes::SectorSize(), std::uint32_t{4096}));
  // A data size of 0 counts as not given, so SectorSize still answers with 4096. Once it is 520,
  // it wins over the 4096.
  device.setAttribute(Attribute(attributes::SectorDataSize(), std::uint32_t{0}));
  EXPECT_EQ(device.getSectorSize(), 4096u);
  device.setAttribute(Attribute(attributes::SectorDataSize(), std::uint32_t{520}));
  EXPECT_EQ(device.getSectorSize(), 520u);
  device.setAttribute(Attribute(attributes::SectorSize(), std::uint8_t{2}));  // a short value reads as is
  device.eraseAttribute(attributes::SectorDataSize());
  EXPECT_EQ(device.getSectorSize(), 2u);
}

TEST(Device, DriveInformationXml) {
  Device device = deviceWithSerial("S<1>");
  device.setAttribute(Attribute(attributes::Firmware(), "1.0"));
  std::string text;
  device.toDriveInformationXml()->toXml(text);
  // Attributes that are not set still appear, with an empty value, and the angle brackets of the
  // serial number are escaped. The order of the properties is part of the expected text.
  EXPECT_EQ(text,
            R"(<Object name="Drive Information"><Property name="ModelNumber" value=""/>)"
            R"(<Property name="SerialNumber" value="S&lt;1&gt;"/><Property name="Firmware" value="1.0"/>)"
            R"(<Property name="ErrorString" value=""/></Object>)");
}

}  // namespace
