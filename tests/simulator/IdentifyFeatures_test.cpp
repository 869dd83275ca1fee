// The stand-in's identify structures per CNS value and its health scan.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/RequestHandler.h"
#include "simulator/SimulatorTestSupport.h"

namespace quillon::simulator {
namespace {

using test::Pairs;
using test::parseReply;
using test::ParsedReply;
using test::requestText;
using test::XmlObject;

// Fixture whose model each test may edit before asking. Every request gets a new RequestHandler,
// so a change to model between two calls shows in the second answer.
class Identify : public testing::Test {
 protected:
  ParsedReply ask(const Pairs& devices, const Pairs& properties, const std::string& feature = "Identify") {
    return parseReply(RequestHandler(model, scenario).handle(requestText(feature, "Method", devices, properties)).text);
  }

  // The structures of a drive's answer by their labels, each as field name to value.
  static std::vector<std::pair<std::string, test::Values>> structures(const ParsedReply& reply, const std::string& key) {
    // A drive missing from the reply gives an empty list, so callers assert the size before they
    // index; a refused request then fails its test instead of crashing it.
    std::vector<std::pair<std::string, test::Values>> found;
    const XmlObject* drive = reply.outputObject(key, "key");
    if (drive == nullptr) return found;
    for (const auto& structure : drive->objects) {
      // The key is joined on only when there is one: a namespace structure reads "Identify
      // Namespace 1", while the controller's is plain "Identify Controller" with no trailing
      // space.
      const std::string label = structure->getAttribute("name") +
                                (structure->getAttribute("key").empty() ? "" : " " + structure->getAttribute("key"));
      found.emplace_back(label, test::propertiesOf(*structure));
    }
    return found;
  }

  DriveModel model = DriveModel::defaults();
  Scenario scenario;
};

TEST_F(Identify, AnswersEachStructureAskedForInOrder) {
  // The structure property comes twice with a single NamespaceId between them. That one id has to
  // serve both structures, including the one named before it.
  const auto reply = ask({{"Index", "0"}}, {{"ControllerNamespaceStructure", "0"},
                                            {"NamespaceId", "1"},
                                            {"ControllerNamespaceStructure", "3"}});
  ASSERT_EQ(reply.code, "0") << reply.message;
  const auto found = structures(reply, "0");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].first, "Identify Namespace 1");
  EXPECT_EQ(found[0].second.at("NSZE"), "7501476528");
  EXPECT_EQ(found[1].first, "Namespace Identification Descriptor List 1");
  // The identifiers are compared with each other, not with literals: both structures describe
  // namespace 1, so they must agree whatever values the model gives.
  EXPECT_EQ(found[1].second.at("EUI64"), found[0].second.at("EUI64"));
  EXPECT_EQ(found[1].second.at("NGUID"), found[0].second.at("NGUID"));
}

TEST_F(Identify, TheControllerStructureCarriesTheDriveAndItsVendorBytes) {
  // Asking for nothing in particular must give the same single structure as asking for value 1, so
  // both requests run through the same checks.
  for (const Pairs& properties : {Pairs{}, Pairs{{"ControllerNamespaceStructure", "1"}, {"NamespaceId", "0"}}}) {
    const auto found = structures(ask({{"Index", "1"}}, properties), "1");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, "Identify Controller");
    EXPECT_EQ(found[0].second.at("SN"), "SIMNV0000000002");
    EXPECT_EQ(found[0].second.at("NN"), "128");
    EXPECT_EQ(found[0].second.at("CNTLID"), "0x0001");
    // This counts characters of the text value. At two hex digits a byte, 2048 characters are 1024
    // bytes.
    EXPECT_EQ(found[0].second.at("VendorUniqueIdentifyPayload").size(), 2048u);
  }
}

TEST_F(Identify, ListsNamespacesAndControllers) {
  // Namespace 3 exists but is not attached, which is what makes the lists differ: the active list
  // holds only 1, the allocated list holds 1 and 3, and the controller list for namespace 3 is
  // empty.
  model.drives()[0].namespaces.push_back({{"NamespaceId", "3"}, {"Size", "1000"}, {"Capacity", "1000"},
                                         {"LBAFormat", "0"}, {"Attached", "False"}});
  const struct {
    const char* cns;
    const char* namespaceId;
    const char* label;
    test::Values fields;
  } cases[] = {
      {"2", "0", "Active Namespace ID List", {{"NamespaceId", "1"}}},
      {"16", "0", "Allocated Namespace ID List", {{"NamespaceId", "3"}}},  // the last of 1 and 3
      {"19", "0", "Controller List", {{"NumberOfIdentifiers", "1"}, {"NVMeControllerID", "1"}}},
      {"18", "1", "Controller List", {{"NumberOfIdentifiers", "1"}, {"NVMeControllerID", "1"}}},
      {"18", "3", "Controller List", {{"NumberOfIdentifiers", "0"}}},
  };
  for (const auto& c : cases) {
    const auto found = structures(ask({{"Index", "0"}}, {{"ControllerNamespaceStructure", c.cns}, {"NamespaceId", c.namespaceId}}), "0");
    ASSERT_EQ(found.size(), 1u) << c.cns;
    EXPECT_EQ(found[0].first, c.label) << c.cns;
    // Whole maps are compared, so a field that should not be there fails the case as surely as a
    // missing one.
    EXPECT_EQ(found[0].second, c.fields) << c.cns;
  }
  // The map used above keeps one value per name and so hides the repeated NamespaceId. Counting
  // properties on the object itself proves that both 1 and 3 were listed.
  const auto allocated = ask({{"Index", "0"}}, {{"ControllerNamespaceStructure", "16"}, {"NamespaceId", "0"}});
  EXPECT_EQ(allocated.outputObject("0", "key")->objects.front()->properties.size(), 2u);
  // An allocated namespace that is not attached reads as zeros.
  const auto inactive = structures(ask({{"Index", "0"}}, {{"ControllerNamespaceStructure", "0"}, {"NamespaceId", "3"}}), "0");
  // The model gives namespace 3 a Size of 1000, yet NSZE must be 0, and its EUI64 is left out
  // altogether instead of being shown as zeros.
  EXPECT_EQ(inactive.at(0).second.at("NSZE"), "0");
  EXPECT_EQ(inactive.at(0).second.count("EUI64"), 0u);
}

// A namespace lists every format the drive makes, the one it has, whether it is shared, and its
// size in blocks of that format; the controller counts what its namespaces take in their own blocks.
TEST_F(Identify, TheNamespaceShowsItsFormatAndSharing) {
  Drive& drive = model.drives()[0];
  // The two namespaces use different block sizes on purpose: the first has 100000 blocks of 512
  // bytes, the second 1000 blocks of 4096. Code that assumed one block size for the whole drive
  // would get the controller's remaining capacity wrong.
  drive.namespaces.front()["Size"] = "100000";
  drive.namespaces.front()["Capacity"] = "100000";
  drive.namespaces.push_back({{"NamespaceId", "2"}, {"Size", "1000"}, {"Capacity", "1000"}, {"LBAFormat", "3"},
                              {"MultiPathIoCapabilities", "1"}, {"Attached", "True"}});
  // NLBAF counts from zero, so 4 means the five formats LBAF0 to LBAF4. LBADS is a power of two: 9
  // is 512 bytes and 12 is 4096. MS is the metadata kept with each block.
  const test::Values formats = {{"NLBAF", "4"},
                                {"LBAF0", "MS:0 LBADS:9 RP:0"},
                                {"LBAF1", "MS:8 LBADS:9 RP:0"},
                                {"LBAF2", "MS:0 LBADS:12 RP:0"},
                                {"LBAF3", "MS:8 LBADS:12 RP:0"},
                                {"LBAF4", "MS:64 LBADS:12 RP:0"}};
  // FLBAS carries the index of the format in use, so LBAFormat 3 reads as 0x03, and NMIC shows the
  // sharing flag. The id 0xFFFFFFFF stands for all namespaces: it still lists the formats but has
  // no size of its own.
  const struct {
    const char* id;
    test::Values fields;
  } cases[] = {
      {"1", {{"NSZE", "100000"}, {"FLBAS", "0x00"}, {"NMIC", "0x00"}}},
      {"2", {{"NSZE", "1000"}, {"FLBAS", "0x03"}, {"NMIC", "0x01"}}},
      {"0xFFFFFFFF", {{"NSZE", "0"}, {"FLBAS", "0x00"}, {"NMIC", "0x00"}}},
  };
  for (const auto& c : cases) {
    const Pairs asked = {{"ControllerNamespaceStructure", "0"}, {"NamespaceId", c.id}};
    const auto found = structures(ask({{"Index", "0"}}, asked), "0");
    ASSERT_EQ(found.size(), 1u) << c.id;
    test::Values expected = c.fields;
    // The format fields are the same for all three ids and share no name with the case's own
    // fields, so insert, which never overwrites, drops nothing.
    expected.insert(formats.begin(), formats.end());
    // Only the expected names are looked up, so the structure may carry further fields; at()
    // throws if one of these is missing.
    for (const auto& [name, value] : expected) EXPECT_EQ(found[0].second.at(name), value) << c.id << " " << name;
    EXPECT_EQ(found[0].second.count("LBAF5"), 0u) << c.id;
  }
  const auto controller = structures(ask({{"Index", "0"}}, {}), "0").at(0).second;
  // The first number is the drive's whole capacity, 7501476528 blocks of 512 bytes. Taking off
  // 51200000 and 4096000 bytes leaves 3840700686336. The 8 metadata bytes per block of format 3
  // are not counted as used.
  EXPECT_EQ(controller.at("UNVMCAP"), std::to_string(3840755982336 - 100000 * 512 - 1000 * 4096));
}

TEST_F(Identify, RefusesNamespacesTheDriveCannotHave) {
  const struct {
    const char* cns;
    const char* namespaceId;
    const char* code;
  } cases[] = {{"0", "0", "80"},   {"0", "129", "80"},    {"0", "0x100000000", "80"}, {"0", "0xFFFFFFFF", "0"},
               {"0", "5", "0"},    {"3", "5", "80"},      {"18", "5", "80"},          {"0", "one", "80"},
               {"7", "0", "36"}};
  for (const auto& c : cases) {
    const auto reply = ask({{"Index", "0"}}, {{"ControllerNamespaceStructure", c.cns}, {"NamespaceId", c.namespaceId}});
    EXPECT_EQ(reply.code, c.code) << c.cns << " " << c.namespaceId << ": " << reply.message;
  }
}

TEST_F(Identify, ASATADriveHasNoNVMeStructures) {
  // Naming the SATA drive makes the request fail, whereas a request for all drives succeeds and
  // just leaves that drive out.
  const auto named = ask({{"Index", "2"}}, {{"ControllerNamespaceStructure", "1"}, {"NamespaceId", "0"}});
  EXPECT_EQ(named.category, "10");
  EXPECT_EQ(named.code, "3");
  const auto every = ask({}, {{"ControllerNamespaceStructure", "1"}, {"NamespaceId", "0"}});
  EXPECT_EQ(every.code, "0");
  EXPECT_NE(every.outputObject("1", "key"), nullptr);
  EXPECT_EQ(every.outputObject("2", "key"), nullptr);
  // With no structure named, the drive answers with the identify data of its own kind, so the
  // default depends on the drive.
  const auto ata = structures(ask({{"Index", "2"}}, {}), "2");
  ASSERT_EQ(ata.size(), 1u);
  EXPECT_EQ(ata[0].first, "ATA Identify Device");
  EXPECT_EQ(ata[0].second.at("UserAddressableSectors"), "1875385008");
  EXPECT_EQ(ata[0].second.count("VendorUniqueIdentifyPayload"), 1u);
}

// Takes over the Identify fixture for its model and request helper; only the feature name differs.
class HealthScan : public Identify {
 protected:
  ParsedReply scan(const Pairs& devices, const Pairs& properties) { return ask(devices, properties, "HealthScan"); }

  // The scan's verdict is a property of the output, separate from the reply's own code. The output
  // is dereferenced unchecked, so this is only for replies that have one.
  static std::string statusCode(const ParsedReply& reply) { return test::propertiesOf(*reply.output).at("HealthScanStatusCode"); }
};

TEST_F(HealthScan, ReportsEveryDriveAndAnUnhealthyOneInItsCode) {
  // The flags are spelled "true", "True" and "False" to show that their case does not matter.
  const auto healthy = scan({}, {{"StoreLogs", "true"}, {"IncludeOS", "True"}, {"IncludeSystemInfo", "False"}});
  ASSERT_EQ(healthy.code, "0") << healthy.message;
  EXPECT_EQ(statusCode(healthy), "0");
  for (const char* key : {"0", "1", "2"}) {
    ASSERT_NE(healthy.outputObject(key, "key"), nullptr) << key;
    EXPECT_EQ(test::propertiesOf(*healthy.outputObject(key, "key")).at("HealthStatus"), "Healthy");
  }
  EXPECT_EQ(healthy.outputObject("System Information"), nullptr);

  // One raised warning on one drive is enough to turn the verdict of the whole scan from 0 to 207.
  model.drives()[1].values["CriticalWarnings"] = "4";
  const auto unhealthy = scan({}, {{"ReadScan", "true"}, {"IncludeSystemInfo", "true"}});
  EXPECT_EQ(statusCode(unhealthy), "207");
  const auto drive = test::propertiesOf(*unhealthy.outputObject("1", "key"));
  EXPECT_EQ(drive.at("HealthStatus"), "Unhealthy");
  EXPECT_EQ(drive.at("SMARTCheck"), "Failed: Critical warnings are raised");
  EXPECT_NE(unhealthy.outputObject("System Information"), nullptr);
}

TEST_F(HealthScan, LeavesTheOperatingSystemsDriveOutWhenAsked) {
  const auto without = scan({}, {{"StoreLogs", "true"}, {"IncludeOS", "false"}});
  EXPECT_EQ(without.outputObject("0", "key"), nullptr);
  EXPECT_NE(without.outputObject("1", "key"), nullptr);
  // The boot drive is the only one selected and is then excluded. With nothing left to scan, the
  // answer is an error and not an empty success.
  EXPECT_EQ(scan({{"BootDrive", "bootdrive"}}, {{"StoreLogs", "true"}, {"IncludeOS", "false"}}).code, "192");
}

TEST_F(HealthScan, RefusesWhatThisSystemCannotScan) {
  EXPECT_EQ(scan({}, {{"DataIntegrityScan", "true"}}).code, "107");
  const auto folder = scan({}, {{"StoreLogs", "true"}, {"DirectoryPath", "/no/such/folder"}});
  EXPECT_EQ(folder.code, "196");
  // The folder is refused before any result is given, so the reply has no output at all, not even
  // for drives that could be scanned.
  EXPECT_EQ(folder.output, nullptr);
}

TEST_F(HealthScan, ReadsTheWholeDriveOnlyInAFullScan) {
  // The reply is a temporary that dies at the end of this statement. The properties are held by
  // value in fast, so they stay valid for the checks below.
  const auto fast = test::propertiesOf(*scan({{"Index", "2"}}, {{"ReadScan", "true"}}).outputObject("2", "key"));
  EXPECT_EQ(fast.at("ScanType"), "Fast read scan");
  // A fast scan reads one hundredth of the drive, rounded down: 1875385008 / 100 gives 18753850.
  EXPECT_EQ(fast.at("LBAsRead"), "18753850");
  const auto full = test::propertiesOf(
      *scan({{"Index", "2"}}, {{"ReadScan", "true"}, {"FullScan", "TRUE"}}).outputObject("2", "key"));
  EXPECT_EQ(full.at("ScanType"), "Full read scan");
  EXPECT_EQ(full.at("LBAsRead"), "1875385008");
}

}  // namespace
}  // namespace quillon::simulator
