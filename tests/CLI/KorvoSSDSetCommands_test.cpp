// The set commands of the set handlers, the identify structures, the controller list and the scan.

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "CLI/DeviceCommands.h"
#include "CLI/KorvoSSDCommandRows.h"
#include "CLI/KorvoSSDCommandTable.h"
#include "CLI/KorvoSSDFeature.h"
#include "support/FakeFeature.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"

namespace quillon::test {
namespace {

// The set rows write the drives' default values back, so the other families' rows find them as
// they were whatever order the rows run in.
const CommandRows rows({
    {"AggregationThreshold", "set -korvossd 0 AggregationThreshold=0", 0, "Set AggregationThreshold successful. Completed successfully.", "NVMeFeatures", ""},
    {"AggregationTime", "set -korvossd 0 AggregationTime=0", 0, "Set AggregationTime successful.", "NVMeFeatures", ""},
    {"MaximumLBA", "set -korvossd 0 MaximumLBA=native", 0, "Set MaximumLBA successful.", "MaxAddress", ""},
    {"PowerGovernorMode", "set -korvossd 0 PowerGovernorMode=0", 0, "Set PowerGovernorMode successful.", "PowerGovernor", ""},
    {"TempThreshold", "set -korvossd 0 TempThreshold=70", 0, "Set TempThreshold successful.", "NVMeFeatures", ""},
    {"LatencyTrackingEnabled", "set -korvossd 0 LatencyTrackingEnabled=false", 0, "Set LatencyTrackingEnabled successful.", "LatencyTracking", ""},
    {"HealthCriticalWarnings", "set -korvossd 0 SMARTHealthCriticalWarningsConfiguration=0", 0, "Set SMARTHealthCriticalWarningsConfiguration successful.", "NVMeFeatures", ""},
    {"TelemetryLogNotices", "set -korvossd 0 TelemetryLogNoticesConfiguration=false", 0, "Set TelemetryLogNoticesConfiguration successful.", "NVMeFeatures", ""},
    {"FirmwareActivationNotices", "set -korvossd 0 FirmwareActivationNoticesConfiguration=false", 0, "Set FirmwareActivationNoticesConfiguration successful.", "NVMeFeatures", ""},
    {"NamespaceAttributeNotices", "set -korvossd 0 NamespaceAttributeNoticesConfiguration=false", 0, "Set NamespaceAttributeNoticesConfiguration successful.", "NVMeFeatures", ""},
    {"SetReadonlyWriteThroughMode", "set -korvossd 0 -ReadOnlyWriteThrough Mode=1", 0, "Set Mode successful.", "OCPReadOnlyWriteMode", ""},
    {"ClearCounter", "set -korvossd 0 -PCIeCorrectable ClearCounter=true", 0, "Set ClearCounter successful.", "NVMeFeatures", ""},
    {"SetIEEESilo", "set -korvossd 0 -IEEESilo Enable=false", 0, "Set Enable successful.", "OCPIEEESilo", ""},
    {"SetPLPCheck", "set -korvossd 0 -PLPCheck PLPCheckInterval=60", 0, "Set PLPCheckInterval successful.", "OCPPLPCheck", ""},
    {"SetDSSDPowerState", "set -korvossd 0 -DSSDPowerState DSSDPowerState=25", 0, "Set DSSDPowerState successful.", "OCPDSSDPowerState", ""},
    {"SetLED", "set -korvossd 0 -led IdleState=off", 0, "Set IdleState successful.", "LedActivity", ""},
    {"SetTimestamp", "set -korvossd 0 -timestamp 1735689600000", 0, "Set Timestamp successful.", "Timestamp", ""},
    {"IdentifyDevice", "show -korvossd 0 -identify", 0, "SN - Serial Number : SIMNV0000000001", "Identify", ""},
    {"NVMeControllerList", "show -korvossd 0 -nvmecontroller", 0, "NVMeControllerID : 1", "Identify", ""},
    {"Scan", "start -scan", 0, "- Scan Results -", "HealthScan", ""},
});

// One command line that must fail before a request is made, with its exit code and the text it
// prints. The text has no line end, since expectRefused adds it.
struct Refusal {
  const char* line;
  int status;
  const char* output;
};

class SetCommand : public DeviceCommandTest {
 protected:
  // Each line is refused with its code and message, and nothing reaches the library.
  void expectRefused(const std::vector<Refusal>& refusals) {
    for (const Refusal& refusal : refusals) {
      // Each line is a run of its own. The tests of this file expect one request after each of
      // several runs in a row, so they rely on requests() holding the last run's requests and not
      // a running total.
      const ProgramRun result = run(refusal.line);
      EXPECT_EQ(result.status, refusal.status) << refusal.line;
      EXPECT_EQ(result.out, std::string(refusal.output) + "\n") << refusal.line;
      EXPECT_TRUE(requests().empty()) << refusal.line;
    }
  }

  // A refusal of the drive: the one request went out and its reply's status is the error.
  void expectRefusedByDrive(const std::string& line, const std::string& output) {
    // Exit code 3 marks an error that came back in a reply, while the lines refused before sending
    // in this file end with 8. The single request shows that the command line found nothing wrong
    // with the input.
    const ProgramRun result = run(line);
    EXPECT_EQ(result.status, 3) << line;
    EXPECT_EQ(result.out, output + "\n") << line;
    EXPECT_EQ(requests().size(), 1u) << line;
  }

  // A SetProperty request carries its value in a properties object at the very end, after the
  // modules and the drive, and holds one property at a time.
  std::string setRequest(const std::string& feature, const RequestProperty& property, const std::string& drive = "0") {
    return requestText(feature, "SetProperty",
                       scanProperty() + modulesProperty() + devicesList(drive) + propertiesObject({property}));
  }
};

// Each request is compared as whole text, so name, display name, type, value and size all count.
// The size is 4 for a uint32, 8 for a uint64, and 7 for "native", which is six letters and one
// more. DurationBase carries a unit as well. The runs use drives 0, 1 and 2, so the drive number
// is seen to reach the request.
TEST_F(SetCommand, SendsTheTypedPropertyAndConfirmsWithTheDevicesMessage) {
  const ProgramRun set = run("set -korvossd 0 AggregationThreshold=5");
  EXPECT_EQ(set.status, 0);
  EXPECT_EQ(set.out, "Set AggregationThreshold successful. Completed successfully.\n");
  EXPECT_EQ(requests(), std::vector<std::string>{setRequest(
                            "NVMeFeatures", {"AggregationThreshold", "Aggregation Threshold", "uint32", "5", "4"})});

  // The value is sent as its type writes it, whatever form it was typed in.
  run("set -korvossd 1 AggregationTime=0x10");
  EXPECT_EQ(requests(), std::vector<std::string>{setRequest(
                            "NVMeFeatures", {"AggregationTime", "Aggregation Time", "uint32", "16", "4"}, "1")});

  const ProgramRun maximum = run("set -korvossd 0 MaximumLBA=native");
  EXPECT_EQ(maximum.out, "Set MaximumLBA successful. Completed successfully.\n");
  EXPECT_EQ(requests(), std::vector<std::string>{setRequest(
                            "MaxAddress", {"MaximumLBA", "Maximum LBA", "string", "native", "7"})});

  const ProgramRun led = run("set -korvossd 2 -led DurationBase=25");
  EXPECT_EQ(led.status, 0);
  EXPECT_EQ(requests(), std::vector<std::string>{setRequest(
                            "LedActivity", {"DurationBase", "Duration Base", "uint32", "25", "4", "Milliseconds"}, "2")});

  // 0x18BCFE56800 is 1700000000000, so the hexadecimal form goes out in decimal, just as 0x10 went
  // out as 16 above.
  const ProgramRun timestamp = run("set -korvossd 0 -timestamp 0x18BCFE56800");
  EXPECT_EQ(timestamp.out, "Set Timestamp successful. Completed successfully.\n");
  EXPECT_EQ(requests(), std::vector<std::string>{setRequest(
                            "Timestamp", {"Timestamp", "Timestamp", "uint64", "1700000000000", "8"})});
}

// A number without "0x" that holds a letter a-f is read as hexadecimal.
TEST_F(SetCommand, ANumberWithTheLettersAToFIsHexadecimal) {
  // "1e" is 1 * 16 + 14, which is 30. The request is checked first and then the value a later run
  // reads back, so both the conversion and the stored setting are covered.
  EXPECT_EQ(run("set -korvossd 0 AggregationTime=1e").status, 0);
  EXPECT_EQ(requests(), std::vector<std::string>{setRequest(
                            "NVMeFeatures", {"AggregationTime", "Aggregation Time", "uint32", "30", "4"})});
  const std::string shown = run("show -korvossd 0 -getfeature 0x8").out;
  EXPECT_NE(shown.find("AggregationTime : 30\n"), std::string::npos) << shown;
}

TEST_F(SetCommand, EndsAfterSuccessfulWhenTheDevicesMessageIsEmpty) {
  // One scenario holds both outcomes: category 0 with code 0 is a success, and category 10 with
  // code 34 a failure. Neither has a message, so the success must end right after "successful."
  // without a trailing space, and the failure falls back to printing its two numbers.
  useScenario(R"({"features": {"NVMeFeatures": {"status": {"category": "0", "code": "0", "message": ""}},
                               "OCPIEEESilo": {"status": {"category": "10", "code": "34", "message": ""}}}})");
  const ProgramRun set = run("set -korvossd 0 AggregationThreshold=5");
  EXPECT_EQ(set.status, 0);
  EXPECT_EQ(set.out, "Set AggregationThreshold successful.\n");
  const ProgramRun failed = run("set -korvossd 0 -IEEESilo Enable=true");
  EXPECT_EQ(failed.status, 3);
  EXPECT_EQ(failed.out, "Error: Category = 10 Code = 34\n");
}

// The device's message stays on the confirmation's line, whatever it holds.
TEST_F(SetCommand, TheDevicesMessageIsOneLineOfTheConfirmation) {
  // In the raw string the backslashes reach the JSON reader, which turns them into a real line
  // feed, carriage return and tab. Printed as they are, they would put a second line, "Set
  // TempThreshold successful.", into the output, as if another property had been set.
  useScenario(R"({"features": {"NVMeFeatures": {"status": {"category": "0", "code": "0",
                                                           "message": "Done.\nSet TempThreshold successful.\r\t"}}}})");
  const ProgramRun set = run("set -korvossd 0 AggregationThreshold=5");
  EXPECT_EQ(set.status, 0);
  // Each control character comes out as a backslash, an x and two hexadecimal digits: line feed as
  // 0A, carriage return as 0D and tab as 09. The line end after them is the program's own.
  EXPECT_EQ(set.out, "Set AggregationThreshold successful. Done.\\x0ASet TempThreshold successful.\\x0D\\x09\n");
}

// The values fail in different ways: 256 is one more than a byte holds, -5 is negative, and "yes"
// is not taken as a boolean. The LED command wants exactly one property, so both none and two are
// refused. A timestamp that is no plain number counts as a missing target, while
// 99999999999999999999 is a number but larger than 64 bits can hold, and so gets the message for a
// bad value.
TEST_F(SetCommand, RefusesBadValuesAndSendsNothing) {
  expectRefused({
      {"set -korvossd 0 AggregationThreshold=xyz", 8, "Error: Invalid value given for AggregationThreshold"},
      {"set -korvossd 0 SMARTHealthCriticalWarningsConfiguration=256", 8,
       "Error: Invalid value given for SMARTHealthCriticalWarningsConfiguration"},
      {"set -korvossd 0 TempThreshold=-5", 8, "Error: Invalid value given for TempThreshold"},
      {"set -korvossd 0 LatencyTrackingEnabled=yes", 8, "Error: Invalid value given for LatencyTrackingEnabled"},
      {"set -korvossd 0 -led IdleState=on DurationBase=25", 8,
       "Error: Must specify one (and only one property) for set LED activity feature."},
      {"set -korvossd 0 -led", 8, "Error: Must specify one (and only one property) for set LED activity feature."},
      {"set -korvossd 0 -led IoOnMultiplier=many", 8, "Error: Invalid value given for IoOnMultiplier"},
      {"set -korvossd 0 -timestamp zz", 8, "Error: Failed to find timestamp target."},
      {"set -korvossd 0 -timestamp -1", 8, "Error: Failed to find timestamp target."},
      {"set -korvossd 0 -timestamp 99999999999999999999", 8, "Error: Invalid value given for Timestamp"},
  });
}

TEST_F(SetCommand, ADriveRefusesWhatItCannotTake) {
  // These values are well formed, so the command line sends them and the refusal comes from the
  // reply. 9999999999 lies above the drive's maximum of 7501476527, which is read back below.
  expectRefusedByDrive("set -korvossd 0 TempThreshold=350", "Error: Invalid temperature threshold given.");
  expectRefusedByDrive("set -korvossd 0 MaximumLBA=9999999999",
                       "Error: Invalid max address value. Please select a positive value less than or equal to the "
                       "native max LBA.");
  expectRefusedByDrive("set -korvossd 2 AggregationThreshold=5", "Error: The selected drive does not support this feature.");
  // A refused set must leave the old maximum in place.
  const ProgramRun shown = run("show -display MaximumLBA -korvossd 0");
  EXPECT_NE(shown.out.find("MaximumLBA : 7501476527\n"), std::string::npos) << shown.out;
}

// The parser hands the LED names over as the table writes them; the handler itself takes them
// exactly, and counts them before it looks for the drive.
TEST(SetLedActivity, TakesOneLedPropertyByItsExactName) {
  // The handler is called without the parser and without running the program, so names the parser
  // would have corrected or turned down reach it unchanged.
  const cli::korvossd::KorvoSSDFeature feature;
  // No case names a drive, so the message tells how far the handler got. Two properties stop at
  // the count, and "idlestate" and "Brightness" stop at the name. Only the exact "IdleState" gets
  // as far as the search for the -korvossd target.
  const struct {
    cli::framework::PartValues properties;
    const char* output;
  } cases[] = {
      {{{"idlestate", "on"}}, "Error: Failed to find supported property for LED activity."},
      {{{"Brightness", "9"}}, "Error: Failed to find supported property for LED activity."},
      {{{"IdleState", "on"}, {"IoOnMultiplier", "2"}},
       "Error: Must specify one (and only one property) for set LED activity feature."},
      {{{"IdleState", "on"}}, "Error: -korvossd target not found."},
  };
  for (const auto& c : cases) {
    cli::framework::ParsedCommand command;
    command.properties = c.properties;
    const auto result = feature.setLedActivity(command);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getErrorCode(), 8);
    EXPECT_EQ(result->outputText(), c.output);
  }
}

// What a set command changes, the matching show of a later run reports.
TEST_F(SetCommand, ALaterShowReportsTheNewValue) {
  // The shown text may differ from what was typed: Mode=2 reads WriteThrough and true reads True.
  // Half of 7501476527 is 3750738263.5 and shows without its fraction. 100GB is 100000000000
  // bytes, or 195312500 sectors of 512 bytes, and as addresses start at 0 the last one is
  // 195312499.
  const struct {
    const char* set;
    const char* show;
    const char* shown;
  } cases[] = {
      {"set -korvossd 0 -led IdleState=on", "show -korvossd 0 -led", "IdleState : On"},
      {"set -korvossd 0 -timestamp 1700000000000", "show -korvossd 0 -timestamp", "Timestamp : 1700000000000"},
      {"set -korvossd 0 -ReadOnlyWriteThrough Mode=2", "show -korvossd 0 -ReadOnlyWriteThrough", "Mode : WriteThrough"},
      {"set -korvossd 0 -IEEESilo Enable=true", "show -korvossd 0 -IEEESilo", "Enable : True"},
      {"set -korvossd 0 -PLPCheck PLPCheckInterval=30", "show -korvossd 0 -PLPCheck", "PLPCheckInterval : 30"},
      {"set -korvossd 0 -DSSDPowerState DSSDPowerState=15", "show -korvossd 0 -DSSDPowerState", "DSSDPowerState : 15"},
      {"set -korvossd 0 MaximumLBA=50%", "show -display MaximumLBA -korvossd 0", "MaximumLBA : 3750738263"},
      {"set -korvossd 2 MaximumLBA=100GB", "show -display MaximumLBA -korvossd 2", "MaximumLBA : 195312499"},
  };
  for (const auto& c : cases) {
    // Setting and showing are two separate runs, so the value has to outlive the first one.
    const ProgramRun set = run(c.set);
    EXPECT_EQ(set.status, 0) << c.set << "\n" << set.out;
    const ProgramRun shown = run(c.show);
    EXPECT_EQ(shown.status, 0) << c.show;
    // The line ends on both sides make this a match of a whole line; without them
    // "PLPCheckInterval : 30" would also be found in a line that shows 300.
    EXPECT_NE(shown.out.find(std::string("\n") + c.shown + "\n"), std::string::npos) << c.set << "\n" << shown.out;
  }
}

// Drives that a scenario gives one serial number keep each its own settings in the state file.
TEST_F(SetCommand, DrivesOfOneSerialNumberKeepTheirOwnSettings) {
  // Both drives get the same serial number, so settings stored under the serial number alone would
  // collide.
  useScenario(R"({"drives": {"values": [{"SerialNumber": "SAME"}, {"SerialNumber": "SAME"}]}})");
  ASSERT_EQ(run("set -korvossd 0 TempThreshold=70").status, 0);
  ASSERT_EQ(run("set -korvossd 1 TempThreshold=75").status, 0);
  // Drive 0 is read after drive 1 was set. With shared settings it would show 348, the later
  // value. The threshold is typed in degrees Celsius and shown in kelvins: 70 + 273 is 343, and 75
  // + 273 is 348.
  const ProgramRun first = run("show -korvossd 0 -getfeature 0x4");
  EXPECT_EQ(shownValue(first.out, "TempThreshold"), "343") << first.out;
  const ProgramRun second = run("show -korvossd 1 -getfeature 0x4");
  EXPECT_EQ(shownValue(second.out, "TempThreshold"), "348") << second.out;
}

// The rows of a README section's table, each as its cells with the code marks taken off; a cell
// that is no code reads "". The header and the rule under it are left out.
std::vector<std::vector<std::string>> readmeTable(const std::string& heading) {
  // If the file cannot be opened, no line is read and the table is empty; the caller then notices
  // that the listed commands do not match the real ones.
  std::ifstream readme(QUILLON_README);
  std::vector<std::vector<std::string>> rows;
  bool inSection = false;
  for (std::string line; std::getline(readme, line);) {
    // Every "## " heading sets the flag anew, so the next one ends the section. A "### " heading
    // does not match, as its third character is no space, and so stays inside. The heading must
    // equal the whole line.
    if (line.rfind("## ", 0) == 0) inSection = line == "## " + heading;
    // A row counts when its first cell starts with a code mark. That drops the header and the
    // rule, and also plain text between them.
    if (!inSection || line.rfind("| `", 0) != 0) continue;
    std::vector<std::string> cells;
    // The first and last characters, the outer bars, are cut off before splitting, so they add no
    // empty cells. A bar inside a cell would split it in two, which the caller's check for four
    // cells would catch.
    for (const std::string& cell : vesk::core::splitString(line.substr(1, line.size() - 2), "|")) {
      const std::string text = vesk::core::trimNonPrintable(cell);
      // The length check keeps a cell that is a single code mark from counting as both its start
      // and its end.
      const bool code = text.size() >= 2 && text.front() == '`' && text.back() == '`';
      cells.push_back(code ? text.substr(1, text.size() - 2) : std::string());
    }
    rows.push_back(cells);
  }
  return rows;
}

// A command line of the README without the program's name.
std::string typedLine(const std::string& line) {
  const std::string program = "quillon ";
  // "quillon set -korvossd 0" becomes "set -korvossd 0". A line without the program's name comes
  // back as it is, so the empty cell of a missing show command stays empty.
  return line.rfind(program, 0) == 0 ? line.substr(program.size()) : line;
}

// The README's table names for every set command a line that sets a new value and the show
// command whose next run shows it; only the counter clear has no value to show.
TEST_F(SetCommand, EachSettingShowsWhereTheReadmeSays) {
  // The specifications come from the real command table but are served by a fake feature, whose
  // answer is the name of the command it was given. This tells which command a README line parses
  // to without carrying it out.
  std::vector<cli::framework::CommandSpec> specs;
  cli::korvossd::appendCommandSpecs(specs);
  cli::framework::Framework framework;
  FakeFeature feature(specs);
  ASSERT_TRUE(framework.addFeature("KorvoSSD", &feature));

  const auto rows = readmeTable("Where each setting shows");
  std::set<std::string> listed;
  std::vector<std::string> unshown;
  for (const auto& row : rows) {
    // The cells are the command's name, the line that sets, the line that shows, and the text to
    // be shown. This has to be an ASSERT, because the cells are read by index right after it.
    ASSERT_EQ(row.size(), 4u);
    const std::string& command = row[0];
    const std::string set = typedLine(row[1]);
    const std::string show = typedLine(row[2]);
    const std::string shown = "\n" + row[3] + "\n";
    // insert() reports false for a name that is already there, which catches a command listed
    // twice.
    EXPECT_TRUE(listed.insert(command).second) << command << " has two rows";
    const auto parsed = framework.execute(words(set));
    ASSERT_NE(parsed, nullptr) << set;
    EXPECT_EQ(parsed->outputText(), command) << set;
    // An empty show cell means there is nothing to read back, so the set need only succeed. The
    // name is kept for the check at the end.
    if (show.empty()) {
      unshown.push_back(command);
      EXPECT_EQ(run(set).status, 0) << set;
      continue;
    }
    // The value must not be there beforehand, or the check after the set would pass even if the
    // set did nothing. Choose README values that differ from the defaults and from what an earlier
    // row leaves behind.
    EXPECT_EQ(run(show).out.find(shown), std::string::npos) << show << " shows" << shown << "before " << set;
    const ProgramRun changed = run(set);
    EXPECT_EQ(changed.status, 0) << set << "\n" << changed.out;
    const ProgramRun after = run(show);
    EXPECT_EQ(after.status, 0) << show;
    EXPECT_NE(after.out.find(shown), std::string::npos) << set << " then " << show << "\n" << after.out;
  }
  std::set<std::string> setCommands;
  for (const auto& spec : specs) {
    if (spec.verb == "set") setCommands.insert(spec.name);
  }
  // Comparing the two sets works both ways: it fails for a set command without a row and for a row
  // whose command is not in the table.
  EXPECT_EQ(listed, setCommands);
  EXPECT_EQ(unshown, std::vector<std::string>{"ClearCounter"});
}

class IdentifyCommand : public SetCommand {
 protected:
  // The request of an identify command: its CNS and namespace properties after Scan and the drive.
  std::string identifyRequest(const std::vector<std::pair<std::string, std::string>>& structures,
                              const std::string& drive = "0") {
    std::string body = scanProperty();
    for (const auto& [name, value] : structures) {
      // Any name other than "CNS" is written as the namespace, so a mistyped name in a case shows
      // up as a wrong request. An empty drive leaves the device list out altogether.
      body += name == "CNS" ? propertyText({"ControllerNamespaceStructure", "Controller Namespace Structure", "uint8", value})
                            : propertyText({"NamespaceId", "NamespaceId", "uint32", value});
    }
    return requestText("Identify", "Method", body + modulesProperty() + (drive.empty() ? "" : devicesList(drive)));
  }
};

TEST_F(IdentifyCommand, SendsTheStructuresTheTargetsChoose) {
  // Descriptors add a second structure, 3, after the namespace's own, but without a namespace the
  // option changes nothing. The words Allocated and ATTACHED select 16 and 2 with namespace 0, in
  // any case of letters. -uuidlist wins over -nvmecontroller, giving 23 and not 1. Without
  // -identify, -nvmecontroller asks for the controller list: 19, or 18 when a namespace is given.
  // A namespace number goes out as typed, so 0xFFFFFFFF is not turned into decimal.
  const struct {
    const char* line;
    std::vector<std::pair<std::string, std::string>> structures;
    const char* drive;
  } cases[] = {
      {"show -korvossd 0 -identify -namespace 1 -descriptors", {{"CNS", "0"}, {"NSID", "1"}, {"CNS", "3"}}, "0"},
      {"show -identify", {}, ""},
      {"show -identify -descriptors", {}, ""},
      {"show -korvossd 1 -identify -nvmecontroller", {{"CNS", "1"}, {"NSID", "0"}}, "1"},
      {"show -korvossd 0 -identify -namespace 0xFFFFFFFF", {{"CNS", "0"}, {"NSID", "0xFFFFFFFF"}}, "0"},
      {"show -korvossd 0 -identify -namespace Allocated", {{"CNS", "16"}, {"NSID", "0"}}, "0"},
      {"show -korvossd 0 -identify -namespace ATTACHED", {{"CNS", "2"}, {"NSID", "0"}}, "0"},
      {"show -korvossd 0 -identify -uuidlist -nvmecontroller", {{"CNS", "23"}, {"NSID", "0"}}, "0"},
      {"show -korvossd 0 -nvmecontroller", {{"CNS", "19"}, {"NSID", "0"}}, "0"},
      {"show -korvossd 0 -nvmecontroller -namespace 1", {{"CNS", "18"}, {"NSID", "1"}}, "0"},
  };
  for (const auto& c : cases) {
    const ProgramRun result = run(c.line);
    EXPECT_EQ(result.status, 0) << c.line << "\n" << result.out;
    EXPECT_EQ(requests(), std::vector<std::string>{identifyRequest(c.structures, c.drive)}) << c.line;
  }
}

TEST_F(IdentifyCommand, ShowsTheStructuresWithoutTheVendorBytes) {
  // Drive 0 answers with the NVMe controller structure and drive 2 with the ATA one. The vendor
  // payload must be missing from both, so both kinds are looked at.
  const ProgramRun controller = run("show -korvossd 0 -identify -nvmecontroller");
  EXPECT_NE(controller.out.find("\n- Identify Controller -\n"), std::string::npos) << controller.out;
  EXPECT_NE(controller.out.find("\nMN - Model Number : Korvo Sim NVMe 3.84TB\n"), std::string::npos);
  EXPECT_EQ(controller.out.find("VendorUniqueIdentifyPayload"), std::string::npos);
  const ProgramRun sata = run("show -korvossd 2 -identify");
  EXPECT_NE(sata.out.find("\n- ATA Identify Device -\n"), std::string::npos) << sata.out;
  EXPECT_EQ(sata.out.find("VendorUniqueIdentifyPayload"), std::string::npos);
  // Drive 2 has no NVMe controller to describe. The command line does not know that and sends the
  // request, so the refusal comes from the drive with exit code 3.
  expectRefusedByDrive("show -korvossd 2 -identify -nvmecontroller",
                       "Error: The selected drive does not support this feature.");
}

TEST_F(IdentifyCommand, RefusesTargetsThatDoNotGoTogetherAndSendsNothing) {
  // The word "attached" is a valid namespace value but no single namespace, so it fails only
  // together with -descriptors. "first" is no valid value at all and gets that message with or
  // without -descriptors. The controller list has a message of its own, which does not offer
  // 0xFFFFFFFF.
  expectRefused({
      {"show -korvossd 0 -identify -nvmecontroller -namespace 1", 8,
       "Error: Conflicting targets provided. Please specify -nvmecontroller or -namespace, not both."},
      {"show -korvossd 0 -identify -nvmecontroller -descriptors", 8,
       "Error: -descriptors option incompatible with -nvmecontroller"},
      {"show -korvossd 0 -identify -namespace attached -descriptors", 8,
       "Error: Must specify a single namespace to retrieve descriptors from."},
      {"show -korvossd 0 -identify -namespace first", 8,
       "Error: Invalid value for -namespace target. The value must be a valid namespace ID or 0xFFFFFFFF."},
      {"show -korvossd 0 -identify -namespace first -descriptors", 8,
       "Error: Invalid value for -namespace target. The value must be a valid namespace ID or 0xFFFFFFFF."},
      {"show -korvossd 0 -nvmecontroller -namespace 0x2", 8,
       "Error: Invalid value for -namespace target. The value must be a valid namespace ID."},
  });
}

// Adds nothing to its base; it gives the scan tests a suite name of their own while they use the
// same helpers.
class ScanCommand : public SetCommand {};

TEST_F(ScanCommand, SendsTheDefaultsAndShowsTheScanResults) {
  const ProgramRun scan = run("start -scan");
  EXPECT_EQ(scan.status, 0);
  // Searching backwards from position 0 can match at the very start only, so nothing may be
  // printed before the heading.
  EXPECT_EQ(scan.out.rfind("\n- Scan Results -\n", 0), 0u) << scan.out;
  EXPECT_NE(scan.out.find("\n- Korvo SSD 2 -\n"), std::string::npos);
  EXPECT_EQ(scan.out.find("HealthScanStatusCode"), std::string::npos);
  // The defaults are written with a capital, True and False, while StoreLogs has a small "true".
  // The request is compared as text, so the difference matters.
  const std::string defaults = propertyText({"IncludeOS", "Include OS", "boolean", "True"}) +
                               propertyText({"IncludeSystemInfo", "Include System Info", "boolean", "False"});
  EXPECT_EQ(requests(), std::vector<std::string>{requestText(
                            "HealthScan", "Method",
                            scanProperty() + propertyText({"StoreLogs", "Store Logs", "boolean", "true"}) + defaults +
                                modulesProperty())});

  const std::string folder = workFolder();
  // The options are typed in a mixed order, but the request has a fixed one: scan type, FullScan,
  // IncludeOS, IncludeSystemInfo, Path, DirectoryPath. READSCAN shows that the type is matched in
  // any case of letters. Boolean values go out as typed, so TRUE stays in capitals.
  run("start -scan READSCAN -korvossd 1 IncludeSystemInfo=true Path=C DirectoryPath=" + folder + " FullScan=TRUE IncludeOS=false");
  EXPECT_EQ(requests(), std::vector<std::string>{requestText(
                            "HealthScan", "Method",
                            scanProperty() + propertyText({"ReadScan", "Read Scan", "boolean", "true"}) +
                                propertyText({"FullScan", "Full Scan", "boolean", "TRUE"}) +
                                propertyText({"IncludeOS", "Include OS", "boolean", "false"}) +
                                propertyText({"IncludeSystemInfo", "Include System Info", "boolean", "true"}) +
                                propertyText({"Path", "Path", "string", "C"}) +
                                propertyText({"DirectoryPath", "DirectoryPath", "string", folder}) + modulesProperty() +
                                devicesList("1"))});
  // A -korvossd target without a number names no drive, so the request goes out without a device
  // list.
  run("start -scan logs -korvossd");
  EXPECT_EQ(requests().size(), 1u);
  EXPECT_EQ(requests().front().find("<List name=\"Devices\">"), std::string::npos);
}

TEST_F(ScanCommand, RefusesBadValuesAndSendsNothing) {
  // Lines with two mistakes show the order of the checks: FullScan comes before the scan type, the
  // type before IncludeOS, and IncludeOS before IncludeSystemInfo. 0 and 1 are not taken for false
  // and true.
  expectRefused({
      {"start -scan bogus", 8, "Error: bogus is not a valid scan type"},
      {"start -scan bogus FullScan=1", 8, "Error: Must specify true|false for the given property: FullScan"},
      {"start -scan bogus IncludeOS=1", 8, "Error: bogus is not a valid scan type"},
      {"start -scan IncludeOS=yes", 8, "Error: Must specify true|false for the given property: IncludeOS"},
      {"start -scan IncludeSystemInfo=0 IncludeOS=no", 8,
       "Error: Must specify true|false for the given property: IncludeOS"},
      {"start -scan IncludeSystemInfo=0", 8, "Error: Must specify true|false for the given property: IncludeSystemInfo"},
  });
}

TEST_F(ScanCommand, ExitsWithTheScansStatusCodeWithoutShowingIt) {
  // The status code of the scan becomes the program's exit code. The scan itself still counts as
  // done, so its results are printed as usual.
  useScenario(R"({"features": {"HealthScan": {"healthScanStatusCode": "4"}}})");
  const ProgramRun scan = run("start -scan");
  EXPECT_EQ(scan.status, 4);
  EXPECT_EQ(scan.out.rfind("\n- Scan Results -\n", 0), 0u) << scan.out;
  EXPECT_EQ(scan.out.find("HealthScanStatusCode"), std::string::npos);
  // The scenario with code 4 is still in place, yet this run must end with 3: an error in the
  // reply's status decides the exit code. No drive is named here; the helper needs just one
  // request and its error.
  expectRefusedByDrive("start -scan DataIntegrity", "Error: This feature is not supported on this operating system.");
}

}  // namespace
}  // namespace quillon::test
