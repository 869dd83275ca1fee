/*
 * Tests how the device manager builds its list in a scan, looks devices up, removes them and drops
 * duplicate adapter entries. A scan empties the list, runs the finders in registration order and
 * then the extensions by priority, sorts the devices, identifies them if told to, numbers them and
 * drops duplicates. The fake plugins write to a shared journal, so the order of calls can be
 * checked although the manager works with its own copies of the plugins. Two tables drive the
 * lookup and duplicate rules, the first on a fixture with a fixed device list.
 */
#include "vesk/core/DeviceManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/DeviceModelFakes.h"
#include "support/LogCapture.h"
#include "vesk/core/Attributes.h"

namespace {

namespace attributes = vesk::core::attributes;
using quillon::test::FakePath;
using quillon::test::Journal;
using quillon::test::LiveCounts;
using quillon::test::RecordingProductIdentifier;
using vesk::core::Attribute;
using vesk::core::AttributeMap;
using vesk::core::Device;
using vesk::core::DeviceManager;
using vesk::core::FoundDevices;

// The journal is a shared pointer, so a cloned plugin writes to the same list as the one the test
// created.
Journal newJournal() { return std::make_shared<std::vector<std::string>>(); }

Device makeDevice(const std::string& path, const std::string& serial) {
  Device device;
  // An empty text leaves the attribute unset instead of storing an empty value, which gives the
  // tests devices without a path or serial number.
  if (!path.empty()) device.setAttribute(Attribute(attributes::DevicePath(), path));
  if (!serial.empty()) device.setAttribute(Attribute(attributes::SerialNumber(), serial));
  return device;
}

std::string pathOf(const std::shared_ptr<Device>& device) {
  // A null device gives "none", while a device without a path gives an empty text, so a failed
  // lookup can be told from a device with no path.
  return device ? DeviceManager::getAttributeText(device->getAttributes(), attributes::DevicePath()) : "none";
}

std::vector<std::string> paths(const DeviceManager& manager) {
  std::vector<std::string> seen;
  for (const auto& device : manager.getDevices()) seen.push_back(pathOf(device));
  return seen;
}

std::vector<std::uint32_t> indexes(const DeviceManager& manager) {
  std::vector<std::uint32_t> seen;
  for (const auto& device : manager.getDevices()) {
    seen.push_back(static_cast<std::uint32_t>(vesk::core::attributeNumber(device->getAttribute(attributes::Index()), 4)));
  }
  return seen;
}

// Appends copies of its devices and notes its call; may throw instead.
class ListFinder : public vesk::core::DeviceFinder {
 public:
  ListFinder(const std::string& name, std::vector<Device> devices, Journal journal = newJournal())
      : DeviceFinder(name), devices(std::move(devices)), journal(std::move(journal)) {}
  void find(FoundDevices& found) override {
    // The count is taken before this finder adds anything, so it tells how many devices the
    // earlier finders delivered.
    journal->push_back("find:" + getName() + ":" + std::to_string(found.size()));
    for (const auto& device : devices) found.push_back(std::make_unique<Device>(device));
    // The throw comes after the devices are appended, so the manager is left with a partly filled
    // list that it has to discard.
    if (fails) throw std::runtime_error("finder failed");
  }
  // The copy takes over the fails flag as it is now, so a test must set the flag before it
  // registers the finder.
  std::unique_ptr<vesk::core::DeviceFinder> clone() const override { return std::make_unique<ListFinder>(*this); }

  std::vector<Device> devices;
  Journal journal;
  bool fails = false;
};

class JournalExtension : public vesk::core::DeviceFinderExtension {
 public:
  JournalExtension(const std::string& name, std::uint8_t priority, Journal journal)
      : DeviceFinderExtension(name, priority), journal(std::move(journal)) {}
  void run(FoundDevices& found) override {
    journal->push_back("run:" + getName() + ":" + std::to_string(found.size()));
    if (fails) throw std::runtime_error("extension failed");
  }
  std::unique_ptr<vesk::core::DeviceFinderExtension> clone() const override {
    return std::make_unique<JournalExtension>(*this);
  }

  Journal journal;
  bool fails = false;
};

TEST(DeviceManagerScan, WithoutFindersTheListIsEmptyAndNothingIsCalled) {
  quillon::test::LogCapture log;
  DeviceManager manager;
  // A device added by hand must not survive the scan, even when there is no finder to replace it.
  manager.addDevice(makeDevice("/dev/a", "S1"));
  manager.scan();
  EXPECT_TRUE(manager.getDevices().empty());
  EXPECT_EQ(log.text().find("Calling device finder"), std::string::npos);
}

TEST(DeviceManagerScan, OrdersNonRaidDevicesFirstThenByPathAndNumbersThem) {
  // /dev/0 would come before the other /dev paths; only the RAID flag moves it to the end.
  Device raid = makeDevice("/dev/0", "R");
  raid.setAttribute(Attribute(attributes::RAIDMember(), true));
  Device notRaid = makeDevice("/dev/c", "C");
  // A numeric 2 does not count as RAID membership, so this device keeps its place by path among
  // the others.
  notRaid.setAttribute(Attribute(attributes::RAIDMember(), std::uint8_t{2}));
  DeviceManager manager;
  manager.addFinder(ListFinder("first", {makeDevice("/dev/b", "B"), raid, makeDevice("/dev/A", "A1")}));
  manager.addFinder(ListFinder("second", {notRaid, makeDevice("/dev/a", "A2"), makeDevice("", "none")}));
  manager.scan();
  // The device without a path sorts first, because an empty text comes before any other.
  EXPECT_EQ(paths(manager), (std::vector<std::string>{"", "/dev/A", "/dev/a", "/dev/b", "/dev/c", "/dev/0"}));
  EXPECT_EQ(indexes(manager), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(manager.getDevices()[5]->getAttribute(attributes::Index()).getType(), "sint32");
}

TEST(DeviceManagerScan, FindersRunInRegistrationOrderAndExtensionsByPriority) {
  Journal journal = newJournal();
  DeviceManager manager;
  manager.addFinder(ListFinder("usb", {makeDevice("/dev/a", "A")}, journal));
  manager.addFinder(ListFinder("pci", {makeDevice("/dev/b", "B")}, journal));
  manager.addFinder(ListFinder("PCI", {}, journal));
  manager.addFinder(ListFinder("usb", {}, journal));  // replaces the first, runs last
  manager.addExtension(JournalExtension("late", 200, journal));
  manager.addExtension(JournalExtension("early", 5, journal));
  manager.addExtension(JournalExtension("middle", 100, journal));
  manager.scan();
  // pci starts with 0 devices and delivers one, PCI sees 1 and adds none, and the new, empty usb
  // also sees 1. Had the first usb finder stayed, its device would raise the counts. The three
  // names also show that pci and PCI are different finders.
  EXPECT_EQ(*journal, (std::vector<std::string>{"find:pci:0", "find:PCI:1", "find:usb:1", "run:early:1",
                                                "run:middle:1", "run:late:1"}));
  std::vector<std::string> names;
  for (const auto& extension : manager.getExtensions()) names.push_back(extension->getName());
  // Extensions are kept in ascending priority, 5, 100, 200, whatever order they were added in.
  EXPECT_EQ(names, (std::vector<std::string>{"early", "middle", "late"}));
  EXPECT_EQ(manager.getFinders().size(), 3u);
}

TEST(DeviceManagerScan, IdentifiesOnlyWhenToldAndBeforeNumbering) {
  Journal journal = newJournal();
  DeviceManager manager;
  manager.addFinder(ListFinder("f", {makeDevice("/dev/a", "A"), makeDevice("/dev/b", "B")}));
  manager.addProductIdentifier(RecordingProductIdentifier({"late", journal, nullptr}, 200));
  manager.addProductIdentifier(RecordingProductIdentifier({"early", journal, nullptr}, 1));
  // Unlike finders, identifiers with equal names do not replace each other; both run.
  manager.addProductIdentifier(RecordingProductIdentifier({"early", journal, nullptr}, 1));
  manager.scan();
  // Identification is off by default, so the first scan may not call an identifier.
  EXPECT_TRUE(journal->empty());
  EXPECT_FALSE(manager.getDevices()[0]->hasAttribute(attributes::DeviceStatus()));

  manager.setIdentifyDevices(true);
  manager.scan();
  // The identifiers run on one device in ascending priority before the next device has its turn.
  // The entries carry no :indexed suffix, unlike some in a later test, because the devices have no
  // number yet.
  EXPECT_EQ(*journal, (std::vector<std::string>{"early:A", "early:A", "late:A", "early:B", "early:B", "late:B"}));
  for (const auto& device : manager.getDevices()) {
    ASSERT_EQ(device->getProductIdentifiers().size(), 3u);
    EXPECT_EQ(device->getProductIdentifiers()[2]->getPriority(), 200);
    EXPECT_TRUE(device->hasAttribute(attributes::DeviceStatus()));
  }
}

TEST(DeviceManagerScan, WritesItsRecords) {
  quillon::test::LogCapture log;
  Device device = makeDevice("/dev/a", "S1");
  AttributeMap partition;
  partition.setAttribute(Attribute(attributes::Path(), "C:"));
  device.addPartition(partition);
  device.addCommandPath(std::make_shared<FakePath>("nvme0"));
  device.setCommandSet("NVMe", "nvme0");
  DeviceManager manager;
  manager.addFinder(ListFinder("f", {device}));
  manager.addExtension(JournalExtension("x", 1, newJournal()));
  manager.scan();
  const std::string text = log.text();
  for (const char* record :
       {"scan: Calling device finder: f", "scan: Calling device finder extension: x", "scan: Device 0",
        "scan: Device Path = /dev/a", "scan: Index = 0", "scan: Serial Number = S1", "scan: Partition: C:",
        "scan: Command Set = NVMe supported by Command Path = nvme0", "scan: Command Path: nvme0"}) {
    EXPECT_NE(text.find(record), std::string::npos) << record;
  }
  // Attributes are described in name order.
  EXPECT_LT(text.find("Device Path = "), text.find("Index = "));
  EXPECT_LT(text.find("Index = "), text.find("Serial Number = "));
}

TEST(DeviceManagerScan, ASecondScanStartsAfresh) {
  DeviceManager manager;
  manager.addFinder(ListFinder("f", {makeDevice("/dev/a", "A")}));
  manager.scan();
  const std::shared_ptr<Device> kept = manager.getDevices().at(0);
  manager.addFinder(ListFinder("f", {}));
  manager.scan();
  EXPECT_TRUE(manager.getDevices().empty());
  // The test's shared pointer keeps the old device alive; a new scan lets go of its devices and
  // does not alter them.
  EXPECT_EQ(pathOf(kept), "/dev/a");
}

struct FailureCase {
  const char* name;
  // Adds the failing plugin to a manager that already has a working finder, so there are devices
  // to lose.
  std::function<void(DeviceManager&, Journal)> setUp;
};
std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

class DeviceManagerFailure : public ::testing::TestWithParam<FailureCase> {};

// Throws from identify.
class ThrowingIdentifier : public vesk::core::ProductIdentifier {
 public:
  vesk::core::Status identify(Device&) override { throw std::runtime_error("identifier failed"); }
  std::unique_ptr<vesk::core::ProductIdentifier> clone() const override {
    return std::make_unique<ThrowingIdentifier>(*this);
  }
};

TEST_P(DeviceManagerFailure, APluginThatThrowsLeavesAnEmptyList) {
  {
    Device withPath = makeDevice("/dev/a", "A");
    withPath.addCommandPath(std::make_shared<FakePath>("nvme0"));
    DeviceManager manager;
    manager.addFinder(ListFinder("f", {withPath, makeDevice("/dev/b", "B")}));
    GetParam().setUp(manager, newJournal());
    // The plugin's own exception must reach the caller, and the list must end up empty, not half
    // filled.
    EXPECT_THROW(manager.scan(), std::runtime_error);
    EXPECT_TRUE(manager.getDevices().empty());
  }
  // The count is read after the inner block, when the manager and the test's own device are gone;
  // a path still alive would be a leak.
  EXPECT_EQ(LiveCounts::all(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceManagerFailure,
    ::testing::Values(FailureCase{"Finder",
                                  [](DeviceManager& m, Journal) {
                                    ListFinder failing("g", {makeDevice("/dev/c", "C")});
                                    failing.fails = true;
                                    m.addFinder(failing);
                                  }},
                      FailureCase{"Extension",
                                  [](DeviceManager& m, Journal j) {
                                    JournalExtension failing("x", 1, j);
                                    failing.fails = true;
                                    m.addExtension(failing);
                                  }},
                      FailureCase{"Identifier",
                                  [](DeviceManager& m, Journal) {
                                    m.addProductIdentifier(ThrowingIdentifier());
                                    // Without this switch the scan would not call the identifier
                                    // and nothing would throw.
                                    m.setIdentifyDevices(true);
                                  }}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The devices of the lookup table, in list order: Index 0 to 2 and one without an Index.
class DeviceLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    Device first = makeDevice("/dev/nvme0", "ABC1");
    first.setAttribute(Attribute(attributes::PNPString(), "PCI\\VEN_1&DEV_2\\3"));
    AttributeMap partition;
    partition.setAttribute(Attribute(attributes::Path(), "C:"));
    first.addPartition(partition);
    Device second = makeDevice("/dev/sda", "xyz");
    second.setAttribute(Attribute(attributes::CSMI(), true));
    second.setAttribute(Attribute(attributes::SCSIPortNumber(), std::int32_t{3}));
    // The address is matched with its bytes reversed: 0x78563412 holds the bytes 12 34 56 78 from
    // lowest to highest, which is the text 12345678 in the table.
    second.setAttribute(Attribute(attributes::SASAddress(), std::uint64_t{0x78563412}));
    // Having no serial number, this device would answer a search for an empty one if empty values
    // were not refused.
    const Device third = makeDevice("/dev/nvme1", "");
    for (const Device& device : {first, second, third}) manager.addDevice(device);
    manager.removeDevice(99);  // numbers them
    // addDevice assigns no Index itself, so a device added after the numbering stays without one.
    manager.addDevice(makeDevice("/dev/unnumbered", "U"));
  }
  DeviceManager manager;
};

struct LookupCase {
  const char* name;
  const char* kind;
  std::string value;
  const char* found;
};
std::ostream& operator<<(std::ostream& out, const LookupCase& c) { return out << c.name; }

// DeviceLookup already derives from testing::Test, so the parameter interface is mixed in alone;
// TestWithParam would bring in a second Test base.
class DeviceLookupTable : public DeviceLookup, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(DeviceLookupTable, GetDeviceFindsTheExpectedDevice) {
  // The attribute's name selects the kind of search, and its value is what is searched for.
  const Attribute identifier(Attribute(GetParam().kind, GetParam().kind, "string"), GetParam().value);
  EXPECT_EQ(pathOf(manager.GetDevice(identifier)), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceLookupTable,
    ::testing::Values(
        LookupCase{"Index", "Index", "2", "/dev/nvme1"}, LookupCase{"IndexWithZeros", "Index", "002", "/dev/nvme1"},
        LookupCase{"IndexWithLetter", "Index", "x2", "none"}, LookupCase{"IndexEmpty", "Index", "", "none"},
        LookupCase{"IndexBeyond32Bits", "Index", "4294967296", "none"},
        LookupCase{"IndexAllBits", "Index", "4294967295", "/dev/unnumbered"},
        LookupCase{"KindInLowerCase", "index", "2", "none"},
        LookupCase{"SerialIgnoringCase", "SerialNumber", "abc1", "/dev/nvme0"},
        LookupCase{"EmptySerial", "SerialNumber", "", "none"},
        LookupCase{"PathIgnoringCase", "Path", "/DEV/SDA", "/dev/sda"},
        LookupCase{"Csmi", "CSMIIdentifiers", "3,12345678", "/dev/sda"},
        LookupCase{"CsmiOtherPort", "CSMIIdentifiers", "4,12345678", "none"},
        LookupCase{"CsmiOnePiece", "CSMIIdentifiers", "3", "none"},
        LookupCase{"CsmiThreePieces", "CSMIIdentifiers", "3,1,2", "none"},
        LookupCase{"CsmiAddressNotHex", "CSMIIdentifiers", "3,zz", "none"},
        LookupCase{"CsmiAddressTooLong", "CSMIIdentifiers", "3,123456789", "none"},
        LookupCase{"CsmiPortNotANumber", "CSMIIdentifiers", "x,12345678", "none"},
        LookupCase{"DriveIdInterfacePath", "DriveId", "\\\\?\\pci#ven_1&dev_2#3#{5B45201D-F2F2}", "/dev/nvme0"},
        LookupCase{"DriveIdUpperCasedAlone", "DriveId", "pci\\ven_1&dev_2\\3", "/dev/nvme0"},
        LookupCase{"DriveIdTooShort", "DriveId", "PCI\\", "none"},
        LookupCase{"DriveIdNormalisedToEmpty", "DriveId", "\\\\?\\#{", "none"},
        LookupCase{"DriveLetter", "DriveLetter", "C:", "/dev/nvme0"},
        LookupCase{"DriveLetterIsCaseSensitive", "DriveLetter", "c:", "none"},
        LookupCase{"GenericBySerial", "Generic", "XYZ", "/dev/sda"},
        LookupCase{"GenericByPath", "Generic", "/dev/nvme1", "/dev/nvme1"},
        LookupCase{"GenericEmpty", "Generic", "", "none"}, LookupCase{"UnknownKind", "BootDrive", "0", "none"}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST_F(DeviceLookup, BadCsmiSplitWritesItsDebugRecord) {
  quillon::test::LogCapture log;
  manager.GetDevice(Attribute(Attribute("CSMIIdentifiers", "", "string"), "3"));
  EXPECT_NE(log.text().find("GetDevice: Failed to split passed in CSMI string into the two recognized identifiers"),
            std::string::npos);
}

TEST_F(DeviceLookup, SerialNumberAndPartitionLooksAtTheFirstSerialMatchOnly) {
  EXPECT_EQ(pathOf(manager.getDeviceBySerialNumberAndPartition("C:", "abc1")), "/dev/nvme0");
  EXPECT_EQ(pathOf(manager.getDeviceBySerialNumberAndPartition("D:", "abc1")), "none");
  // Puts a device with the same serial number but no partition in front. It is now the first
  // match, and the search ends there instead of going on to /dev/nvme0, which has both.
  manager.getDevices().insert(manager.getDevices().begin(), std::make_shared<Device>(makeDevice("/dev/x", "ABC1")));
  EXPECT_EQ(pathOf(manager.getDeviceBySerialNumberAndPartition("C:", "abc1")), "none");
}

TEST_F(DeviceLookup, RemoveDeviceRenumbersWhatIsLeft) {
  // A removal that finds nothing still renumbers, so the device that had no Index now gets 3.
  EXPECT_FALSE(manager.removeDevice(42));
  EXPECT_EQ(indexes(manager), (std::vector<std::uint32_t>{0, 1, 2, 3}));
  EXPECT_TRUE(manager.removeDevice(1));
  EXPECT_EQ(paths(manager), (std::vector<std::string>{"/dev/nvme0", "/dev/nvme1", "/dev/unnumbered"}));
  EXPECT_EQ(indexes(manager), (std::vector<std::uint32_t>{0, 1, 2}));
  // Holding a pointer keeps the device alive for the second call, which must fail because the
  // device is no longer in the list.
  const std::shared_ptr<Device> first = manager.getDevices().front();
  EXPECT_TRUE(manager.removeDevice(first));
  EXPECT_FALSE(manager.removeDevice(first));
  EXPECT_EQ(indexes(manager), (std::vector<std::uint32_t>{0, 1}));
  DeviceManager empty;
  EXPECT_FALSE(empty.removeDevice(0));
}

TEST(DeviceManager, FindersAreFoundAndRemovedByExactName) {
  DeviceManager manager;
  manager.addFinder(ListFinder("pci", {}));
  manager.addFinder(ListFinder("PCI", {}));
  manager.addExtension(JournalExtension("x", 1, newJournal()));
  EXPECT_EQ(manager.getFinder("PCI")->getName(), "PCI");
  EXPECT_FALSE(manager.getFinder("Pci"));
  EXPECT_EQ(manager.getExtension("x")->getPriority(), 1);
  EXPECT_FALSE(manager.getExtension("X"));
  // The argument is a separate object; removal goes by its name, and case matters.
  manager.removeFinder(ListFinder("pci", {}));
  ASSERT_EQ(manager.getFinders().size(), 1u);
  EXPECT_EQ(manager.getFinders()[0]->getName(), "PCI");
}

struct DuplicateCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> devices;  // path, serial
  std::vector<std::string> kept;
};
std::ostream& operator<<(std::ostream& out, const DuplicateCase& c) { return out << c.name; }

class DeviceManagerDuplicates : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DeviceManagerDuplicates, RemovesAdapterEntriesOfDrivesFoundTwice) {
  DeviceManager manager;
  for (const auto& device : GetParam().devices) manager.addDevice(makeDevice(device.first, device.second));
  manager.removeDuplicateLSIDevices();
  EXPECT_EQ(paths(manager), GetParam().kept);
  // Numbers are checked only after a removal, since devices added by hand need not have any when
  // nothing is dropped.
  if (GetParam().kept.size() < GetParam().devices.size()) {
    std::vector<std::uint32_t> expected;
    for (std::uint32_t i = 0; i < GetParam().kept.size(); ++i) expected.push_back(i);
    EXPECT_EQ(indexes(manager), expected);
  }
}

// An adapter entry, with a path such as LSI:0 in either case, goes when a device with another path
// has the same serial number. Of LSI:0, /dev/sda and LSI:1, all with S1, only /dev/sda stays;
// among adapter entries alone the first stays. Empty serial numbers match nothing, LSI:0 and lsi:0
// count as one path and are both kept, and two direct drives with one serial number are left
// alone.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceManagerDuplicates,
    ::testing::Values(
        DuplicateCase{"AdapterEntryOfADirectDrive",
                      {{"/dev/sda", "S1"}, {"LSI:0", "S1"}, {"/dev/sdb", "S2"}},
                      {"/dev/sda", "/dev/sdb"}},
        DuplicateCase{"SerialComparedIgnoringCase", {{"lsi:0", "abc"}, {"/dev/sda", "ABC"}}, {"/dev/sda"}},
        DuplicateCase{"AdapterEntriesAmongThemselvesKeepTheFirst",
                      {{"LSI:1", "S1"}, {"LSI:0", "S1"}, {"/dev/sdb", "S2"}},
                      {"LSI:1", "/dev/sdb"}},
        DuplicateCase{"AdapterEntriesAndADirectDrive",
                      {{"LSI:0", "S1"}, {"/dev/sda", "S1"}, {"LSI:1", "S1"}},
                      {"/dev/sda"}},
        DuplicateCase{"EmptySerialsMatchNothing", {{"LSI:0", ""}, {"/dev/sda", ""}, {"LSI:1", ""}},
                      {"LSI:0", "/dev/sda", "LSI:1"}},
        DuplicateCase{"SamePathIsNoDuplicate", {{"LSI:0", "S1"}, {"lsi:0", "S1"}}, {"LSI:0", "lsi:0"}},
        DuplicateCase{"NoAdapter", {{"/dev/sda", "S1"}, {"/dev/sdb", "S1"}}, {"/dev/sda", "/dev/sdb"}}),
    [](const ::testing::TestParamInfo<DuplicateCase>& info) { return std::string(info.param.name); });

TEST(DeviceManager, ScanRemovesDuplicatesAndRenumbersAndIdentifiesAgain) {
  quillon::test::LogCapture log;
  Journal journal = newJournal();
  DeviceManager manager;
  manager.setIdentifyDevices(true);
  manager.addProductIdentifier(RecordingProductIdentifier({"id", journal, nullptr}));
  manager.addFinder(ListFinder("f", {makeDevice("/dev/sda", "S1"), makeDevice("LSI:0", "S1"), makeDevice("/dev/sdb", "S2")}));
  manager.scan();
  EXPECT_EQ(paths(manager), (std::vector<std::string>{"/dev/sda", "/dev/sdb"}));
  EXPECT_EQ(indexes(manager), (std::vector<std::uint32_t>{0, 1}));
  // The first pass runs in path order, /dev/sda, /dev/sdb, LSI:0, before any numbering. Dropping
  // LSI:0 triggers a second pass over the two that stay, and :indexed marks that they have a
  // number by then.
  EXPECT_EQ(*journal, (std::vector<std::string>{"id:S1", "id:S2", "id:S1", "id:S1:indexed", "id:S2:indexed"}));
  const std::string text = log.text();
  // Records start with the name of the writing function, and a lambda reports operator(); moving
  // that code into a named function would change this text.
  EXPECT_NE(text.find("operator(): LSI DevicePath = LSI:0"), std::string::npos);
  EXPECT_NE(text.find("operator(): LSI Serial Number: S1"), std::string::npos);
  EXPECT_NE(text.find("removeDuplicateLSIDevices: Device 1"), std::string::npos);
}

TEST(DeviceManager, NoAdapterWritesNoDuplicateRecords) {
  quillon::test::LogCapture log;
  DeviceManager manager;
  manager.addDevice(makeDevice("/dev/sda", "S1"));
  // Equal serial numbers alone are no reason to compare two devices; without an adapter entry
  // neither comparison record may appear.
  manager.addDevice(makeDevice("/dev/sdb", "S1"));
  manager.removeDuplicateLSIDevices();
  EXPECT_EQ(log.text().find("Serial Number A"), std::string::npos);
  EXPECT_EQ(log.text().find("DevicePath A"), std::string::npos);
}

}  // namespace
