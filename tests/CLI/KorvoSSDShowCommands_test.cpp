// The show commands of the generic show handler, run as a user types them against the stand-in:
// the requests they send byte for byte, what they print and their exit codes.

#include <set>
#include <string>
#include <vector>

#include "CLI/DeviceCommands.h"
#include "CLI/KorvoSSDCommandRows.h"
#include "CLI/KorvoSSDFeature.h"
#include "support/ParserCheck.h"

namespace quillon::test {
namespace {

const CommandRows rows({
    {"KorvoSSD", "show -korvossd", 0, "SerialNumber : SIMSA0000000003", "KorvoSSD", ""},
    {"ShowEnduranceAnalyzer", "show -korvossd 0 -enduranceanalyzer", 0, "EnduranceAnalyzer : 50.01 years",
     "EnduranceAnalyzer", ""},
    {"SMART", "show -korvossd 2 -smart", 0, "Description : Power-On Hours Count", "SMART", ""},
    {"Sensors", "show -sensor", 0, "HighestLifetimeTemperature : 67", "HealthMetrics", ""},
    // Drive 1 is the erase rows', which reset its usage counters.
    {"Performance", "show -korvossd 0 -performance", 0, "TotalLBAsWritten : 97221680000", "Performance", ""},
    {"DriveSelfTestShow", "show -korvossd 0 -selftest", 0, "SelfTestStatus : No self-test in progress",
     "DriveSelfTest", ""},
    {"ShowLED", "show -korvossd 0 -led", 0, "IdleState : Off", "LedActivity", ""},
    {"PerformanceBoosterShow", "show -korvossd 0 -performancebooster", 0, "CurrentPercent : 0", "ForceFlush", ""},
    {"ShowTimestamp", "show -korvossd 0 -timestamp", 0, "Timestamp : 1735689600000", "Timestamp", ""},
    {"ShowReadonlyWriteThroughMode", "show -korvossd 0 -ReadOnlyWriteThrough", 0, "Mode : ReadOnly",
     "OCPReadOnlyWriteMode", ""},
    {"ShowErrorInjection", "show -korvossd 0 -ErrorInjection", 0, "NumberOfErrorInjections : 0", "OCPErrorInjection",
     ""},
    {"ShowIEEESilo", "show -korvossd 0 -IEEESilo", 0, "Enable : False", "OCPIEEESilo", ""},
    {"ShowPartitionInfo", "show -partition 8 -korvossd 0", 0, "FileSystemType : VMFS-6", "PartitionInformation", ""},
    {"ShowPLPCheck", "show -korvossd 0 -PLPCheck Select=default", 0, "PLPCheckInterval : 60", "OCPPLPCheck", ""},
    {"ShowDSSDPowerState", "show -korvossd 0 -DSSDPowerState", 0, "DSSDPowerState : 25", "OCPDSSDPowerState", ""},
});

// The rows of this family among all: the show requests of the generic show handler.
bool isShowFeatureRow(const CommandRow& row) {
  // These are request feature names, not the switches typed: -sensor sends HealthMetrics and
  // -performancebooster sends ForceFlush. A new row whose feature is missing here is passed over
  // by the JSON and XML test, and the count there does not reveal it.
  static const std::set<std::string> features = {
      "KorvoSSD",  "EnduranceAnalyzer", "SMART",       "HealthMetrics",       "Performance",
      "DriveSelfTest", "LedActivity",   "ForceFlush",  "Timestamp",           "OCPReadOnlyWriteMode",
      "OCPErrorInjection", "OCPIEEESilo", "OCPPLPCheck", "OCPDSSDPowerState", "PartitionInformation"};
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // Both conditions are needed: a row of another verb that sends one of these features is left
  // out.
  return std::string(row.line).rfind("show ", 0) == 0 && features.count(row.sent) != 0;
}

// The four texts are name, display name, type and value, in that order, here and in the other
// property helpers.
std::string showAllProperty() { return propertyText({"ShowAll", "Show All", "boolean", "true"}); }
// The selector is the number already written as text, such as "2" for a typed "saved"; nothing is
// translated here.
std::string selectProperty(const std::string& selector) {
  return propertyText({"Select", "Select", "uint8", selector});
}
// A "-display" name as the handler sends it: no display name, type and value.
RequestProperty displayed(const std::string& name) { return {name, "", "string", ""}; }

// Fixture for the show tests: one helper builds the request a good command must send, the other
// checks a command that is turned down before sending.
class ShowCommand : public DeviceCommandTest {
 protected:
  // The one request a run sent, for the feature and drive, with the properties the command adds.
  std::string sent(const std::string& feature, const std::string& properties, const std::string& drive = "0",
                   const std::string& objects = "") const {
    // Whole request texts are compared, so the order is fixed: scan, the command's own properties,
    // module directories, drive, further objects. An empty drive leaves the device list out, which
    // is how a command without an index addresses all drives. For sent("SMART", ID C2, "2", Raw)
    // the ID stands before the module directories and the Raw object after drive 2.
    return requestText(feature, "GetProperties",
                       scanProperty() + properties + modulesProperty() + (drive.empty() ? "" : devicesList(drive)) +
                           objects);
  }

  // Status 8 stands for a property value that is not accepted. The output is compared whole, so
  // the error line must be all that is printed. Callers have often run good commands before, so
  // requests() must no longer hold those.
  void expectRefused(const std::string& line, const std::string& message) {
    const ProgramRun refused = run(line);
    EXPECT_EQ(refused.status, 8) << line;
    EXPECT_EQ(refused.out, "Error: " + message + "\n") << line;
    EXPECT_TRUE(requests().empty()) << line << ": nothing may be sent";
  }
};

TEST_F(ShowCommand, SendsTheDriveListingRequestByteForByte) {
  const ProgramRun shown = run("show -korvossd 0");
  EXPECT_EQ(shown.status, 0);
  // Spelled out in full instead of built with requestText, so that a mistake in the helpers cannot
  // cancel out the same mistake in the program. The other tests can then rely on the helpers.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><Object name=\"KorvoSSD\" type=\"GetProperties\"><Property "
      "category=\"attribute\" displayName=\"Scan\" name=\"Scan\" size=\"0\" type=\"boolean\" value=\"true\"/><Property "
      "category=\"attribute\" displayName=\"Additional Module Directories\" name=\"AdditionalModuleDirs\" size=\"0\" "
      "type=\"vectorOfStrings\" value=\"" + installation + "FirmwareModules\"/><List name=\"Devices\"><Object "
      "name=\"Device\"><Property category=\"attribute\" name=\"Index\" type=\"string\" value=\"0\"/></Object></List></Object>";
  EXPECT_EQ(requests(), std::vector<std::string>{expected});

  // The second run checks that the modules property follows the configured directory while the
  // rest of the request stays as it was.
  configure({{"AdditionalFWModDir", "/srv/firmware"}});
  run("show -korvossd 0");
  EXPECT_EQ(requests(), std::vector<std::string>{requestText("KorvoSSD", "GetProperties",
                                                             scanProperty() + modulesProperty("/srv/firmware") +
                                                                 devicesList("0"))});
}

TEST_F(ShowCommand, AllListsEveryPropertyOfEveryDrive) {
  const ProgramRun all = run("show -a -korvossd");
  EXPECT_EQ(all.status, 0);
  EXPECT_NE(all.out.find("DevicePath : /dev/nvme1\n"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("- Korvo SSD 2 -"), std::string::npos);
  EXPECT_EQ(requests(), std::vector<std::string>{sent("KorvoSSD", showAllProperty(), "")});

  // Only the drive listing asks for all.
  EXPECT_EQ(run("show -a -korvossd 0 -smart").status, 0);
  EXPECT_EQ(requests(), std::vector<std::string>{sent("SMART", "")});

  // Asking for all properties and for named ones excludes each other. It counts as a syntax error,
  // 201, and is found before a request goes out.
  const ProgramRun both = run("show -a -d SerialNumber -korvossd 1");
  EXPECT_EQ(both.status, 201);
  EXPECT_TRUE(requests().empty());
}

TEST_F(ShowCommand, DisplayAsksForTheNamedPropertiesInTheirOrder) {
  const ProgramRun shown = run("show -display SerialNumber,ModelNumber -korvossd 0");
  EXPECT_EQ(shown.status, 0);
  const std::string asked = propertiesObject({displayed("SerialNumber"), displayed("ModelNumber")});
  EXPECT_EQ(requests(), std::vector<std::string>{sent("KorvoSSD", "", "0", asked)});
  // The request keeps the typed order, SerialNumber first, but the printed listing puts
  // ModelNumber first. The two orders are independent, so both are pinned.
  EXPECT_EQ(shown.out, "\n- Korvo SSD 0 -\n\nModelNumber : Korvo Sim NVMe 3.84TB\nSerialNumber : SIMNV0000000001\n\n");

  // The attribute id becomes a property of the request, while the -d name goes into the object
  // after the device list.
  EXPECT_EQ(run("show -d Raw -korvossd 2 -smart C2").status, 0);
  EXPECT_EQ(requests(), std::vector<std::string>{sent("SMART", propertyText({"ID", "ID", "string", "C2"}), "2",
                                                      propertiesObject({displayed("Raw")}))});
}

// A drive's texts cannot steer the terminal nor make lines that seem the tool's: the text form
// shows their control characters as escapes, line feeds, carriage returns and tabs too, and keeps
// the rest of the value, so the listing has exactly the lines of a plain one; the documents escape
// them their way.
TEST_F(ShowCommand, ControlCharactersOfADriveAreShownEscaped) {
  const std::string plainModel = "ModelNumber : Korvo Sim NVMe 3.84TB\n";
  const std::string plain = run("show -korvossd 0").out;
  // Must stop the test on failure: the replacement below uses the found position, and
  // std::string::replace throws when given npos.
  ASSERT_NE(plain.find(plainModel), std::string::npos) << plain;
  const struct {
    const char* model;  // as the scenario's JSON writes it
    const char* shown;
    const char* json;
  } cases[] = {
      {R"(A\u001b[2J\u001b]0;owned\u0007B\rC\u007fD\u009bE\tF)", R"(A\x1B[2J\x1B]0;owned\x07B\x0DC\x7FD\u009BE\x09F)",
       "\"A\\u001B[2J\\u001B]0;owned\\u0007B\\rC\x7F" "D\xC2\x9B" "E\\tF\""},
      {R"(M1\nSerialNumber : FORGED0001\r\n\n- Korvo SSD 7 -\n\tIndex : 7)",
       R"(M1\x0ASerialNumber : FORGED0001\x0D\x0A\x0A- Korvo SSD 7 -\x0A\x09Index : 7)",
       R"("M1\nSerialNumber : FORGED0001\r\n\n- Korvo SSD 7 -\n\tIndex : 7")"},
  };
  for (const auto& c : cases) {
    // The model is pasted into the JSON unchanged, so the table must hold it already escaped. Only
    // drive 0 gets a new model, which is the drive listed below.
    useScenario(R"({"drives": {"values": [{"ModelNumber": ")" + std::string(c.model) + R"("}]}})");
    const ProgramRun shown = run("show -korvossd 0");
    EXPECT_EQ(shown.status, 0);
    std::string expected = plain;
    // Only the model line is swapped in the plain listing, so comparing the whole output also
    // proves that no neighbouring line moved or changed.
    expected.replace(plain.find(plainModel), plainModel.size(), "ModelNumber : " + std::string(c.shown) + "\n");
    EXPECT_EQ(shown.out, expected);
    const ProgramRun json = run("show -o json -korvossd 0");
    EXPECT_NE(json.out.find(c.json), std::string::npos) << json.out;
    EXPECT_TRUE(parsesAsJson(json.out));
    // XML 1.0 cannot hold U+001B even as a character reference, so a value copied as it is would
    // make the document unreadable; a successful parse is what counts here.
    EXPECT_TRUE(parsesAsXml(run("show -o nvmxml -korvossd 0").out));
  }
}

TEST_F(ShowCommand, SelectIsSentAsItsNumberForTheSelectableFeatures) {
  // Together the cases cover the four words: current is sent as 0, default as 1, saved as 2 and
  // capabilities as 3. The mixed spellings SAVED and Current show that case does not matter.
  const struct {
    const char* line;
    const char* feature;
    const char* selector;
    const char* shown;
  } cases[] = {
      {"show -korvossd 0 -ReadOnlyWriteThrough Select=SAVED", "OCPReadOnlyWriteMode", "2", "Mode : ReadOnly"},
      {"show -korvossd 0 -IEEESilo Select=Current", "OCPIEEESilo", "0", "Enable : False"},
      {"show -korvossd 1 -PLPCheck Select=capabilities", "OCPPLPCheck", "3", "Saveable : True"},
      {"show -korvossd 1 -DSSDPowerState Select=default", "OCPDSSDPowerState", "1", "DSSDPowerState : 25"},
  };
  for (const auto& c : cases) {
    const ProgramRun shown = run(c.line);
    EXPECT_EQ(shown.status, 0) << c.line << "\n" << shown.out;
    EXPECT_NE(shown.out.find(c.shown), std::string::npos) << c.line << "\n" << shown.out;
    // Takes the one character after the fixed prefix as the drive, "1" for the -PLPCheck line. A
    // new case must therefore start with the same words and use a single-digit drive.
    const std::string drive = std::string(c.line).substr(std::string("show -korvossd ").size(), 1);
    EXPECT_EQ(requests(), std::vector<std::string>{sent(c.feature, selectProperty(c.selector), drive)}) << c.line;
  }
  // The number is not accepted in place of its word: "2" is refused although "saved" is sent as 2.
  for (const char* line :
       {"show -korvossd 0 -ReadOnlyWriteThrough Select=bogus", "show -korvossd 0 -DSSDPowerState Select=2"}) {
    expectRefused(line, "select value must be 'current', 'default', 'saved' or 'capabilites'.");
  }
}

TEST_F(ShowCommand, SmartTakesTheHealthLogSwitchAsTypedAndTheAttributeId) {
  const ProgramRun shown = run("show -korvossd 0 -smart b8 IncludeNVMeSmartHealthLog=TRUE");
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("- B8 -\n\nDescription : End-to-End Error Detection Count\n"), std::string::npos)
      << shown.out;
  EXPECT_NE(shown.out.find("- SMART and Health Information -"), std::string::npos);
  EXPECT_NE(shown.out.find("PowerOnHours : 8761\n"), std::string::npos);
  // Attribute AB is absent because the id narrows the list to B8; the health log section comes in
  // addition to that one attribute.
  EXPECT_EQ(shown.out.find("- AB -"), std::string::npos);
  // The switch stands before the id although it was typed after it, and both values keep the typed
  // case, TRUE and b8, even though the output heading is B8.
  EXPECT_EQ(requests(), std::vector<std::string>{sent(
                            "SMART", propertyText({"IncludeNVMeSmartHealthLog", "Include NVMe Smart Health Log",
                                                   "boolean", "TRUE"}) +
                                         propertyText({"ID", "ID", "string", "b8"}))});

  expectRefused("show -korvossd 0 -smart IncludeNVMeSmartHealthLog=yes",
                "Must specify true|false for the given property: IncludeNVMeSmartHealthLog");
}

TEST_F(ShowCommand, ThePartitionTargetNamesThePartition) {
  const ProgramRun one = run("show -partition /dev/nvme0n1p5 -korvossd 0");
  EXPECT_EQ(one.status, 0);
  EXPECT_NE(one.out.find("- Partition 5 -"), std::string::npos) << one.out;
  EXPECT_EQ(one.out.find("- Partition 1 -"), std::string::npos);
  EXPECT_EQ(requests(), std::vector<std::string>{sent(
                            "PartitionInformation", propertyText({"Path", "Path", "string", "/dev/nvme0n1p5"}))});

  // Without a value the target sends no Path property at all, rather than an empty one.
  EXPECT_EQ(run("show -partition -korvossd 0").status, 0);
  EXPECT_EQ(requests(), std::vector<std::string>{sent("PartitionInformation", "")});

  // A partition the drive does not have ends with 3, unlike the 8 of a refused value.
  const ProgramRun missing = run("show -partition 2 -korvossd 1");
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.out, "Error: This selected partition was not found on the selected device.\n");
}

TEST_F(ShowCommand, WithoutADriveEveryDriveThatHasTheFeatureAnswers) {
  // One request without a device list brings the answers of all three drives, instead of one
  // request for each.
  const ProgramRun sensors = run("show -korvossd -sensor");
  EXPECT_EQ(sensors.status, 0);
  EXPECT_EQ(requests(), std::vector<std::string>{sent("HealthMetrics", "", "")});
  for (const char* drive : {"- Korvo SSD 0 -", "- Korvo SSD 1 -", "- Korvo SSD 2 -"}) {
    EXPECT_NE(sensors.out.find(drive), std::string::npos) << drive;
  }

  // Naming a drive that lacks the feature is an error, with nothing left to answer in its place.
  const ProgramRun sata = run("show -korvossd 2 -timestamp");
  EXPECT_EQ(sata.status, 3);
  EXPECT_EQ(sata.out, "Error: The selected drive does not support this feature.\n");
}

TEST_F(ShowCommand, AFailedStatusOrAStatusInTheOutputSetsTheExitCode) {
  // Two kinds of failure are set up. A "status" fails the feature itself and is printed as an
  // error; a "nestedStatus" sits inside an otherwise delivered output and is printed as a Status
  // entry.
  useScenario(R"({"features": {
      "SMART": {"status": {"category": "10", "code": "33", "message": "Failed to retrieve data from selected device."}},
      "LedActivity": {"status": {"category": "10", "code": "0x21", "message": ""}},
      "HealthMetrics": {"nestedStatus": {"category": "10", "code": "44",
                                         "message": "The selected device does not support SMART Self-Test."}},
      "Performance": {"nestedStatus": {"category": "10", "code": "0x2C", "message": "odd code"}},
      "Timestamp": {"status": {"category": "10", "code": "5", "message": "Failed.\nError: forged\r\tline"}}}})");
  // A failed status exits with 3 whatever its code, so 33 gives 3. A nested status passes its
  // decimal code on, so 44 gives 44, but "0x2C" is not read as a number and falls back to 3. With
  // an empty message the error shows category and code instead.
  const struct {
    const char* line;
    int status;
    const char* output;
  } cases[] = {
      {"show -korvossd 0 -smart", 3, "Error: Failed to retrieve data from selected device.\n"},
      {"show -korvossd 0 -led", 3, "Error: Category = 10 Code = 0x21\n"},
      {"show -korvossd 0 -sensor", 44, "Status : The selected device does not support SMART Self-Test.\n"},
      {"show -korvossd 0 -performance", 3, "Status : odd code\n"},
      // The device's message is one line of the error.
      {"show -korvossd 0 -timestamp", 3, "Error: Failed.\\x0AError: forged\\x0D\\x09line\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun result = run(c.line);
    EXPECT_EQ(result.status, c.status) << c.line << "\n" << result.out;
    EXPECT_NE(result.out.find(c.output), std::string::npos) << c.line << "\n" << result.out;
  }
}

TEST_F(ShowCommand, EveryShowCommandPrintsValidJsonAndXml) {
  std::size_t checked = 0;
  for (const CommandRow& row : commandRows()) {
    if (!isShowFeatureRow(row)) continue;
    ++checked;
    for (const char* format : {"json", "nvmxml"}) {
      std::vector<std::string> line = vesk::core::splitString(row.line, " ");
      // The option goes right after the verb, so "show -sensor" becomes "show -o json -sensor".
      line.insert(line.begin() + 1, {"-o", format});
      const ProgramRun result = run(line);
      EXPECT_EQ(result.status, row.status) << row.line << " " << format;
      const bool parses = std::string(format) == "json" ? parsesAsJson(result.out) : parsesAsXml(result.out);
      EXPECT_TRUE(parses) << row.line << " " << format << "\n" << result.out;
    }
  }
  // Guards against a filter that matches too little, which would let the loop pass without
  // checking anything. The number has to change with the rows of this family.
  EXPECT_EQ(checked, 15u);

  const ProgramRun json = run("show -o json -korvossd 0 -DSSDPowerState");
  // The number stands without quotes in JSON. In the XML below, the blanks of the drive heading
  // become underscores, since an element name cannot contain blanks.
  EXPECT_EQ(json.out, "{\n\t\"Korvo SSD 0\":\n\t{\n\t\t\"DSSDPowerState\":25\n\t}\n}\n");
  const ProgramRun xml = run("show -o nvmxml -korvossd 0 -DSSDPowerState");
  EXPECT_NE(xml.out.find("<Korvo_SSD_0>\n\t\t<DSSDPowerState>25</DSSDPowerState>\n\t</Korvo_SSD_0>"), std::string::npos)
      << xml.out;
}

// No command declares "Group" or "Lane", so only a command built here reaches their check; it
// fails before anything is sent.
TEST(ShowFeature, RefusesAGroupOrLaneValueOfTheWrongType) {
  cli::korvossd::KorvoSSDFeature feature;
  cli::framework::ParsedCommand command;
  command.verb = "show";
  // 65536 is one more than an unsigned 16-bit number can hold. The expected error names Lane, so
  // free text in Group must not be what stops the command.
  command.properties = {{"Group", "any text"}, {"Lane", "65536"}};
  const auto refused = feature.showFeature("HealthMetrics", command);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->getErrorCode(), 8);
  // The text has no line feed at its end, unlike the printed errors compared in the tests above.
  EXPECT_EQ(refused->outputText(), "Error: Invalid Lane given 65536");
}

}  // namespace
}  // namespace quillon::test
