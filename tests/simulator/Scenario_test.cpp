/*
 * Checks how a scenario file changes the simulator's replies, which files are refused, and how a
 * generated drive model scales. The Faults tests write JSON to a temporary folder, load it into
 * the fixture's Scenario and then send requests through a RequestHandler that reads it, so use()
 * must run before answer(). Large payloads take a second path: the Reply lists them apart from its
 * text, and writeReply merges both into one buffer. The ScenarioFile tests call Scenario::load
 * directly and expect false with a reason.
 */
#include "simulator/Scenario.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "simulator/RequestHandler.h"
#include "simulator/SimulatorTestSupport.h"
#include "support/TempDir.h"
#include "vesk/core/Strings.h"

namespace quillon::simulator {
namespace {

using test::parseReply;
using test::requestText;

class Faults : public testing::Test {
 protected:
  // Loads a scenario file with this JSON text.
  void use(const std::string& json) {
    const std::string path = folder.file("scenario.json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // load() opens the same path.
    std::ofstream(path) << json;
    std::string error;
    // A fatal assertion needs a void function, which is why use() returns nothing. On failure it
    // prints load()'s reason and leaves use().
    ASSERT_TRUE(Scenario::load(path, scenario, error)) << error;
  }
  // Always names drive 0, so a reply holds the handler's output for one drive, followed by what
  // the scenario adds.
  Reply answer(const std::string& feature, const std::string& method = "GetProperties") {
    return RequestHandler(model, scenario).handle(requestText(feature, method, {{"Index", "0"}}));
  }

  test::TempDir folder;
  DriveModel model = DriveModel::defaults();
  Scenario scenario;
};

// Status fields are copied as text: "0x5" isn't converted to a number, and an empty message stays
// empty instead of getting a default.
TEST_F(Faults, ReplacesTheStatusWithTheTextsAsWritten) {
  use(R"({"features": {"SMART": {"status": {"category": "10", "code": "0x5", "message": ""}}}})");
  const auto reply = parseReply(answer("SMART").text);
  EXPECT_EQ(reply.category, "10");
  EXPECT_EQ(reply.code, "0x5");
  EXPECT_EQ(reply.message, "");
  EXPECT_EQ(parseReply(answer("KorvoSSD").text).code, "0") << "other features keep their answers";
}

// These additions go into the output and leave the reply's own status at 0, so a client sees
// success outside and a failure within.
TEST_F(Faults, AddsNestedStatusHealthCodeAndExtraObjectsToTheOutput) {
  use(R"({"features": {"HealthScan": {
           "nestedStatus": {"category": "10", "code": "7", "message": "Drive busy"},
           "healthScanStatusCode": "12",
           "outputObjects": [{"name": "Extra", "key": "1", "properties": {"Note": "added"}}]}}})");
  const auto reply = parseReply(answer("HealthScan", "Method").text);
  EXPECT_EQ(reply.code, "0");
  ASSERT_NE(reply.output, nullptr);
  EXPECT_EQ(test::propertiesOf(*reply.output).at("HealthScanStatusCode"), "12");
  // Found by its category attribute, which is what marks an object as a status; the Extra object
  // below is looked up by name.
  const test::XmlObject* nested = reply.outputObject("status", "category");
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->getAttribute("category"), "status");
  EXPECT_EQ(test::propertiesOf(*nested), (test::Values{{"Category", "10"}, {"Code", "7"}, {"Message", "Drive busy"}}));
  const test::XmlObject* extra = reply.outputObject("Extra");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->getAttribute("key"), "1");
  EXPECT_EQ(test::propertiesOf(*extra).at("Note"), "added");
}

// Names, keys and payloads pass through unchecked: path parts stay as they are, and a payload may
// have an odd number of digits or not be hex at all. An entry without a payload becomes an object
// with no properties, and an entry's status becomes an object nested inside it.
TEST_F(Faults, WritesDataObjectsAsGiven) {
  use(R"({"features": {"Nlog": {"dataObjects": [
           {"name": "../escape", "key": "a/b", "payload": "ABC"},
           {"name": "Nlog", "key": "..", "payload": "not hex"},
           {"name": "Nlog", "key": "9"},
           {"name": "Nlog", "key": "8", "payload": "00", "status": {"category": "10", "code": "4", "message": "No log"}}]}}})");
  const auto reply = parseReply(answer("Nlog", "Method").text);
  ASSERT_NE(reply.output, nullptr);
  const auto& objects = reply.output->objects;
  // Index 0 is the drive's own log, so the scenario's entries start at index 1. The count is
  // asserted first because the lines below index up to 4.
  ASSERT_EQ(objects.size(), 5u) << "the drive's own log, then the scenario's";
  EXPECT_EQ(objects[1]->getAttribute("name"), "../escape");
  EXPECT_EQ(objects[1]->getAttribute("key"), "a/b");
  EXPECT_EQ(objects[1]->properties.front()->getAttribute("value"), "ABC");
  EXPECT_EQ(objects[1]->properties.front()->getAttribute("category"), "payload");
  EXPECT_EQ(objects[2]->properties.front()->getAttribute("value"), "not hex");
  EXPECT_TRUE(objects[3]->properties.empty());
  ASSERT_EQ(objects[4]->objects.size(), 1u);
  EXPECT_EQ(test::propertiesOf(*objects[4]->objects.front()).at("Code"), "4");
}

// A payload given by size isn't stored in the reply text but produced when the reply is written
// out. The sizes may be a number or a string of digits.
TEST_F(Faults, GeneratesPayloadsOfAGivenSizeAsTheReplyIsWritten) {
  use(R"({"features": {"Nlog": {"dataObjects": [
           {"name": "big", "key": "1", "payloadSize": 1001, "payloadSeed": 7},
           {"name": "small", "key": "2", "payload": "AB"},
           {"name": "empty", "key": "3", "payloadSize": "0"}]}}})");
  const Reply reply = answer("Nlog", "Method");
  // These are "big" and "empty". A size of 0 still counts as generated, while the literal "AB" is
  // already in the text.
  ASSERT_EQ(reply.generated.size(), 2u);
  EXPECT_EQ(reply.text.find(generatedPayloadMark), std::string::npos);
  // writeReply is given no buffer size, so the buffer must have the length that replyLength works
  // out from the same text and list.
  std::string whole(replyLength(reply.text, reply.generated), '\0');
  writeReply(reply.text, reply.generated, reinterpret_cast<std::uint8_t*>(whole.data()));
  const auto parsed = parseReply(whole);
  ASSERT_NE(parsed.output, nullptr);
  const auto& objects = parsed.output->objects;
  ASSERT_EQ(objects.size(), 4u);
  // The arguments are size and seed, as in the scenario. The same pair gives the same bytes again,
  // so the expected value can be computed here; 1001 bytes become 2002 hex digits.
  const std::vector<std::uint8_t> bytes = generatedBytes({1001, 7});
  EXPECT_EQ(bytes.size(), 1001u);
  EXPECT_EQ(objects[1]->properties.front()->getAttribute("value"), vesk::core::bytesToHex(bytes.data(), 1001));
  EXPECT_EQ(objects[1]->properties.front()->getAttribute("category"), "payload");
  EXPECT_EQ(objects[2]->properties.front()->getAttribute("value"), "AB");
  EXPECT_EQ(objects[3]->properties.front()->getAttribute("value"), "");
  EXPECT_NE(generatedBytes({8, 1}), generatedBytes({8, 2}));
}

TEST_F(Faults, RefusesAScenarioTextThatHoldsTheMarkOfAGeneratedPayload) {
  use(R"({"features": {"Nlog": {"dataObjects": [{"name": "x", "key": "1", "payload": "\u0001generated payload\u0001"}]}}})");
  const Reply reply = answer("Nlog", "Method");
  EXPECT_TRUE(reply.generated.empty());
  const auto parsed = parseReply(reply.text);
  EXPECT_NE(parsed.code, "0");
  EXPECT_NE(parsed.message.find("mark of a generated payload"), std::string::npos) << parsed.message;
}

// With its own log dropped, Nlog returns the scenario's single object instead of two. AssertLog
// has nothing to put in its place, and its output is then present but empty, still with code 0.
TEST_F(Faults, LeavesOutTheHandlersOwnOutput) {
  use(R"({"features": {"Nlog": {"dropOwnOutput": true, "dataObjects": [{"name": "nlog", "key": "k", "payload": "41"}]},
                       "AssertLog": {"dropOwnOutput": true}}})");
  const auto kept = parseReply(answer("Nlog", "Method").text);
  ASSERT_NE(kept.output, nullptr);
  ASSERT_EQ(kept.output->objects.size(), 1u);
  EXPECT_EQ(kept.output->objects.front()->getAttribute("key"), "k");
  const auto empty = parseReply(answer("AssertLog", "Method").text);
  EXPECT_EQ(empty.code, "0");
  ASSERT_NE(empty.output, nullptr);
  EXPECT_TRUE(empty.output->objects.empty());
}

// An exact entry replaces the wildcard entry and isn't merged with it. The SMART entry sets no
// status, so SMART keeps code 0 and doesn't take the wildcard's 9.
TEST_F(Faults, MatchesTheExactFeatureBeforeTheWildcard) {
  use(R"({"features": {"*": {"status": {"category": "11", "code": "9", "message": "Blocked"}},
                       "SMART": {"healthScanStatusCode": "1"}}})");
  EXPECT_EQ(parseReply(answer("KorvoSSD").text).code, "9");
  EXPECT_EQ(parseReply(answer("SMART").text).code, "0");
}

TEST_F(Faults, SpoilsOrPadsTheReplyText) {
  use(R"({"features": {"SMART": {"receive": "unparsable"},
                       "KorvoSSD": {"receive": "large", "replySize": 3000000},
                       "Nlog": {"receive": "status", "receiveStatus": -1}}})");
  EXPECT_FALSE(readObject(answer("SMART").text));

  // The reply is padded to at least replySize, with less than 1000 characters beyond it, and the
  // padding leaves the XML readable and the drive's data in place.
  const Reply large = answer("KorvoSSD");
  EXPECT_GE(large.text.size(), 3000000u);
  EXPECT_LT(large.text.size(), 3001000u);
  const auto parsed = parseReply(large.text);
  EXPECT_EQ(parsed.code, "0");
  EXPECT_EQ(parsed.attributeLists().at("Korvo SSD 0").at("SerialNumber"), "SIMNV0000000001");

  const Reply refused = answer("Nlog", "Method");
  // This fault isn't written into the text. It travels in the Reply's fields, for the caller to
  // act on.
  EXPECT_EQ(refused.receive, ReceiveFault::status);
  EXPECT_EQ(refused.receiveStatus, -1);
}

struct BadScenario {
  const char* name;
  std::string json;
};

// Names the case in test listings.
void PrintTo(const BadScenario& sample, std::ostream* out) { *out << sample.name; }

class ScenarioFile : public testing::TestWithParam<BadScenario> {};

TEST_P(ScenarioFile, IsRefusedWithAReason) {
  test::TempDir folder;
  const std::string path = folder.file("scenario.json");
  std::ofstream(path) << GetParam().json;
  Scenario scenario;
  // A value set beforehand, so that a load which failed halfway but had already written to the
  // scenario would be noticed.
  scenario.driveCount = 3;
  std::string error;
  EXPECT_FALSE(Scenario::load(path, scenario, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(scenario.driveCount, 3u) << "a refused file changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Files, ScenarioFile,
                         testing::Values(BadScenario{"NotJson", "features: none"},
                                         BadScenario{"UnknownReceiveFault", R"({"features": {"SMART": {"receive": "later"}}})"},
                                         BadScenario{"StatusNotANumber", R"({"features": {"SMART": {"receiveStatus": "x"}}})"},
                                         BadScenario{"TooManyDrives", R"({"drives": {"count": 100000}})"},
                                         BadScenario{"TooManyValuesInAll",
                                                     R"({"drives": {"count": 4096, "properties": 10000}})"},
                                         BadScenario{"LoggerStatusNotANumber", R"({"enableLogger": "no"})"},
                                         BadScenario{"ReplyTooLarge",
                                                     R"({"features": {"SMART": {"receive": "large",
                                                                                "replySize": 1000000000000}}})"},
                                         BadScenario{"DropNotAFlag", R"({"features": {"Nlog": {"dropOwnOutput": "yes"}}})"},
                                         BadScenario{"NegativeReplySize", R"({"features": {"*": {"replySize": -1}}})"},
                                         BadScenario{"PayloadTooLarge", R"({"features": {"Nlog": {"dataObjects": [
                                                                          {"payloadSize": 3000000000}]}}})"},
                                         BadScenario{"PayloadSizeNotANumber", R"({"features": {"Nlog": {"dataObjects": [
                                                                                {"payloadSize": "big"}]}}})"},
                                         BadScenario{"PayloadTwice", R"({"features": {"Nlog": {"dataObjects": [
                                                                       {"payload": "00", "payloadSize": 1}]}}})"},
                                         BadScenario{"Truncated", R"({"features": {"SMART": {"status": {"code")"},
                                         BadScenario{"DeeplyNested", R"({"features": )" + std::string(100000, '[')},
                                         BadScenario{"ZeroByte", R"({"drives": {"values": [{"ModelNumber": "A\u0000B"}]}})"}),
                         [](const testing::TestParamInfo<BadScenario>& info) { return std::string(info.param.name); });

// Shares a name with the parameterized suite above without clashing, because those cases are
// registered under the prefix Files/.
TEST(ScenarioFile, MissingFileIsRefused) {
  Scenario scenario;
  std::string error;
  EXPECT_FALSE(Scenario::load("/nonexistent/scenario.json", scenario, error));
}

// Opening a FIFO for reading normally waits until some process opens it for writing, so a plain
// open in load() would hang here.
TEST(ScenarioFile, FifoOrFolderIsRefusedAtOnce) {
  test::TempDir folder;
  const std::string fifo = folder.file("fifo.json");
  const std::string directory = folder.file("folder.json");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
  for (const std::string& path : {fifo, directory}) {
    Scenario scenario;
    std::string error;
    // Starts as true so that the check below fails if the call never finished and assigned it.
    bool loaded = true;
    EXPECT_TRUE(test::returnsAtOnce(path, O_WRONLY, [&] { loaded = Scenario::load(path, scenario, error); })) << path;
    EXPECT_FALSE(loaded) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

TEST(DriveScale, GeneratesTheBenchmarkScale) {
  const DriveModel model = DriveModel::generated(256, 300);
  ASSERT_EQ(model.drives().size(), 256u);
  EXPECT_EQ(model.drives()[255].value("Index"), "255");
  const auto& values = model.drives()[255].values;
  // A drive's values may include those of other features, so only the ones defined for KorvoSSD
  // are counted towards the 300 asked for.
  EXPECT_EQ(std::count_if(values.begin(), values.end(),
                          [&](const auto& entry) { return model.definition("KorvoSSD", entry.first) != nullptr; }),
            300);
  // Ordinary values repeat from drive to drive, but serial numbers must differ because they
  // identify a drive.
  EXPECT_EQ(model.drives()[255].value("PowerOnHours"), model.drives()[0].value("PowerOnHours"));
  EXPECT_NE(model.drives()[1].serialNumber(), model.drives()[2].serialNumber());
}

}  // namespace
}  // namespace quillon::simulator
