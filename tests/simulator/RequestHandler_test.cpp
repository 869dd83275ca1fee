/*
 * Sends request texts to RequestHandler and checks its replies for the default drives. A test
 * builds XML with requestText, or by hand for malformed input, passes it to answer() or ask(), and
 * compares the parsed status, attribute lists and output objects with literal values. Both helpers
 * make a new handler for each request over the fixture's model and scenario, so a set request
 * reaches a later read only through the model. Parameterized suites cover drive lookup, refused
 * set requests and malformed requests, each with a table of inputs and expected codes.
 */
#include "simulator/RequestHandler.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "simulator/SimulatorTestSupport.h"
#include "vesk/core/XmlConverter.h"

namespace quillon::simulator {
namespace {

using test::Pairs;
using test::parseReply;
using test::requestText;

// GoogleTest builds a new fixture for each test and each parameterized case, so a drive changed in
// one of them doesn't affect the next.
class Handler : public testing::Test {
 protected:
  // Returns the whole Reply, for tests that also check changedDrives; ask() passes on only the
  // text.
  Reply answer(const std::string& text) { return RequestHandler(model, scenario).handle(text); }
  test::ParsedReply ask(const std::string& text) { return parseReply(answer(text).text); }

  // Three drives, with indexes 0 to 2. Drives 0 and 1 have NVMeFeatures and drive 2 doesn't, so
  // drive 2 serves where a feature must be lacking.
  DriveModel model = DriveModel::defaults();
  Scenario scenario;
};

struct Lookup {
  const char* kind;
  const char* text;
  const char* key;  // the attribute list found, empty when the drive is unknown
};

// Names the case in test listings.
void PrintTo(const Lookup& sample, std::ostream* out) { *out << sample.kind << " " << sample.text; }

class DriveLookup : public Handler, public testing::WithParamInterface<Lookup> {};

// A found drive gives code 0 and a single list under the drive's name. A drive that isn't found
// gives category 11, code 10 and no output at all.
TEST_P(DriveLookup, FindsTheDriveTheIdentifierNames) {
  const Lookup& lookup = GetParam();
  const auto reply = ask(requestText("KorvoSSD", "GetProperties", {{lookup.kind, lookup.text}}));
  ASSERT_TRUE(reply.root);
  if (std::string(lookup.key).empty()) {
    EXPECT_EQ(reply.category, "11");
    EXPECT_EQ(reply.code, "10");
    // The message must repeat the identifier as it was sent, for example "Index 7".
    EXPECT_NE(reply.message.find(std::string(lookup.kind) + " " + lookup.text), std::string::npos) << reply.message;
    EXPECT_EQ(reply.output, nullptr);
  } else {
    EXPECT_EQ(reply.code, "0");
    const auto lists = reply.attributeLists();
    // Stops here on an empty map, because the next check dereferences begin().
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists.begin()->first, lookup.key);
  }
}

// Identifiers match without regard to case, so "/DEV/NVME1" finds drive 1, and an index is
// compared as a number, so "002" finds drive 2. An identifier kind that isn't known, such as Name,
// gets the same answer as a drive that doesn't exist.
INSTANTIATE_TEST_SUITE_P(Identifiers, DriveLookup,
                         testing::Values(Lookup{"Index", "0", "Korvo SSD 0"}, Lookup{"Index", "002", "Korvo SSD 2"},
                                         Lookup{"BootDrive", "BOOTDRIVE", "Korvo SSD 0"},
                                         Lookup{"Path", "/DEV/NVME1", "Korvo SSD 1"},
                                         Lookup{"SerialNumber", "simsa0000000003", "Korvo SSD 2"},
                                         Lookup{"Index", "7", ""}, Lookup{"SerialNumber", "NOSUCHDRIVE", ""},
                                         Lookup{"Path", "/dev/nvme9", ""}, Lookup{"Name", "0", ""}));

// With no device named, the request covers all three drives. Comparing the whole map for drive 0
// makes an extra property fail the test as surely as a lacking one.
TEST_F(Handler, ListsEveryDriveWithItsKeyPropertiesOnly) {
  const auto lists = ask(requestText("KorvoSSD", "GetProperties")).attributeLists();
  ASSERT_EQ(lists.size(), 3u);
  const test::Values expected = {{"Index", "0"},
                                 {"SerialNumber", "SIMNV0000000001"},
                                 {"ModelNumber", "Korvo Sim NVMe 3.84TB"},
                                 {"Firmware", "SIM10170"},
                                 {"FirmwareUpdateAvailable",
                                  "The selected drive contains current firmware as of this tool release."}};
  EXPECT_EQ(lists.at("Korvo SSD 0"), expected);
  EXPECT_EQ(lists.at("Korvo SSD 2").at("SerialNumber"), "SIMSA0000000003");
}

TEST_F(Handler, ShowAllAndTheDisplayListChooseTheProperties) {
  const auto all = ask(requestText("KorvoSSD", "GetProperties", {{"Index", "1"}}, {{"ShowAll", "true"}}));
  const auto drive = all.attributeLists().at("Korvo SSD 1");
  EXPECT_EQ(drive.at("Temperature"), "41");
  EXPECT_EQ(drive.at("DevicePath"), "/dev/nvme1");
  // A loose lower bound; the exact count is checked for drive 0 in
  // WritesListsTheKitReadsBackWhole.
  EXPECT_GT(drive.size(), 20u);

  // Names in the display list match without regard to case, and the reply uses the property's own
  // spelling: "temperature" comes back as "Temperature". An unknown name is left out without
  // failing the request.
  const auto chosen = ask(requestText("KorvoSSD", "GetProperties", {{"Index", "1"}}, {},
                                      {{"temperature", ""}, {"NoSuchProperty", ""}, {"SerialNumber", ""}}));
  const test::Values expected = {{"SerialNumber", "SIMNV0000000002"}, {"Temperature", "41"}};
  EXPECT_EQ(chosen.attributeLists().at("Korvo SSD 1"), expected);
}

TEST_F(Handler, WritesPropertiesInTheAttributeForm) {
  const auto reply = ask(requestText("KorvoSSD", "GetProperties", {{"Index", "0"}}));
  // list refers to an object reached through reply, so reply has to stay in a named variable while
  // list is used.
  const test::XmlObject& list = *reply.output->objects.front();
  EXPECT_EQ(list.getAttribute("category"), "attributeList");
  for (const auto& property : list.properties) {
    if (property->getAttribute("name") == "Index") {
      // The full attribute map is compared, so an attribute added to this form or taken from it
      // fails here.
      EXPECT_EQ(property->attributes, (test::Values{{"category", "attribute"}, {"displayName", "Index"},
                                                   {"name", "Index"}, {"size", "4"}, {"type", "sint32"},
                                                   {"value", "0"}}));
    }
    if (property->getAttribute("name") == "SerialNumber") {
      // For a string the size is one more than the text's length: "SIMNV0000000001" has 15
      // characters and gives 16.
      EXPECT_EQ(property->getAttribute("size"), "16");
      EXPECT_EQ(property->getAttribute("displayName"), "Serial Number");
    }
  }
}

// Reads the list with the library's own converter instead of the test parser. Equal counts show
// that no property was dropped and that no two were merged under one name.
TEST_F(Handler, WritesListsTheKitReadsBackWhole) {
  const auto reply = ask(requestText("KorvoSSD", "GetProperties", {{"Index", "0"}}, {{"ShowAll", "true"}}));
  const test::XmlObject& list = *reply.output->objects.front();
  const auto attributes = vesk::core::XmlConverter::xmlToAttributeMap(list);
  EXPECT_EQ(attributes->size(), list.properties.size());
  EXPECT_EQ(attributes->size(), 29u) << "the listing holds no other feature's properties";
  // This value is above 4294967295, so it would come back changed if any step held it in 32 bits.
  EXPECT_EQ(attributes->findAttribute("MaximumLBA")->second.getValueAsString(), "7501476527");
  EXPECT_EQ(attributes->findAttribute("KorvoNVMe")->second.getValueAsString(), "True");
}

// A request without a device skips the drives that lack the feature, giving two lists out of
// three. Naming such a drive is an error instead, with category 10 and code 3. The HealthMetrics
// read shows that the same drive still answers for a feature it has.
TEST_F(Handler, AnswersAFeatureOnlyForTheDrivesThatHaveIt) {
  EXPECT_EQ(ask(requestText("NVMeFeatures", "GetProperties")).attributeLists().size(), 2u);
  const auto sata = ask(requestText("NVMeFeatures", "GetProperties", {{"Index", "2"}}));
  EXPECT_EQ(sata.category, "10");
  EXPECT_EQ(sata.code, "3");
  EXPECT_EQ(ask(requestText("HealthMetrics", "GetProperties", {{"Index", "2"}})).attributeLists().at("Korvo SSD 2").at(
                "Temperature"),
            "29");
}

// A set request to refuse: the devices and properties to send, then the status expected. Either
// list may be empty or hold more than one entry, since those are cases too.
struct SetCase {
  const char* name;
  Pairs devices;
  Pairs properties;
  const char* category;
  const char* code;
};

// Names the case in test listings.
void PrintTo(const SetCase& sample, std::ostream* out) { *out << sample.name; }

class SetProperty : public Handler, public testing::WithParamInterface<SetCase> {};

TEST_P(SetProperty, RefusesWhatCannotBeSet) {
  const SetCase& sample = GetParam();
  // Uses answer() because changedDrives is in the Reply and not in its text.
  const Reply reply = answer(requestText("NVMeFeatures", "SetProperty", sample.devices, {}, sample.properties));
  const auto parsed = parseReply(reply.text);
  EXPECT_EQ(parsed.category, sample.category);
  EXPECT_EQ(parsed.code, sample.code);
  EXPECT_FALSE(reply.changedDrives);
  // Every case that names a drive for TempThreshold would show here if it wrote to drive 0, whose
  // default is 70.
  EXPECT_EQ(model.drives()[0].value("TempThreshold"), "70");
}

// A fault in the request itself, such as no drive, two properties or a property the drive lacks,
// gives category 10 with its own code. A value that doesn't fit the property's type or range gives
// category 0 and code 40: "hot" for a number, "yes" for a boolean, 256 for the warnings setting.
// The last argument turns each case's name into the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SetProperty,
    testing::Values(SetCase{"NoDrive", {}, {{"TempThreshold", "350"}}, "10", "5"},
                    SetCase{"TwoDrives", {{"Index", "0"}, {"Index", "1"}}, {{"TempThreshold", "350"}}, "10", "6"},
                    SetCase{"NoProperty", {{"Index", "0"}}, {}, "10", "38"},
                    SetCase{"TwoProperties", {{"Index", "0"}}, {{"TempThreshold", "1"}, {"AggregationTime", "2"}}, "10", "37"},
                    SetCase{"EmptyValue", {{"Index", "0"}}, {{"TempThreshold", ""}}, "10", "39"},
                    SetCase{"UnknownProperty", {{"Index", "0"}}, {{"Bogus", "1"}}, "10", "3"},
                    SetCase{"NotOfThisFeature", {{"Index", "0"}}, {{"SerialNumber", "X"}}, "10", "3"},
                    SetCase{"DriveWithoutIt", {{"Index", "2"}}, {{"TempThreshold", "350"}}, "10", "3"},
                    SetCase{"OutOfRange", {{"Index", "0"}}, {{"SMARTHealthCriticalWarningsConfiguration", "256"}}, "0", "40"},
                    SetCase{"NotANumber", {{"Index", "0"}}, {{"TempThreshold", "hot"}}, "0", "40"},
                    SetCase{"NotABoolean", {{"Index", "0"}}, {{"TelemetryLogNoticesConfiguration", "yes"}}, "0", "40"}),
    [](const testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// The property name is sent in lower case and the value as "true", yet the read shows the defined
// name and the stored form "True". Drive 0 keeps "False", so only the drive with the given serial
// number changed.
TEST_F(Handler, SetsAPropertyThatALaterReadShows) {
  const Reply set = answer(requestText("NVMeFeatures", "SetProperty", {{"SerialNumber", "SIMNV0000000002"}}, {},
                                       {{"telemetrylognoticesconfiguration", "true"}}));
  EXPECT_EQ(parseReply(set.text).code, "0");
  EXPECT_TRUE(set.changedDrives);
  const auto read = ask(requestText("NVMeFeatures", "GetProperties", {{"Index", "1"}}));
  EXPECT_EQ(read.attributeLists().at("Korvo SSD 1").at("TelemetryLogNoticesConfiguration"), "True");
  EXPECT_EQ(model.drives()[0].value("TelemetryLogNoticesConfiguration"), "False");
}

// A method that acts on a drive returns an object keyed by the drive's index, with a Status
// property. A dump returns a payload object keyed by the serial number instead, one for each drive
// when no device is named.
TEST_F(Handler, AnswersMethodsPerDriveAndDumpsAsPayloads) {
  const auto reset = ask(requestText("NVMeReset", "Method", {{"Index", "1"}}));
  EXPECT_EQ(reset.code, "0");
  const test::XmlObject* drive = reset.outputObject("Korvo SSD");
  // outputObject gives a null pointer when nothing matches, so the test must stop before using it.
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ(drive->getAttribute("key"), "1");
  EXPECT_EQ(test::propertiesOf(*drive).at("Status"), "Completed successfully.");

  // Each drive's log, named for its file (LogFeatures_test has the logs' contents).
  const auto dump = ask(requestText("Nlog", "Method"));
  ASSERT_EQ(dump.output->objects.size(), 3u);
  const test::XmlObject& first = *dump.output->objects.front();
  EXPECT_EQ(first.getAttribute("name"), "nlog");
  EXPECT_EQ(first.getAttribute("key"), "SIMNV0000000001");
  ASSERT_EQ(first.properties.size(), 1u);
  // Payload bytes are written as hex text, two digits a byte. The search below starts at position
  // 0 and runs backwards, so it can match only at the very start of the value.
  EXPECT_EQ(first.properties.front()->getAttribute("category"), "payload");
  // The nlog's tag, "NLOG", comes first.
  EXPECT_EQ(first.properties.front()->getAttribute("value").rfind("4E4C4F47", 0), 0u);
}

// The text is a std::string and not a C string because one case holds a zero byte, which would end
// a C string early.
struct BadRequest {
  const char* name;
  std::string text;
  const char* category;
  const char* code;
};

// Names the case in test listings.
void PrintTo(const BadRequest& sample, std::ostream* out) { *out << sample.name; }

class MalformedRequest : public Handler, public testing::WithParamInterface<BadRequest> {};

// However broken the request is, the reply must itself be XML that parses, with a failed status
// and no output.
TEST_P(MalformedRequest, GetsAFailedStatus) {
  const BadRequest& sample = GetParam();
  const auto reply = ask(sample.text);
  ASSERT_TRUE(reply.root) << "the reply must parse";
  EXPECT_EQ(reply.category, sample.category);
  EXPECT_EQ(reply.code, sample.code);
  EXPECT_EQ(reply.output, nullptr);
}

// Put in front of the requests written by hand, so that they are refused for their own defect and
// not for a missing declaration.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// All cases give category 11, and the code tells how far the request got: 2 for empty text, 6 for
// text that doesn't parse or has the wrong structure, 3 for an unknown feature, 5 for an unknown
// or absent method, 10 for a drive that isn't found. Feature and method names, unlike drive
// identifiers, must match in case. BinaryBytes passes its length of 16 because the text holds a
// zero byte. A zero character reference gives 6, while other control or invalid bytes in a feature
// name only make it unknown.
INSTANTIATE_TEST_SUITE_P(
    Requests, MalformedRequest,
    testing::Values(
        BadRequest{"Empty", "", "11", "2"}, BadRequest{"NotXml", "show me the drives", "11", "6"},
        BadRequest{"DeclarationOnly", declaration, "11", "6"},
        BadRequest{"Unclosed", declaration + "<Object name=\"KorvoSSD\" type=\"GetProperties\">", "11", "6"},
        BadRequest{"RootIsAList", declaration + "<List name=\"Devices\"></List>", "11", "6"},
        BadRequest{"DeepNesting", declaration + std::string(5000, '<') + "Object>", "11", "6"},
        BadRequest{"NestedTooDeep", [] {
                     std::string text = declaration;
                     // Each of the 300 elements is closed again, so the text is balanced and can't
                     // be refused as unclosed.
                     for (int level = 0; level < 300; ++level) text += "<Object name=\"KorvoSSD\">";
                     for (int level = 0; level < 300; ++level) text += "</Object>";
                     return text;
                   }(), "11", "6"},
        BadRequest{"BinaryBytes", std::string("<Object\0\xff\x01 name=\"", 16), "11", "6"},
        BadRequest{"UnknownFeature", requestText("NoSuchFeature", "GetProperties"), "11", "3"},
        BadRequest{"ZeroByteInFeature", declaration + "<Object name=\"Korvo&#0;SSD\" type=\"GetProperties\"></Object>",
                   "11", "6"},
        BadRequest{"ZeroByteInDriveIdentifier",
                   declaration + "<Object name=\"KorvoSSD\" type=\"GetProperties\"><List name=\"Devices\">"
                                 "<Object name=\"Device\"><Property name=\"Index\" value=\"9&#0;\"/></Object></List></Object>",
                   "11", "6"},
        BadRequest{"ControlAndInvalidBytesInFeature",
                   declaration + "<Object name=\"\x01\xc3\x28\xff&lt;&amp;\" type=\"GetProperties\"></Object>", "11",
                   "3"},
        BadRequest{"FeatureInOtherCase", requestText("korvossd", "GetProperties"), "11", "3"},
        BadRequest{"UnknownMethod", requestText("KorvoSSD", "Parser"), "11", "5"},
        BadRequest{"MethodInOtherCase", requestText("KorvoSSD", "getproperties"), "11", "5"},
        BadRequest{"NoMethod", declaration + "<Object name=\"KorvoSSD\"></Object>", "11", "5"},
        BadRequest{"DeviceWithoutIdentifier",
                   declaration + "<Object name=\"KorvoSSD\" type=\"GetProperties\"><List name=\"Devices\">"
                                 "<Object name=\"Device\"></Object></List></Object>",
                   "11", "6"},
        BadRequest{"TwoDevicesInOneList",
                   declaration + "<Object name=\"KorvoSSD\" type=\"GetProperties\"><List name=\"Devices\">"
                                 "<Object name=\"Device\"><Property name=\"Index\" value=\"0\"/></Object>"
                                 "<Object name=\"Device\"><Property name=\"Index\" value=\"1\"/></Object></List></Object>",
                   "11", "6"},
        BadRequest{"HugeIndex", requestText("KorvoSSD", "GetProperties", {{"Index", std::string(400, '9')}}), "11",
                   "10"}),
    [](const testing::TestParamInfo<BadRequest>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon::simulator
