// The stand-in's drive logs: what each dump answers, the state a drive keeps between dumps, and
// the decoding of saved logs.

#include <gtest/gtest.h>

#include <string>

#include "simulator/LogImages.h"
#include "simulator/RequestHandler.h"
#include "simulator/SimulatorTestSupport.h"
#include "support/TempDir.h"
#include "vesk/core/File.h"
#include "vesk/core/Strings.h"

namespace quillon::simulator {
namespace {

using test::Pairs;
using test::parseReply;
using test::requestText;
using vesk::core::xml::XmlObject;

// Sends each request through a new handler over the same model. What a drive remembers between
// dumps therefore has to live in model, and the tests below depend on it surviving from one ask to
// the next.
class LogFeatures : public testing::Test {
 protected:
  test::ParsedReply ask(const std::string& feature, const Pairs& devices, const Pairs& properties = {}) {
    return parseReply(RequestHandler(model, scenario).handle(requestText(feature, "Method", devices, properties)).text);
  }
  const Drive& drive(std::size_t index) const { return model.drives().at(index); }

  DriveModel model = DriveModel::defaults();
  Scenario scenario;
};

// The payload of the one data object of the reply, as bytes.
Bytes payloadOf(const test::ParsedReply& reply, const std::string& name) {
  const XmlObject* data = reply.outputObject(name);
  // A missing object, or one with more than a single property, gives empty bytes, so the caller's
  // comparison fails cleanly instead of reading a null pointer.
  if (data == nullptr || data->properties.size() != 1) return {};
  const auto bytes = vesk::core::hexToPayload(data->properties.front()->getAttribute("value"), "");
  return Bytes(bytes.getData(), bytes.getData() + bytes.getSize());
}

TEST_F(LogFeatures, EachDumpAnswersTheDrivesLogUnderTheNameOfItsFile) {
  // Each row pairs a feature with the function that builds its image, so the reply can be compared
  // byte for byte with one built here. The sizes are a 48-byte header plus the entries: an nlog
  // has 64 entries of 16 bytes, 1072 in all.
  const struct {
    const char* feature;
    const char* name;
    Bytes (*image)(const Drive&);
    std::size_t size;
    const char* tag;
  } dumps[] = {{"Nlog", "nlog", nlog, 48 + 64 * 16, "NLOG"},
               {"BridgeNlog", "bridgenlog", bridgeNlog, 48 + 32 * 16, "BNLG"},
               {"EventLog", "eventlog", eventLog, 48 + 8 * 32, "EVLG"},
               {"AssertLog", "assert", assertLog, 48 + 64 + 16 * 16, "ASRT"},
               {"SystemSnapshot", "SystemSnapshot", systemSnapshot, 48 + 4 * 8 + 512, "SSNP"}};
  for (const auto& dump : dumps) {
    const auto reply = ask(dump.feature, {{"Index", "1"}});
    EXPECT_EQ(reply.code, "0") << dump.feature << ": " << reply.message;
    const XmlObject* data = reply.outputObject(dump.name);
    ASSERT_NE(data, nullptr) << dump.feature;
    EXPECT_EQ(data->getAttribute("key"), "SIMNV0000000002");
    EXPECT_EQ(data->properties.front()->getAttribute("category"), "payload");
    const Bytes bytes = payloadOf(reply, dump.name);
    EXPECT_EQ(bytes, dump.image(drive(1))) << dump.feature;
    EXPECT_EQ(bytes.size(), dump.size) << dump.feature;
    // The header opens with a four-letter tag and holds the 15-character serial number from byte
    // 16 on, which ties the bytes to both the kind of log and the drive.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), dump.tag);
    EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 31), "SIMNV0000000002");
    EXPECT_NE(dump.image(drive(0)), dump.image(drive(1))) << dump.feature;  // each drive its own
  }
}

TEST_F(LogFeatures, TheSataDriveKeepsNoNVMeLogs) {
  for (const char* feature : {"TelemetryLog", "PersistentEventLog", "BridgeNlog", "SystemSnapshot"}) {
    // The action is sent to all four features for the sake of PersistentEventLog, which has
    // nothing to read until a context exists; the other three succeed with it as well.
    const auto named = ask(feature, {{"Index", "2"}}, {{"Action", "new_context"}});
    EXPECT_EQ(named.category, "10") << feature;
    EXPECT_NE(named.code, "0") << feature;
    const auto every = ask(feature, {}, {{"Action", "new_context"}});
    EXPECT_EQ(every.code, "0") << feature;
    EXPECT_EQ(every.output->objects.size(), 2u) << feature;  // the two NVMe drives
  }
  // Not every log is tied to NVMe: the same drive does answer an Nlog dump.
  EXPECT_EQ(ask("Nlog", {{"Index", "2"}}).code, "0");
}

TEST_F(LogFeatures, TelemetryFollowsTheInitiatorTheDataAreaAndTheRetainedEvent) {
  const auto host = ask("TelemetryLog", {{"Index", "0"}}, {{"DataArea", "1"}});
  // The braces hold the initiator (true for the host), the data area, the generation number and
  // whether controller data is available. With HostInitiated left out, the host is assumed.
  EXPECT_EQ(payloadOf(host, "TelemetryLog"), telemetryLog(drive(0), {true, 1, 1, true}));
  EXPECT_EQ(payloadOf(host, "TelemetryLog").size(), 2 * 512u);
  const auto again = ask("TelemetryLog", {{"Index", "0"}}, {{"HostInitiated", "TRUE"}, {"DataArea", "3"}});
  EXPECT_EQ(payloadOf(again, "TelemetryLog"), telemetryLog(drive(0), {true, 3, 2, true}));  // a new capture

  // The controller's log counts separately: its generation is 1 although the host's has reached 2,
  // and reading it twice does not raise it. Only the availability flag changes, from true to
  // false, because the first read did not retain the event.
  const Pairs controller = {{"HostInitiated", "false"}, {"RetainAsynchronousEvent", "false"}, {"DataArea", "2"}};
  EXPECT_EQ(payloadOf(ask("TelemetryLog", {{"Index", "0"}}, controller), "TelemetryLog"),
            telemetryLog(drive(0), {false, 2, 1, true}));
  // Read without retaining the event, the controller's data is no longer new.
  EXPECT_EQ(payloadOf(ask("TelemetryLog", {{"Index", "0"}}, controller), "TelemetryLog"),
            telemetryLog(drive(0), {false, 2, 1, false}));
  // Reading drive 0 must leave no trace on drive 1, whose flag was never set.
  EXPECT_EQ(drive(1).value("TelemetryControllerDataAvailable"), "");

  // Besides the values just outside the range, "12" begins with a valid digit and shows that the
  // whole text is checked, and an empty value is refused instead of falling back to a default.
  for (const char* area : {"0", "4", "12", ""}) {
    const auto refused = ask("TelemetryLog", {{"Index", "0"}}, {{"DataArea", area}});
    EXPECT_EQ(refused.category, "11") << area;
    EXPECT_NE(refused.message.find("DataArea must be 1, 2 or 3"), std::string::npos) << area;
  }
}

TEST_F(LogFeatures, ThePersistentEventLogContextLivesUntilReleased) {
  // The steps share one drive and build on each other, so their order matters. Reading needs a
  // context, and each new_context replaces the log with the next generation, 1 and then 2.
  // Releasing resets the count, so the last step starts at 1 again; releasing twice is harmless,
  // and an unknown action changes nothing.
  const struct {
    const char* action;
    const char* code;
    int generation;  // of the log answered, 0 for none
  } steps[] = {{"read", "238", 0},        {"new_context", "0", 1}, {"read", "0", 1},     {"new_context", "0", 2},
               {"release", "0", 0},       {"read", "238", 0},      {"release", "0", 0},  {"bogus", "240", 0},
               {"new_context", "0", 1}};
  for (const auto& step : steps) {
    const auto reply = ask("PersistentEventLog", {{"Index", "1"}}, {{"Action", step.action}});
    EXPECT_EQ(reply.code, step.code) << step.action;
    if (step.generation == 0) {
      // A step without a log may come back with no output at all or with an empty one; both are
      // accepted.
      EXPECT_TRUE(reply.output == nullptr || reply.output->objects.empty()) << step.action;
    } else {
      EXPECT_EQ(payloadOf(reply, "persistenteventlog"),
                persistentEventLog(drive(1), static_cast<std::uint16_t>(step.generation)))
          << step.action;
    }
  }
  // The context is kept as a value on the drive that was asked, and the other drive has none.
  EXPECT_EQ(drive(1).value("PersistentEventLogContext"), "1");
  EXPECT_EQ(drive(0).value("PersistentEventLogContext"), "");
}

TEST(LogImages, DecodeTheLogsTheyLayOut) {
  const DriveModel model = DriveModel::defaults();
  const Drive& drive = model.drives().front();

  XmlObject telemetry;
  // Generation 9 here and 5 below are picked by the test, so finding them in the decoded fields
  // proves they were read from the bytes.
  ASSERT_EQ(describeTelemetryLog(telemetryLog(drive, {false, 2, 9, true}), telemetry).getCode(), 0u);
  EXPECT_EQ(telemetry.getAttribute("key"), "SIMNV0000000001");
  const auto fields = test::propertiesOf(telemetry);
  EXPECT_EQ(fields.at("Log Identifier"), "0x08 (Controller-Initiated)");
  EXPECT_EQ(fields.at("Data Areas In File"), "2");
  EXPECT_EQ(fields.at("Controller-Initiated Data Generation Number"), "9");
  EXPECT_EQ(fields.at("Reason Identifier"), "SN:SIMNV0000000001 FW:SIM10170");

  XmlObject events;
  const Bytes log = persistentEventLog(drive, 5);
  ASSERT_EQ(describePersistentEventLog(log, events).getCode(), 0u);
  EXPECT_EQ(test::propertiesOf(events).at("Total Log Length"), std::to_string(log.size()));
  EXPECT_EQ(test::propertiesOf(events).at("Generation Number"), "5");
  ASSERT_EQ(events.objects.size(), 4u);
  EXPECT_EQ(test::propertiesOf(*events.objects[0]).at("New Firmware Revision"), "SIM10170");

  XmlObject summary;
  std::string lines;
  ASSERT_EQ(describeNlog(nlog(drive), false, summary, lines).getCode(), 0u);
  EXPECT_EQ(test::propertiesOf(summary).at("Number of Entries"), "64");
  // Each of the 64 entries ends with a newline, so splitting gives 64 lines and one empty piece
  // after the last.
  EXPECT_EQ(vesk::core::splitString(lines, "\n").size(), 65u);  // the last line ends too

  // Bytes that are not the log asked for are refused, however short or long.
  const Bytes cut(log.begin(), log.begin() + 600);
  // All the decoders run while this table is built, and they are handed the same output objects as
  // before. The checks on those objects must therefore stay above this point.
  const struct {
    const char* what;
    // The flag passed to describeNlog chooses the kind of log expected, false for an nlog and true
    // for an assert log, so a valid image of the other kind is refused.
    vesk::core::Status status;
  } refused[] = {{"a short telemetry log", describeTelemetryLog(Bytes(100, 7), telemetry)},
                 {"an nlog as telemetry", describeTelemetryLog(Bytes(4096, 0), telemetry)},
                 {"a cut event log", describePersistentEventLog(cut, events)},
                 {"an nlog as an event log", describePersistentEventLog(nlog(drive), events)},
                 {"an event log as an nlog", describeNlog(log, false, summary, lines)},
                 {"an nlog as an assert log", describeNlog(nlog(drive), true, summary, lines)},
                 {"nothing", describeNlog({}, false, summary, lines)}};
  for (const auto& c : refused) EXPECT_NE(c.status.getCode(), 0u) << c.what;
}

TEST_F(LogFeatures, TheParsersReadTheFileTheRequestNames) {
  test::TempDir folder;
  const std::string path = folder.file("pel.bin");
  const Bytes log = persistentEventLog(drive(1), 2);
  // Building the string from iterators keeps zero bytes, which a log contains and at which a C
  // string would end.
  ASSERT_TRUE(vesk::core::File::writeText(path, std::string(log.begin(), log.end()), false));
  // The request selects no device. The serial number found below can only come from the file,
  // which was made from drive 1.
  const auto parsed = parseReply(RequestHandler(model, scenario)
                                     .handle(requestText("PersistentEventLogParse", "Method", {}, {{"PELFilePath", path}}))
                                     .text);
  EXPECT_EQ(parsed.code, "0") << parsed.message;
  ASSERT_NE(parsed.outputObject("persistenteventlog"), nullptr);
  EXPECT_EQ(parsed.outputObject("persistenteventlog")->getAttribute("key"), "SIMNV0000000002");

  // The file "none" is never created in the folder, so opening it fails, and the message has to
  // name the path for the user to find the mistake.
  const auto missing = parseReply(RequestHandler(model, scenario)
                                      .handle(requestText("NlogParse", "Method", {}, {{"BinaryFilePath", folder.file("none")}}))
                                      .text);
  EXPECT_EQ(missing.code, "54");
  EXPECT_NE(missing.message.find(folder.file("none")), std::string::npos);
}

}  // namespace
}  // namespace quillon::simulator
