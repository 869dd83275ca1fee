/*
 * Checks the built-in drive set and property catalogue that DriveModel::defaults() returns. The
 * first test pins the values other simulator tests build on, such as protocols and firmware slots.
 * The second cross-checks drives against the catalogue in both directions, and the third matches
 * the catalogue against the attribute dictionary of vesk. Each test builds its own model, so they
 * share no state and run in any order.
 */
#include "simulator/DriveModel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "vesk/core/Attributes.h"

namespace quillon::simulator {
namespace {

TEST(DefaultDrives, AreTwoNvmeDrivesAndOneSataDrive) {
  const DriveModel model = DriveModel::defaults();
  ASSERT_EQ(model.drives().size(), 3u);
  EXPECT_EQ(model.drives()[0].value("ProductProtocol"), "NVMe");
  EXPECT_EQ(model.drives()[1].value("ProductProtocol"), "NVMe");
  EXPECT_EQ(model.drives()[2].value("ProductProtocol"), "ATA");
  EXPECT_EQ(model.drives()[0].namespaces.size(), 1u);
  EXPECT_EQ(model.drives()[0].firmwareSlots.size(), 3u);
  EXPECT_EQ(model.drives()[0].activeFirmwareSlot, "2");
  EXPECT_TRUE(model.drives()[2].namespaces.empty());
  EXPECT_EQ(model.drives()[1].value("SelfTestStatus"), "No self-test in progress");
}

TEST(DefaultDrives, AreConsistentData) {
  const DriveModel model = DriveModel::defaults();
  const std::set<std::string> valueTypes = {"string", "sint8", "sint16", "sint32", "sint64", "uint8",
                                            "uint16", "uint32", "uint64", "uint128", "ulong", "double",
                                            "boolean", "bytepointer", "list_uint64", "vectorOfStrings",
                                            "hexValue", "vectorOfPayloads"};
  // A set lookup counts 0 or 1, so a misspelt type shows up as 0 next to the property's name.
  for (const PropertyDefinition& definition : model.catalogue()) {
    EXPECT_EQ(valueTypes.count(definition.type), 1u) << definition.name;
    for (const std::string& feature : definition.features) EXPECT_TRUE(model.knowsFeature(feature)) << feature;
  }
  // Equal serial numbers collapse into one set entry, so the size check at the end fails when two
  // drives share one.
  std::set<std::string> serials;
  std::size_t bootDrives = 0;
  for (std::size_t index = 0; index < model.drives().size(); ++index) {
    const Drive& drive = model.drives()[index];
    EXPECT_EQ(drive.value("Index"), std::to_string(index));
    serials.insert(drive.serialNumber());
    // The flag adds 0 or 1; the sum must come to exactly one boot drive.
    bootDrives += drive.boot;
    for (const PropertyDefinition& definition : model.catalogue()) {
      if (definition.brief) {
        EXPECT_FALSE(drive.value(definition.name).empty()) << index << " " << definition.name;
      }
    }
    // The reverse direction: a value whose name the catalogue lacks is an error too.
    for (const auto& [name, value] : drive.values) {
      bool defined = false;
      for (const PropertyDefinition& definition : model.catalogue()) defined = defined || definition.name == name;
      EXPECT_TRUE(defined) << name;
    }
  }
  EXPECT_EQ(serials.size(), model.drives().size());
  EXPECT_EQ(bootDrives, 1u);
}

TEST(DefaultDrives, NameTheirPropertiesAsTheKitsDictionariesDo) {
  const DriveModel model = DriveModel::defaults();
  for (const PropertyDefinition& definition : model.catalogue()) {
    bool found = false;
    // Name, display name and type must agree within one dictionary entry; matches spread over
    // several entries do not count.
    for (const auto& entry : vesk::core::attributes::dictionary) {
      const vesk::core::Attribute known = entry.make();
      found = found || (known.getName() == definition.name && known.getDisplayName() == definition.displayName &&
                        known.getType() == definition.type);
    }
    EXPECT_TRUE(found) << definition.name << " / " << definition.displayName << " / " << definition.type;
  }
}

}  // namespace
}  // namespace quillon::simulator
