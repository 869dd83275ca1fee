// The stand-in's answers to the show requests: what a drive reports, what it refuses, and that a
// show reads back what another request stored in the drive.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/RequestHandler.h"
#include "simulator/SimulatorTestSupport.h"

namespace quillon::simulator {
namespace {

using test::Pairs;
using test::parseReply;
using test::requestText;
using test::Values;

// Since gtest builds a new fixture object per test, a drive changed in one test cannot leak into
// the next. Within a test the requests share model and scenario, which is how a value stored by
// one shows up in the answer to another.
class ShowAnswer : public testing::Test {
 protected:
  // A new RequestHandler serves each request, so no test can lean on state kept in the handler
  // itself. The reply owns its parsed tree: keep it in a variable for as long as pointers from
  // outputObject or child are in use.
  test::ParsedReply ask(const std::string& feature, const Pairs& devices = {}, const Pairs& rootProperties = {},
                        const Pairs& inputProperties = {}) {
    const std::string request = requestText(feature, "GetProperties", devices, rootProperties, inputProperties);
    return parseReply(RequestHandler(model, scenario).handle(request).text);
  }

  // The names of a structured drive answer's objects, in order.
  static std::vector<std::string> objectNames(const test::XmlObject& drive) {
    std::vector<std::string> names;
    for (const auto& object : drive.objects) names.push_back(object->getAttribute("name"));
    return names;
  }

  // Gives the first direct child that matches, as a pointer into the parent's tree, or null. Some
  // tests take the null as proof that an entry is absent, others dereference at once and so need
  // the entry to exist.
  static const test::XmlObject* child(const test::XmlObject& parent, const std::string& attribute,
                                      const std::string& value) {
    for (const auto& object : parent.objects) {
      if (object->getAttribute(attribute) == value) return object.get();
    }
    return nullptr;
  }

  // Takes the position in the model, unchecked. The tests pair it with the same number as the
  // request's "Index".
  Drive& drive(std::size_t index) { return model.drives()[index]; }

  DriveModel model = DriveModel::defaults();
  Scenario scenario;
};

TEST_F(ShowAnswer, SmartListsTheAttributesOfTheDrivesKind) {
  const auto nvme = ask("SMART", {{"Index", "0"}});
  ASSERT_EQ(nvme.code, "0");
  const test::XmlObject* drive = nvme.outputObject("Korvo SSD");
  // Has to be an ASSERT: the lines below dereference the pointer.
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ(drive->getAttribute("key"), "0");
  EXPECT_EQ(objectNames(*drive), (std::vector<std::string>{"AB", "AC", "AD", "B8", "C7", "F1", "F2"}));
  // Comparing the whole map also catches a property too many, which single lookups with at() would
  // let through.
  EXPECT_EQ(test::propertiesOf(*child(*drive, "name", "AD")),
            (Values{{"Description", "Wear Leveling Count"}, {"ID", "AD"}, {"Normalized", "98"}, {"Raw", "61"},
                    {"Status", "OK"}, {"Threshold", "5"}, {"Worst", "98"}}));

  const auto sata = ask("SMART", {{"Index", "2"}});
  // The three drives share the name "Korvo SSD", so this lookup is clear only because the request
  // named a single device.
  const test::XmlObject* sataDrive = sata.outputObject("Korvo SSD");
  ASSERT_NE(sataDrive, nullptr);
  EXPECT_EQ(objectNames(*sataDrive).front(), "09");
  EXPECT_EQ(test::propertiesOf(*child(*sataDrive, "name", "09")).at("Raw"), "26280");
  EXPECT_EQ(test::propertiesOf(*child(*sataDrive, "name", "C2")).at("Normalized"), "71");  // at 29 degrees
  // Without a "Devices" list every drive answers, here all three of the default model.
  EXPECT_EQ(ask("SMART").output->objects.size(), 3u);
}

TEST_F(ShowAnswer, SmartKeepsTheAskedAttributeAndFields) {
  // Three spellings of one attribute id: lower case, with a 0x prefix, and as the drive lists it.
  // The answer uses the drive's own spelling each time.
  for (const char* id : {"c7", "0xC7", "C7"}) {
    // The id goes in as a root property and picks the attribute; the "Properties" entries pick its
    // fields by name alone, so their values stay empty. "description" matches in spite of its
    // case.
    const auto reply = ask("SMART", {{"Index", "1"}}, {{"ID", id}}, {{"Raw", ""}, {"description", ""}});
    ASSERT_EQ(reply.code, "0") << id;
    const test::XmlObject& drive = *reply.outputObject("Korvo SSD");
    EXPECT_EQ(objectNames(drive), std::vector<std::string>{"C7"}) << id;
    EXPECT_EQ(test::propertiesOf(*drive.objects.front()),
              (Values{{"Description", "CRC Error Count"}, {"Raw", "0"}}));
  }
  // "C2" is well formed but not among the attributes of this NVMe drive, "zz" is no hex number,
  // and "" is present but empty. An empty id therefore counts as a bad one and does not mean "show
  // all".
  for (const char* id : {"C2", "zz", ""}) {
    const auto reply = ask("SMART", {{"Index", "0"}}, {{"ID", id}});
    EXPECT_EQ(reply.category, "10") << id;
    EXPECT_EQ(reply.code, "36") << id << ": " << reply.message;
  }
}

TEST_F(ShowAnswer, TheHealthLogComesWithSmartOnNVMeDrivesWhenAsked) {
  const auto without = ask("SMART", {{"Index", "0"}});
  EXPECT_EQ(child(*without.outputObject("Korvo SSD"), "key", "SMART and Health Information"), nullptr);

  // The flag is sent as "TRUE" here and as "true" to the SATA drive below, so its case must not
  // matter.
  const auto with = ask("SMART", {{"Index", "0"}}, {{"IncludeNVMeSmartHealthLog", "TRUE"}});
  const test::XmlObject* log = child(*with.outputObject("Korvo SSD"), "key", "SMART and Health Information");
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->getAttribute("category"), "attributeList");
  const Values values = test::propertiesOf(*log);
  EXPECT_EQ(values.at("PercentageUsed"), "2");
  EXPECT_EQ(values.at("PowerOnHours"), "8761");
  // The leading zero stays because each byte takes two digits: 0A 07 0C 85. A counter of zero is
  // expected as the short "0x0" in the next test.
  EXPECT_EQ(values.at("DataUnitsRead"), "0x0A070C85");  // 168234117 as the wide counter's bytes
  EXPECT_EQ(values.at("AvailableSpareThreshold"), "10");

  // A SATA drive passes over the flag and still answers, where other NVMe-only requests are
  // refused.
  const auto sata = ask("SMART", {{"Index", "2"}}, {{"IncludeNVMeSmartHealthLog", "true"}});
  EXPECT_EQ(child(*sata.outputObject("Korvo SSD"), "key", "SMART and Health Information"), nullptr);
}

// The usage counters are shared: what another request writes into a drive is what the show
// requests report.
TEST_F(ShowAnswer, ReportsTheUsageCountersTheDriveHoldsNow) {
  for (const char* counter : {"PercentageUsed", "DataUnitsRead", "DataUnitsWritten", "HostReadCommands",
                              "HostWriteCommands", "MediaErrors"}) {
    // Written straight into the model, past the request handler, to show that the answers are
    // worked out from the drive's values at the time of asking.
    drive(1).values[counter] = "0";
  }
  const auto log = ask("SMART", {{"Index", "1"}}, {{"IncludeNVMeSmartHealthLog", "true"}});
  const Values values =
      test::propertiesOf(*child(*log.outputObject("Korvo SSD"), "key", "SMART and Health Information"));
  EXPECT_EQ(values.at("DataUnitsWritten"), "0x0");
  EXPECT_EQ(values.at("PercentageUsed"), "0");
  // Not among the counters set to zero, so it must keep the drive's own number.
  EXPECT_EQ(values.at("PowerCycles"), "17");
  // The same store is written differently by kind: MediaErrors as a plain decimal, the wide
  // HostReadCommands as hex.
  EXPECT_EQ(ask("HealthMetrics", {{"Index", "1"}}).attributeLists().at("Korvo SSD 1").at("MediaErrors"), "0");
  EXPECT_EQ(ask("Performance", {{"Index", "1"}}).attributeLists().at("Korvo SSD 1").at("HostReadCommands"), "0x0");

  // With the counters at zero there is no wear to project from, so the drive refuses instead of
  // naming a lifetime.
  const auto unworn = ask("EnduranceAnalyzer", {{"Index", "1"}});
  EXPECT_EQ(unworn.category, "10");
  EXPECT_EQ(unworn.code, "74");
  // Drive 0 kept its counters: 2 percent used after 8761 hours. 8761 / 0.02 is 438050 hours, and
  // over 8760 hours a year that makes 50.006, shown as 50.01.
  EXPECT_EQ(ask("EnduranceAnalyzer", {{"Index", "0"}}).attributeLists().at("Korvo SSD 0").at("EnduranceAnalyzer"),
            "50.01 years");
}

// One row of the table below: what to ask, and the complete attribute list expected back.
struct Selection {
  const char* feature;
  const char* select;  // "" sends none
  Values shown;
};

TEST_F(ShowAnswer, TheOCPFeaturesAnswerWhatSelectPicks) {
  // What a set command stored is the current and the saved value.
  const auto set = parseReply(RequestHandler(model, scenario)
                                  .handle(requestText("OCPDSSDPowerState", "SetProperty", {{"Index", "0"}}, {},
                                                      {{"DSSDPowerState", "20"}}))
                                  .text);
  // The rows that expect 20 depend on this set, so the test stops here if it failed.
  ASSERT_EQ(set.code, "0") << set.message;
  const Values capabilities = {{"Changeable", "True"}, {"NamespaceSpecific", "False"}, {"Saveable", "True"}};
  // Select follows the NVMe numbering: 0 current, 1 default, 2 saved, 3 capabilities. After 20 was
  // stored, 0 and 2 give 20 while 1 still gives 25, so a set must not touch the default. Leaving
  // Select out answers like 0.
  const Selection selections[] = {
      {"OCPDSSDPowerState", "", {{"DSSDPowerState", "20"}}},
      {"OCPDSSDPowerState", "0", {{"DSSDPowerState", "20"}}},
      {"OCPDSSDPowerState", "1", {{"DSSDPowerState", "25"}}},
      {"OCPDSSDPowerState", "2", {{"DSSDPowerState", "20"}}},
      {"OCPDSSDPowerState", "3", capabilities},
      {"OCPReadOnlyWriteMode", "1", {{"Mode", "ReadOnly"}}},
      {"OCPIEEESilo", "0", {{"Enable", "False"}}},
      {"OCPPLPCheck", "3", capabilities},
  };
  for (const Selection& selection : selections) {
    // An empty text leaves the property out of the request altogether; sending it with an empty
    // value would be a different request.
    const Pairs select = std::string(selection.select).empty() ? Pairs{} : Pairs{{"Select", selection.select}};
    const auto reply = ask(selection.feature, {{"Index", "0"}}, select);
    ASSERT_EQ(reply.code, "0") << selection.feature << " " << selection.select << ": " << reply.message;
    EXPECT_EQ(reply.attributeLists().at("Korvo SSD 0"), selection.shown)
        << selection.feature << " " << selection.select;
  }
  // One past the last valid pick, refused with the same code as a bad SMART id.
  EXPECT_EQ(ask("OCPPLPCheck", {{"Index", "0"}}, {{"Select", "4"}}).code, "36");
}

TEST_F(ShowAnswer, NVMeOnlyFeaturesAreRefusedBySataDrivesAndLeaveThemOut) {
  for (const char* feature : {"OCPReadOnlyWriteMode", "OCPIEEESilo", "OCPPLPCheck", "OCPDSSDPowerState",
                              "OCPErrorInjection", "Timestamp", "ForceFlush"}) {
    // Naming the SATA drive gives an error and no output object at all. Asking without a device
    // succeeds and lists just the two NVMe drives, so one unfit drive must not fail the request
    // for the rest.
    const auto refused = ask(feature, {{"Index", "2"}});
    EXPECT_EQ(refused.category, "10") << feature;
    EXPECT_EQ(refused.code, "3") << feature;
    EXPECT_EQ(refused.message, "The selected drive does not support this feature.") << feature;
    EXPECT_EQ(refused.output, nullptr) << feature;
    const auto all = ask(feature);
    EXPECT_EQ(all.code, "0") << feature;
    EXPECT_EQ(all.attributeLists().size(), 2u) << feature;
  }
}

TEST_F(ShowAnswer, ErrorInjectionCountsTheStoredEntries) {
  // With nothing stored, the entries property is left out, not shown empty; only the count
  // remains.
  EXPECT_EQ(ask("OCPErrorInjection", {{"Index", "0"}}).attributeLists().at("Korvo SSD 0"),
            (Values{{"NumberOfErrorInjections", "0"}}));
  // "~" parts the entries and commas part the fields of one entry, so this text holds two entries
  // of four fields.
  drive(0).values["ErrorInjectionEntries"] = "1,0,1,2~1,1,4,0";
  EXPECT_EQ(ask("OCPErrorInjection", {{"Index", "0"}}).attributeLists().at("Korvo SSD 0"),
            (Values{{"ErrorInjectionEntries", "1,0,1,2~1,1,4,0"}, {"NumberOfErrorInjections", "2"}}));
}

TEST_F(ShowAnswer, PartitionsAreListedOrPickedByNumberOrPath) {
  const auto all = ask("PartitionInformation");
  ASSERT_EQ(all.code, "0");
  std::vector<std::string> keys;
  for (const auto& driveObject : all.output->objects) {
    for (const auto& partition : driveObject->objects) {
      // Joining both keys, as in "0:Partition 5", lets one comparison check the order and which
      // drive owns each partition.
      keys.push_back(driveObject->getAttribute("key") + ":" + partition->getAttribute("key"));
    }
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"0:Partition 1", "0:Partition 5", "0:Partition 6", "0:Partition 7",
                                            "0:Partition 8", "1:Partition 1"}));
  // Drive 2 adds no key to the list above, so this checks separately that it is present, with no
  // partitions.
  EXPECT_TRUE(all.outputObject("2", "key")->objects.empty());

  // A bare number and a device path pick the same partition, and the path matches whatever its
  // case.
  for (const char* path : {"5", "/DEV/nvme0n1p5"}) {
    const auto one = ask("PartitionInformation", {{"Index", "0"}}, {{"Path", path}});
    const test::XmlObject& driveObject = *one.outputObject("Korvo SSD");
    ASSERT_EQ(driveObject.objects.size(), 1u) << path;
    const Values partition = test::propertiesOf(*driveObject.objects.front());
    EXPECT_EQ(partition.at("FileSystemType"), "vfat");
    EXPECT_EQ(partition.at("Size"), "4293918720");
  }
  // Drive 0 has a partition 5 but drive 1 does not. A number found on another drive must give this
  // error, not an empty list.
  const auto missing = ask("PartitionInformation", {{"Index", "1"}}, {{"Path", "5"}});
  EXPECT_EQ(missing.code, "108");
  EXPECT_EQ(missing.message, "This selected partition was not found on the selected device.");
}

TEST_F(ShowAnswer, TheCatalogueAnswersTheOtherShowRequests) {
  const struct {
    const char* feature;
    // Kept as text since it serves twice: as the request's "Index" and as the end of the list's
    // key, "2" giving "Korvo SSD 2".
    const char* drive;
    const char* property;
    const char* value;
  } cases[] = {
      {"HealthMetrics", "2", "HighestLifetimeTemperature", "67"},
      {"Performance", "0", "TotalLBAsWritten", "97221680000"},
      {"DriveSelfTest", "2", "SelfTestStatus", "No self-test in progress"},
      {"LedActivity", "1", "IdleState", "Off"},
      {"Timestamp", "0", "Timestamp", "1735689600000"},
      {"ForceFlush", "1", "CurrentPercent", "0"},
      {"CycleReport", "2", "UnsafeShutdowns", "23"},
  };
  for (const auto& c : cases) {
    const auto reply = ask(c.feature, {{"Index", c.drive}});
    ASSERT_EQ(reply.code, "0") << c.feature;
    EXPECT_EQ(reply.attributeLists().at(std::string("Korvo SSD ") + c.drive).at(c.property), c.value) << c.feature;
  }
}

}  // namespace
}  // namespace quillon::simulator
