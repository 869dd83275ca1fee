// The commands of the generic method handler and its request preparers, run as a user types them.

#include <boost/filesystem.hpp>

#include "CLI/DeviceCommands.h"
#include "CLI/KorvoSSDCommandRows.h"

namespace quillon::test {
namespace {

// Each row gives a command line with the exit status, a piece of the output and the features of
// the requests it sends, in order. FirmwareUpdate lists KorvoSSD first because a probe goes out
// before the update, even with -force. PSIDRevert lists no feature, since it is refused before a
// request is made.
const CommandRows rows({
    {"FirmwareUpdate", "load -force -korvossd 0", 3,
     "Error: The selected drive contains current firmware as of this tool release.", "KorvoSSD FirmwareUpdate", ""},
    {"FirmwareActivate", "load -korvossd 0 -firmwareactivate FirmwareSlot=2 CommitAction=3", 0, "Firmware : SIM10170",
     "FirmwareActivate", ""},
    {"DriveSelfTestStart", "start -korvossd 1 -selftest", 0, "Status : Self-test is running in offline mode.",
     "DriveSelfTest", ""},
    {"SMBusAddress", "set -korvossd 0 SMBusAddress=16", 0, "Status : Completed successfully.", "SMBusAddress", ""},
    {"LatencyStatistics", "show -korvossd 1 -latencystatistics reads", 3, "latency tracking is off on drive 1",
     "LatencyTracking", ""},
    {"ShowNVMeLog", "show -korvossd 0 -nvmelog", 0, "- SmartHealthInfo 0x02 -", "NVMeLog", ""},
    {"Trim", "start -force -korvossd 0 -trim StartLBA=0 Count=8", 0, "Status : Completed successfully.", "Trim", ""},
    {"PSIDRevert", "start -force -korvossd 0 -psidrevert ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 3,
     "Error: Unsupported Operating System. This feature is only supported on Windows.", "", ""},
    {"GetFeature", "show -korvossd 0 -getfeature 0x4", 0, "Value : 0x00000157", "NVMeFeatures", ""},
    {"SetFeature", "set -korvossd 0 -setfeature 0x4 DWORD11=0x157", 0, "Status : Completed successfully.",
     "NVMeFeatures", ""},
    {"PerformanceBoosterStart", "start -korvossd 1 -performancebooster", 0, "Status : Completed successfully.",
     "ForceFlush", ""},
    {"PerformanceBoosterStop", "stop -korvossd 1 -performancebooster", 0, "Status : Completed successfully.",
     "ForceFlush", ""},
    {"NVMeReset", "reset -korvossd 0 -nvmecontroller", 0, "Status : Completed successfully.", "NVMeReset", ""},
    {"EnduranceAnalyzer", "reset -korvossd 1 -enduranceanalyzer", 0, "Status : Completed successfully.",
     "EnduranceAnalyzer", ""},
    {"BackgroundProcessing", "show -korvossd 0 -backgroundprocessing", 0, "Status : Background process is not running.",
     "BackgroundProcessing", ""},
    {"SetErrorInjection", "set -korvossd 1 -ErrorInjection ErrorInjectionEntries=1~3", 0,
     "Status : Completed successfully.", "OCPErrorInjection", ""},
    {"DumpNVMeLog", "dump -destination log.bin -korvossd 0 -nvmelog 2", 0, "Size : 512", "NVMeLog", ""},
});

using Properties = std::vector<RequestProperty>;

// The prompt and the progress line go to the error stream, so standard output holds just the
// result. The prompt ends without a line break, and the progress line follows it directly in the
// captured text.
constexpr char updateWarning[] =
    "WARNING! You have selected to update the drives firmware! \nProceed with the update? (Y|N): ";
constexpr char updateProgress[] = "Checking for firmware update...\n";
// The row for DriveSelfTestStart above checks just the first sentence of this text, so a change of
// wording has to be made in both places.
constexpr char selfTestNotice[] =
    "Status : Self-test is running in offline mode. Use 'show -selftest' to query status of the self-test.";

// The value stays text, because expected requests are compared as text. RequestProperty also takes
// an optional fifth field, which this helper leaves out; the latency test fills it for Type.
RequestProperty property(const std::string& name, const std::string& displayName, const std::string& type,
                         const std::string& value) {
  return {name, displayName, type, value};
}

// Expected in every firmware update request here, ahead of the slot, action and file, whether or
// not the drive has fellow components.
const RequestProperty skipMembers = property("SkipMembers", "Skip member Components", "boolean", "true");
// The slot goes out as typed: FirmwareSlot=3 becomes the text 3. Text that is no number is refused
// before a request is sent.
RequestProperty firmwareSlot(const std::string& value) {
  return property("FirmwareSlot", "Firmware Slot", "uint8", value);
}
RequestProperty commitAction(const std::string& value) {
  return property("CommitAction", "Commit Action", "uint8", value);
}
// The value is expected in lower case whatever the user typed, so EXTENDED is sent as extended.
RequestProperty testType(const std::string& value) { return property("TestType", "Test Type", "string", value); }
// The id is expected in decimal: 0x1A on the command line is 1 * 16 + 10 and is sent as 26.
RequestProperty logId(const std::string& value) { return property("LogId", "Log Id", "uint32", value); }
// Unlike the self-test's type, a log name keeps the user's spelling: SMART goes out as SMART and
// smarthealthinfo as smarthealthinfo.
RequestProperty logName(const std::string& value) { return property("LogName", "Log Name", "string", value); }
// The capital T matters. Requests are compared as exact text, and this value is written True where
// SkipMembers is written true.
const RequestProperty listing = property("List", "List", "boolean", "True");
// The id keeps the form the user typed, so 0x4 and 8 are both sent unchanged. That differs from a
// log id, which is turned into decimal.
RequestProperty featureId(const std::string& value) { return property("FeatureId", "Feature Id", "uint8", value); }
RequestProperty setGetType(const std::string& value) { return property("SetGetType", "SetGetType", "string", value); }

// A test runs a command line, builds the request text it expects with these helpers and compares
// it with requests(), which holds the requests of the latest run. The comparison is on whole
// texts, so the order, type and spelling of the properties all count. Drive state lasts from one
// run to the next within a test.
class MethodCommand : public DeviceCommandTest {
 protected:
  // A method request: Scan, the properties, AdditionalModuleDirs, the drives (none for ""), then
  // what follows the lists.
  std::string methodRequest(const std::string& feature, const Properties& properties,
                            const std::vector<std::string>& drives = {"0"}, const std::string& after = "") const {
    std::string body = scanProperty();
    for (const auto& entry : properties) body += propertyText(entry);
    body += modulesProperty(configuredModules);
    // Each drive adds its own block in the given order, so {"1", "0"} and {"0", "1"} make
    // different requests. An empty list adds none, which is how a command without -korvossd is
    // sent.
    for (const auto& drive : drives) body += devicesList(drive);
    return requestText(feature, "Method", body + after);
  }

  // The firmware update's first probe: is the drive a component of a multi-component device.
  std::string componentProbe(const std::string& drive) const {
    // The values -1, empty and False are part of the request itself. They name the properties
    // wanted and say nothing about the drive's answer.
    return requestText("KorvoSSD", "GetProperties",
                       scanProperty() + modulesProperty(configuredModules) + devicesList(drive) +
                           propertiesObject({{"Index", "Index", "sint32", "-1"},
                                             {"SerialNumber", "Serial Number", "string", ""},
                                             {"MultiComponentDevice", "Multi Component Device", "boolean", "False"}}));
  }
  // Its second: the index and serial number of every drive.
  std::string drivesProbe() const {
    // No drive is named, so the answer covers them all. It is expected only after the first probe
    // has reported a component; a drive that stands alone gets the first probe and no second.
    return requestText(
        "KorvoSSD", "GetProperties",
        scanProperty() + modulesProperty(configuredModules) +
            propertiesObject({{"Index", "Index", "sint32", "-1"}, {"SerialNumber", "Serial Number", "string", ""}}));
  }

  // A firmware image the stand-in takes, in the working folder or the given one.
  void writeImage(const std::string& path, const std::string& revision) const {
    // ASSERT_TRUE leaves this function, not the calling test, so after a failed write the test
    // still goes on with the image absent. The revision on the first line is what the drive later
    // shows as its firmware.
    ASSERT_TRUE(vesk::core::File::writeText(path, "KORVO-SIM-FIRMWARE " + revision + "\n(image)\n", false));
  }

  // A module folder holding a newer image for the NVMe drives, named by the configuration.
  void configureModules() {
    // The member is set first because the image path, the configuration and the expected requests
    // are all built from it. Expected texts have to be built after this call, or they lack the
    // folder.
    configuredModules = folder.file("modules");
    boost::filesystem::create_directories(configuredModules);
    writeImage(configuredModules + "/nvme.bin", "SIM10300");
    // The configuration must name the same folder as the member. If the two differ, the program
    // sends one path and the request helpers expect another.
    configure({{"AdditionalFWModDir", configuredModules}});
  }

  // Firmware, self-tests and the like are kept in this file between runs. Loops call this before
  // each case so that one case does not decide the next. Removing a file that does not exist is no
  // error, so it can also come before the first run.
  void forgetDriveState() const { boost::filesystem::remove(folder.file("state.json")); }

  // Empty until configureModules is called, and read by each of the request helpers above.
  std::string configuredModules;
};

// The probe has to come before the question, because its answer decides whether further drives are
// named in front of the prompt.
TEST_F(MethodCommand, AFirmwareUpdateRefusedAtThePromptSendsOnlyTheProbe) {
  // The empty input stands for an input stream that ends without an answer. It counts as a no, so
  // a script that forgets -force flashes nothing.
  for (const char* input : {"n\n", ""}) {
    const ProgramRun refused = run("load -korvossd 0", input);
    // Declining is a normal end with status 0, not an error.
    EXPECT_EQ(refused.status, 0) << input;
    EXPECT_EQ(refused.out, "Cancelled\n") << input;
    EXPECT_EQ(refused.err, updateWarning) << input;
    EXPECT_EQ(requests(), std::vector<std::string>{componentProbe("0")}) << input;
  }
}

// The first half has no image to offer, so the request is sent and the update itself fails with
// status 3. The second half names its own file and succeeds.
TEST_F(MethodCommand, AConfirmedFirmwareUpdateShowsItsProgressAndThenSends) {
  const ProgramRun confirmed = run("load -korvossd 0", "y\n");
  // The progress line comes after the answer and not with the question; a refused update prints
  // the prompt alone.
  EXPECT_EQ(confirmed.err, std::string(updateWarning) + updateProgress);
  EXPECT_EQ(requests(),
            (std::vector<std::string>{componentProbe("0"), methodRequest("FirmwareUpdate", {skipMembers})}));
  // Nothing newer in the module folders.
  EXPECT_EQ(confirmed.status, 3);
  EXPECT_EQ(confirmed.out, "Error: The selected drive contains current firmware as of this tool release.\n");

  // A firmware file of its own: no probe, no prompt.
  writeImage(workFolder() + "/fw.bin", "SIM10200");
  // The file name is relative to the working folder and is sent just as typed. In the request it
  // follows the slot and the action, although -source stands before them on the command line.
  const ProgramRun forced = run("load -force -source fw.bin -korvossd 0 FirmwareSlot=3 CommitAction=0");
  EXPECT_EQ(forced.status, 0) << forced.out;
  EXPECT_EQ(forced.err, updateProgress);
  EXPECT_NE(forced.out.find("Firmware : SIM10200"), std::string::npos) << forced.out;
  // This is the complete list of requests, so it also proves that neither probe was sent.
  EXPECT_EQ(requests(), std::vector<std::string>{methodRequest(
                            "FirmwareUpdate", {skipMembers, firmwareSlot("3"), commitAction("0"),
                                               property("FirmwareFile", "Firmware File", "string", "fw.bin")})});
}

// CommitAction=1 without a slot is refused after the probe and before the prompt: the y on the
// input goes unused and the error stream stays empty. Status 7 marks a wrong firmware property
// here, where the other commands below answer 8.
TEST_F(MethodCommand, AFirmwareUpdateChecksItsActionBeforeAsking) {
  const ProgramRun refused = run("load -korvossd 0 CommitAction=1", "y\n");
  EXPECT_EQ(refused.status, 7);
  EXPECT_EQ(refused.out, "Error: Must specify slot number with activate action property.\n");
  EXPECT_EQ(refused.err, "");
  EXPECT_EQ(sentFeatures(), std::vector<std::string>{"KorvoSSD"});
}

// The scenario makes the KorvoSSD request itself fail. The run then ends with status 3, not with
// the code 33 from the answer, and neither asks nor sends the update.
TEST_F(MethodCommand, AFailedProbeEndsTheFirmwareUpdate) {
  useScenario(
      R"({"features": {"KorvoSSD": {"status": {"category": "10", "code": "33", "message": "Failed to retrieve data from selected device."}}}})");
  const ProgramRun failed = run("load -korvossd 0", "y\n");
  EXPECT_EQ(failed.status, 3);
  EXPECT_EQ(failed.out, "Error: Failed to retrieve data from selected device.\n");
  EXPECT_EQ(failed.err, "");
  EXPECT_EQ(sentFeatures(), std::vector<std::string>{"KorvoSSD"});
}

// The drives' serial numbers in a scenario, each drive a component of some multi-component device.
std::string componentScenario(const std::vector<std::string>& serials) {
  std::vector<std::string> values;
  for (const auto& serial : serials) {
    // The serial is pasted into the JSON without escaping. A backslash sequence in it is therefore
    // read as a JSON escape, which the test on forged lines uses to get control characters into a
    // serial.
    values.push_back(R"({"SerialNumber": ")" + serial + R"(", "MultiComponentDevice": "True"})");
  }
  // The count follows from the list, so two serials give "count": 2 with two entries, and the
  // indexes 0 and 1 in the tests match positions in the list.
  return R"({"drives": {"count": )" + std::to_string(serials.size()) + R"(, "values": [)" +
         vesk::core::join(values, ", ") + "]}}";
}

// The line ends with a line break because the prompt or the progress line follows it at once.
std::string componentLine(const std::string& index, const std::string& serial) {
  return "Also updating drive " + index + " (" + serial + "), a component of the same multi-component device.\n";
}

// Drives 0 and 1 share the part before the dash, MCD100, and so belong together. Drive 2 has
// XYZ200 and stays out, although it too is marked as a component.
TEST_F(MethodCommand, AFirmwareUpdateNamesAndReachesEveryComponent) {
  useScenario(R"({"drives": {"values": [{"SerialNumber": "MCD100-1", "MultiComponentDevice": "True"},
      {"SerialNumber": "MCD100-2", "MultiComponentDevice": "True"}, {"SerialNumber": "XYZ200-1", "MultiComponentDevice": "True"}]}})");
  const ProgramRun refused = run("load -korvossd 0", "n\n");
  EXPECT_EQ(refused.out, "Cancelled\n");
  // The administrator sees what would be flashed before answering.
  EXPECT_EQ(refused.err, componentLine("1", "MCD100-2") + updateWarning);
  // The second probe is sent because drive 0 reported being a component. After the no, nothing
  // follows the two probes.
  EXPECT_EQ(requests(), (std::vector<std::string>{componentProbe("0"), drivesProbe()}));

  // Without a newer image the forced update would end with status 3, as in the test of a confirmed
  // update. The call also changes the folder in the expected requests, so it stands after the
  // refused run has been compared.
  configureModules();
  const ProgramRun forced = run("load -force -korvossd 0");
  EXPECT_EQ(forced.status, 0) << forced.out;
  // With -force the prompt goes away but the notice stays, so the user still learns which other
  // drives are flashed.
  EXPECT_EQ(forced.err, componentLine("1", "MCD100-2") + updateProgress);
  // Two probes and one update. The update is a single request that names both drives, not one
  // request for each.
  ASSERT_EQ(requests().size(), 3u);
  EXPECT_EQ(requests().back(), methodRequest("FirmwareUpdate", {skipMembers}, {"0", "1"}));
  EXPECT_NE(forced.out.find("- Korvo SSD 1 -"), std::string::npos) << forced.out;
}

// A component's serial number is one line of the notice, whatever the library reports.
TEST_F(MethodCommand, AComponentsSerialNumberCannotForgeLines) {
  // In the raw literal \n, \r and \t are still two characters each; the JSON reader turns them
  // into control characters. The notice must print them as \x0A, \x0D and \x09, or the serial
  // could add a line that looks like a second component.
  useScenario(componentScenario({"MCD100-1", R"(MCD100-2\nAlso updating drive 9 (X)\r\t)"}));
  const ProgramRun refused = run("load -korvossd 0", "n\n");
  EXPECT_EQ(refused.out, "Cancelled\n");
  EXPECT_EQ(refused.err, componentLine("1", "MCD100-2\\x0AAlso updating drive 9 (X)\\x0D\\x09") + updateWarning);
}

// A serial belongs to the selected drive's device if the part before its dash is equal, not merely
// a common beginning. MCD1000-1 is therefore no fellow of MCD100-1.
TEST_F(MethodCommand, OnlyDrivesOfTheSameDeviceAreComponents) {
  configureModules();
  // The devices are listed as they should be sent, the selected drive first: selecting drive 1
  // gives 1, 0. In the second case MCD100-2 has the same base as MCD100, yet the selected serial
  // has no dash, so drive 0 is updated alone.
  const struct {
    std::vector<std::string> serials;
    const char* selected;
    std::vector<std::string> devices;
    std::string names;
  } cases[] = {
      // A longer serial that begins with the base belongs to another device.
      {{"MCD100-1", "MCD100-2", "XYZ200-1", "MCD1000-1"}, "1", {"1", "0"}, componentLine("0", "MCD100-1")},
      // A serial without "-" is a device of its own.
      {{"MCD100", "MCD100-2", "MCD1000"}, "0", {"0"}, ""},
  };
  for (const auto& c : cases) {
    useScenario(componentScenario(c.serials));
    // Drops what the update of the previous case stored, so that configureModules' image is again
    // newer than what the drive runs.
    forgetDriveState();
    const ProgramRun forced = run(std::string("load -force -korvossd ") + c.selected);
    EXPECT_EQ(forced.status, 0) << c.selected << forced.out;
    EXPECT_EQ(forced.err, c.names + updateProgress);
    EXPECT_EQ(requests().back(), methodRequest("FirmwareUpdate", {skipMembers}, c.devices));
  }
}

// The drive listing tells whether the firmware folders hold an image an update would take: the
// installation's FirmwareModules folder and the configured one; the update takes the newest.
TEST_F(MethodCommand, TheListingReportsANewerFittingImageInTheFirmwareFolders) {
  // Each call runs the listing afresh, so an image added between two calls is taken into account.
  const auto updateAvailable = [&](const std::string& drive) {
    return shownValue(run("show -korvossd " + drive).out, "FirmwareUpdateAvailable");
  };
  const std::string available = "Firmware update available for the selected Korvo SSD as of this tool release.";
  const std::string current = "The selected drive contains current firmware as of this tool release.";
  // There is no separator in between, so installation has to end with one.
  const std::string installed = installation + "FirmwareModules";
  boost::filesystem::create_directories(installed);
  // Neither of these images is an update. SIM10100 is older than the SIM10170 that drive 0 runs,
  // and SIMS0110 changes the answer of neither drive 0 nor drive 2.
  writeImage(installed + "/old.bin", "SIM10100");
  writeImage(installed + "/sata.bin", "SIMS0110");
  EXPECT_EQ(updateAvailable("0"), current);
  EXPECT_EQ(updateAvailable("2"), current);

  // SIM10200 is newer than SIM10170 and fits drives 0 and 1. Drive 2 stays current, so a higher
  // number alone is not enough; the image must fit the drive.
  writeImage(installed + "/new.bin", "SIM10200");
  EXPECT_EQ(updateAvailable("0"), available);
  EXPECT_EQ(updateAvailable("1"), available);
  EXPECT_EQ(updateAvailable("2"), current);
  configureModules();  // SIM10300, in the configured folder
  // Both folders now hold a fitting image, SIM10200 and SIM10300, and the listing must show the
  // higher one afterwards. The checks below rest on this update, hence the ASSERT.
  ASSERT_EQ(run("load -force -korvossd 0 FirmwareSlot=3 CommitAction=3").status, 0);
  EXPECT_EQ(shownValue(run("show -korvossd 0").out, "Firmware"), "SIM10300");
  EXPECT_EQ(updateAvailable("0"), current);
  // Drive 1 was not updated, so the same folders still offer it an image while drive 0 has become
  // current.
  EXPECT_EQ(updateAvailable("1"), available);
}

// When both values are wrong the action is reported, so the action is checked before the slot. The
// refusals come before any request, and even the accepted command sends no probe and asks no
// question.
TEST_F(MethodCommand, FirmwareActivationChecksSlotAndActionAndAsksNothing) {
  const struct {
    const char* properties;
    int status;
    // An empty text is found in any output, so the last row leaves the output unchecked and rests
    // on its status and its request.
    const char* output;
    bool sent;
  } cases[] = {
      {"FirmwareSlot=2 CommitAction=x", 7, "Error: Invalid action option.\n", false},
      {"FirmwareSlot=a CommitAction=1", 7, "Error: Invalid slot number.\n", false},
      {"FirmwareSlot=a CommitAction=x", 7, "Error: Invalid action option.\n", false},
      {"FirmwareSlot=2 CommitAction=3", 0, "", true},
  };
  for (const auto& c : cases) {
    const ProgramRun result = run(std::string("load -korvossd 0 -firmwareactivate ") + c.properties);
    EXPECT_EQ(result.status, c.status) << c.properties;
    EXPECT_NE(result.out.find(c.output), std::string::npos) << c.properties << "\n" << result.out;
    EXPECT_EQ(result.err, "") << c.properties;
    // Slot 2 and action 3 are written out here to match the one row that is sent. Another accepted
    // row with other values would need them in the table.
    const std::vector<std::string> expected =
        c.sent ? std::vector<std::string>{methodRequest("FirmwareActivate", {firmwareSlot("2"), commitAction("3")})}
               : std::vector<std::string>{};
    EXPECT_EQ(requests(), expected) << c.properties;
  }
}

// With CommitAction=0 the image is stored in slot 3, and the next listing still shows SIM10170.
// The later activation with CommitAction=3 makes the drive run SIM10200, so both the slot's
// content and the active slot must outlast a run.
TEST_F(MethodCommand, AnUpdatedAndActivatedFirmwareRunsInLaterRuns) {
  writeImage(workFolder() + "/fw.bin", "SIM10200");
  EXPECT_EQ(run("load -force -source fw.bin -korvossd 0 FirmwareSlot=3 CommitAction=0").status, 0);
  EXPECT_NE(run("show -korvossd 0").out.find("Firmware : SIM10170"), std::string::npos);
  EXPECT_EQ(run("load -korvossd 0 -firmwareactivate FirmwareSlot=3 CommitAction=3").status, 0);
  EXPECT_NE(run("show -korvossd 0").out.find("Firmware : SIM10200"), std::string::npos);
  const std::string slots = run("show -korvossd 0 -nvmelog FirmwareSlotInfo").out;
  EXPECT_NE(slots.find("ActiveFirmwareSlot : 3"), std::string::npos) << slots;
  EXPECT_NE(slots.find("Slot 3 : SIM10200"), std::string::npos) << slots;
}

// The request starts with a TestType of short, and a chosen test is added as a second TestType
// instead of replacing the first. That is why Short gives short twice and no choice gives it once.
TEST_F(MethodCommand, ASelfTestStartSendsTheChosenTestAfterTheShortOne) {
  const RequestProperty captive = property("Mode", "Read Only Write Mode", "string", "captive");
  // With a wrong test and a wrong mode the mode is reported, so the mode is checked first. Both
  // checks end with status 8 before a request, while captive mode on drive 0 is sent and refused
  // by the drive with status 3.
  const struct {
    const char* line;
    int status;
    const char* output;
    Properties sent;  // empty: nothing sent
    const char* drive;
  } cases[] = {
      {"start -korvossd 0 -selftest EXTENDED", 0, selfTestNotice, {testType("short"), testType("extended")}, "0"},
      {"start -korvossd 0 -selftest", 0, selfTestNotice, {testType("short")}, "0"},
      {"start -korvossd 2 -selftest Short -mode CAPTIVE",
       0,
       selfTestNotice,
       {testType("short"), testType("short"), captive},
       "2"},
      {"start -korvossd 0 -selftest bogus -mode offline",
       8,
       "Error: Invalid self test given. Supported values are 'short', 'extended', and 'conveyance'. If nothing is "
       "specified, a short test will be ran.",
       {},
       ""},
      {"start -korvossd 0 -selftest bogus -mode bogus",
       8,
       "Error: Invalid self test mode given. Supported values are 'captive', and 'offline'. If nothing is specified, a "
       "offline test will be ran.",
       {},
       ""},
      // The drive's refusal comes back as it is.
      {"start -korvossd 0 -selftest -mode captive", 3, "captive mode is ATA only", {testType("short"), captive}, "0"},
  };
  for (const auto& c : cases) {
    // A self-test left running by the previous case would make the next start on that drive fail
    // as already in progress.
    forgetDriveState();
    const ProgramRun result = run(c.line);
    EXPECT_EQ(result.status, c.status) << c.line << "\n" << result.out;
    EXPECT_NE(result.out.find(c.output), std::string::npos) << c.line << "\n" << result.out;
    const std::vector<std::string> expected =
        c.sent.empty() ? std::vector<std::string>{}
                       : std::vector<std::string>{methodRequest("DriveSelfTest", c.sent, {c.drive})};
    EXPECT_EQ(requests(), expected) << c.line;
  }
}

// Each show of the self-test moves it on: the first reports 50, the second 100 and the result. The
// number and order of the runs are part of the test, and one more show in between would change
// what the later lines find.
TEST_F(MethodCommand, ASelfTestRunsAcrossRunsUntilItsResult) {
  EXPECT_EQ(run("start -korvossd 0 -selftest short").out,
            "\n- Korvo SSD 0 -\n\n" + std::string(selfTestNotice) + "\n\n");
  EXPECT_EQ(run("start -korvossd 0 -selftest short").out, "Error: Drive Self-Test Already In Progress.\n");
  const std::string running = run("show -korvossd 0 -selftest").out;
  EXPECT_NE(running.find("SelfTestProgress : 50"), std::string::npos) << running;
  EXPECT_NE(running.find("SelfTestStatus : Short self-test in progress"), std::string::npos) << running;
  const std::string done = run("show -korvossd 0 -selftest").out;
  EXPECT_NE(done.find("SelfTestProgress : 100"), std::string::npos) << done;
  EXPECT_NE(done.find("SelfTestStatus : Short self-test completed without error"), std::string::npos) << done;
  // Once the result has been reported, a new test can start again. The same command was refused
  // while the first one was running.
  EXPECT_EQ(run("start -korvossd 0 -selftest short").status, 0);
}

// Here the failure sits in the drive's own nested status, and its code 45 becomes the exit status.
// The usual notice must not appear, or a failed start would read as a running test.
TEST_F(MethodCommand, AFailedSelfTestStartIsShownAsTheDriveAnswered) {
  useScenario(
      R"({"features": {"DriveSelfTest": {"nestedStatus": {"category": "10", "code": "45", "message": "Drive self-test failed."}}}})");
  const ProgramRun failed = run("start -korvossd 0 -selftest");
  EXPECT_EQ(failed.status, 45);
  EXPECT_NE(failed.out.find("Status : Drive self-test failed."), std::string::npos) << failed.out;
  EXPECT_EQ(failed.out.find("offline mode"), std::string::npos) << failed.out;
}

// The system is checked before anything else. A PSID that is too short gets the same message as a
// full one, and there is no prompt even without -force.
TEST_F(MethodCommand, APsidRevertIsRefusedOnThisPlatform) {
  for (const char* line : {"start -korvossd 0 -psidrevert ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
                           "start -force -korvossd 0 -psidrevert ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
                           "start -korvossd 0 -psidrevert short"}) {
    const ProgramRun refused = run(line);
    EXPECT_EQ(refused.status, 3) << line;
    EXPECT_EQ(refused.out, "Error: Unsupported Operating System. This feature is only supported on Windows.\n") << line;
    EXPECT_EQ(refused.err, "") << line;
    EXPECT_TRUE(requests().empty()) << line;
  }
}

TEST_F(MethodCommand, LatencyStatisticsCheckTheLogAndItsType) {
  const RequestProperty reads =
      property("LatencyStatisticsForReadCommands", "Latency Statistics For Read Commands", "boolean", "True");
  // Writes have no property of their own: the one for reads is sent as False.
  const RequestProperty writes =
      property("LatencyStatisticsForReadCommands", "Latency Statistics For Read Commands", "boolean", "False");
  // Type may be 0 to 3, so 4 and the letter a are refused with status 8 and nothing is sent. An
  // accepted Type does not stand among the method's properties but in an object of its own after
  // the drives.
  const struct {
    const char* line;
    int status;
    const char* output;
    std::string sent;
  } cases[] = {
      {"show -latencystatistics READS Type=4", 8, "Error: Must specify 0-3 for the given property: Type\n", ""},
      {"show -latencystatistics reads Type=a", 8, "Error: Must specify 0-3 for the given property: Type\n", ""},
      {"show -latencystatistics sideways", 8,
       "Error: Invalid latency log given. Supported values are 'reads' and 'writes'.\n", ""},
      {"show -korvossd 0 -latencystatistics READS Type=3", 3, "latency tracking is off on drive 0",
       methodRequest("LatencyTracking", {reads}, {"0"}, propertiesObject({{"Type", "Type", "uint8", "3", "8"}}))},
      {"show -korvossd 0 -latencystatistics Writes", 3, "", methodRequest("LatencyTracking", {writes})},
  };
  for (const auto& c : cases) {
    const ProgramRun result = run(c.line);
    EXPECT_EQ(result.status, c.status) << c.line;
    EXPECT_NE(result.out.find(c.output), std::string::npos) << c.line << "\n" << result.out;
    EXPECT_EQ(requests(), c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent}) << c.line;
  }
  // The commands above reached the drive and ended with status 3 because tracking was off. With
  // tracking on in the scenario, the same query returns its table.
  useScenario(R"({"drives": {"values": [{"LatencyTrackingEnabled": "True"}]}})");
  const ProgramRun tracked = run("show -latencystatistics reads");
  EXPECT_EQ(tracked.status, 0) << tracked.out;
  EXPECT_NE(tracked.out.find("0 us - 32 us : 18934211"), std::string::npos) << tracked.out;
}

// 0x0A and 10 are sent as the same id, 10, while text that is no number is taken as a name. Only
// list, in any case of letters, asks for the names and ids instead of a page.
TEST_F(MethodCommand, TheNVMeLogIsNamedByIdNameOrTheListing) {
  // The optional properties are sent in a fixed order, not as typed: the long row gives
  // LogPageOffset first and it goes out last. LogPageOffset also takes no hexadecimal, so 0x10 is
  // refused though the log id accepts it. The long row's data starts with 0A 02, the same bytes
  // that the dump test finds at offset 4.
  const struct {
    const char* line;
    int status;
    const char* output;
    Properties sent;  // empty: nothing sent
  } cases[] = {
      {"show -korvossd 0 -nvmelog 0x1A", 3, "Error: Invalid log ID given.: 26", {logId("26")}},
      {"show -korvossd 0 -nvmelog 0x0A", 3, "", {logId("10")}},
      {"show -korvossd 0 -nvmelog 10", 3, "", {logId("10")}},
      {"show -korvossd 0 -nvmelog SMART", 3, "Error: Invalid log name specified.: SMART", {logName("SMART")}},
      {"show -korvossd 0 -nvmelog smarthealthinfo", 0, "AvailableSpare : 100", {logName("smarthealthinfo")}},
      {"show -korvossd 0 -nvmelog list", 0, "FirmwareSlotInfo : 0x03", {listing}},
      {"show -korvossd 0 -nvmelog 2 NamespaceSpecific=yes",
       8,
       "Error: Must specify true or false for the given property: NamespaceSpecific\n",
       {}},
      {"show -korvossd 0 -nvmelog 2 LogSpecificField=x",
       8,
       "Error: Must specify an integer for the given property: LogSpecificField\n",
       {}},
      {"show -korvossd 0 -nvmelog 2 NumDWORDs=4x",
       8,
       "Error: Must specify an integer for the given property: NumDWORDs\n",
       {}},
      {"show -korvossd 0 -nvmelog 2 LogPageOffset=0x10",
       8,
       "Error: Must specify an integer for the given property: LogPageOffset\n",
       {}},
      {"show -korvossd 0 -nvmelog 2 LogPageOffset=4 NumDWORDs=1 RetainAsynchronousEvent=1 LogSpecificField=0 "
       "NamespaceSpecific=FALSE",
       0,
       "Data : 0A020000",
       {logId("2"), property("NamespaceSpecific", "Namespace Specific", "boolean", "FALSE"),
        property("LogSpecificField", "Log Specific Field", "uint8", "0"),
        property("RetainAsynchronousEvent", "Retain Asynchronous Event", "boolean", "1"),
        property("NumDWORDs", "NumDWORDs", "uint16", "1"),
        property("LogPageOffset", "Log Page Offset", "uint64", "4")}},
      {"dump -nvmelog 2", 8, "Error: Must specify -destination with dump command\n", {}},
      {"dump -korvossd 0 -nvmelog LIST", 0, "SmartHealthInfo : 0x02", {listing}},
  };
  for (const auto& c : cases) {
    const ProgramRun result = run(c.line);
    EXPECT_EQ(result.status, c.status) << c.line << "\n" << result.out;
    EXPECT_NE(result.out.find(c.output), std::string::npos) << c.line << "\n" << result.out;
    // The helper fills in drive 0, so a row that is sent has to use -korvossd 0.
    const std::vector<std::string> expected =
        c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{methodRequest("NVMeLog", c.sent)};
    EXPECT_EQ(requests(), expected) << c.line;
  }
  // Without a log every page is read.
  run("show -korvossd 0 -nvmelog");
  // An empty property list differs from the listing, which sends List: here the pages themselves
  // are requested.
  EXPECT_EQ(requests(), std::vector<std::string>{methodRequest("NVMeLog", {})});
  // Without a drive every drive is asked.
  EXPECT_EQ(run("show -nvmelog 0x1A").status, 3);
  EXPECT_EQ(requests(), std::vector<std::string>{methodRequest("NVMeLog", {logId("26")}, {})});
}

// The destination goes into the request as the property file, after the log id and as typed. The
// file appears in the working folder of the run.
TEST_F(MethodCommand, ADumpedNVMeLogIsWrittenToTheDestination) {
  const ProgramRun dumped = run("dump -destination smart.bin -korvossd 0 -nvmelog 2");
  EXPECT_EQ(dumped.status, 0) << dumped.out;
  EXPECT_EQ(requests(), std::vector<std::string>{
                            methodRequest("NVMeLog", {logId("2"), property("file", "file", "string", "smart.bin")})});
  const std::string bytes = vesk::core::File::readText(workFolder() + "/smart.bin");
  ASSERT_EQ(bytes.size(), 512u);
  // The length 6 is needed because the text begins with a zero byte; without it the string would
  // end there and be empty.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x00\x35\x01\x64\x0A\x02", 6));
  // One file cannot hold the logs of several drives.
  EXPECT_EQ(run("dump -destination all.bin -nvmelog 2").out, "Error: Multiple devices selected.\n");
  // The command is refused before the file is created, so no empty or partial dump is left behind.
  EXPECT_FALSE(boost::filesystem::exists(workFolder() + "/all.bin"));
}

// The feature id is checked before Select, as the row with both wrong shows. Select is sent as a
// number, DEFAULT becoming 1, while the DWORD values keep the hexadecimal text the user typed.
TEST_F(MethodCommand, NVMeFeaturesAreGotAndSetWithTheirChecks) {
  // The order of the rows matters, because state is kept between them. The last row reads feature
  // 8 after the row before it has written 0x0A05, whose upper byte 0x0A appears as an
  // AggregationTime of 10.
  const struct {
    const char* line;
    int status;
    const char* output;
    Properties sent;  // empty: nothing sent
  } cases[] = {
      {"show -korvossd 0 -getfeature 0x4 Select=sometimes",
       8,
       "Error: select value must be 'current', 'default', 'saved' or 'capabilites'.\n",
       {}},
      {"show -korvossd 0 -getfeature xyz Select=sometimes",
       8,
       "Error: Feature id must be a valid decimal or hex value.\n",
       {}},
      {"show -korvossd 0 -namespace ns1 -getfeature 4",
       8,
       "Error: Invalid value for -namespace target. The value must be a valid namespace ID or 0xFFFFFFFF.\n",
       {}},
      {"show -korvossd 0 -namespace 1 -getfeature 0x4 Select=DEFAULT",
       0,
       "Value : 0x00000157",
       {property("NamespaceId", "NamespaceId", "uint32", "1"), setGetType("get"),
        property("Select", "Select", "uint8", "1"), featureId("0x4")}},
      {"set -korvossd 0 -setfeature 0x8 DWORD12=zz", 8, "Error: DWORD12 must be a hexidecimal value.\n", {}},
      {"set -korvossd 0 -setfeature 0x8 DWORD11=0x0A05 Save=maybe", 8, "Error: Save must be true or false..\n", {}},
      {"set -korvossd 0 -setfeature g1 DWORD11=1", 8, "Error: Feature id must be a valid decimal or hex value.\n", {}},
      {"set -korvossd 0 -setfeature 0x8 DWORD11=0x0A05 Save=false",
       0,
       "Status : Completed successfully.",
       {setGetType("set"), featureId("0x8"), property("DWORD11", "DWORD11", "uint32", "0x0A05"),
        property("Save", "Save", "boolean", "false")}},
      {"show -korvossd 0 -getfeature 8", 0, "AggregationTime : 10", {setGetType("get"), featureId("8")}},
  };
  for (const auto& c : cases) {
    const ProgramRun result = run(c.line);
    EXPECT_EQ(result.status, c.status) << c.line << "\n" << result.out;
    EXPECT_NE(result.out.find(c.output), std::string::npos) << c.line << "\n" << result.out;
    // A namespace is sent as a property in front of SetGetType, and the drive stays 0 in each row
    // that is sent.
    const std::vector<std::string> expected =
        c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{methodRequest("NVMeFeatures", c.sent)};
    EXPECT_EQ(requests(), expected) << c.line;
  }
}

// Giving neither source and giving both end in the same message with status 8, and nothing is
// sent.
TEST_F(MethodCommand, ErrorInjectionTakesEntriesOrAFile) {
  const std::string either = "Error: specify either -ErrorInjectionEntries or -ErrorInjectionEntryFile, not both.\n";
  for (const char* line : {"set -korvossd 1 -ErrorInjection",
                           "set -korvossd 1 -ErrorInjection ErrorInjectionEntries=1 ErrorInjectionEntryFile=e.xml"}) {
    const ProgramRun refused = run(line);
    EXPECT_EQ(refused.status, 8) << line;
    EXPECT_EQ(refused.out, either) << line;
    EXPECT_TRUE(requests().empty()) << line;
  }
  // The tilde separates entries and does not mean a range: 1~3 injects entries 1 and 3, so the
  // drive then reports 2 injections, not 3.
  EXPECT_EQ(run("set -korvossd 1 -ErrorInjection ErrorInjectionEntries=1~3").status, 0);
  // FeatureId comes before SetGetType here, the reverse of the order in the NVMeFeatures requests.
  EXPECT_EQ(requests(),
            std::vector<std::string>{methodRequest(
                "OCPErrorInjection",
                {featureId("192"), setGetType("set"),
                 property("ErrorInjectionEntries", "Error Injection Data Structure Entries", "string", "1~3")},
                {"1"})});
  EXPECT_NE(run("show -korvossd 1 -ErrorInjection").out.find("NumberOfErrorInjections : 2"), std::string::npos);

  ASSERT_TRUE(vesk::core::File::writeText(
      workFolder() + "/entries.xml",
      R"(<Object name="ErrorInjection"><Property name="ErrorInjectionType" value="4"/></Object>)", false));
  // The file holds one object, and the count goes from 2 to 1, so a new set replaces the earlier
  // entries instead of adding to them.
  EXPECT_EQ(run("set -korvossd 1 -ErrorInjection ErrorInjectionEntryFile=entries.xml").status, 0);
  EXPECT_NE(run("show -korvossd 1 -ErrorInjection").out.find("NumberOfErrorInjections : 1"), std::string::npos);
  // This list is sent and refused with status 3, and the count stays at 1 afterwards.
  EXPECT_EQ(run("set -korvossd 1 -ErrorInjection ErrorInjectionEntries=1~12").status, 3);
  EXPECT_NE(run("show -korvossd 1 -ErrorInjection").out.find("NumberOfErrorInjections : 1"), std::string::npos);
}

TEST_F(MethodCommand, TheSMBusAddressIsSentAsGiven) {
  EXPECT_EQ(run("set -korvossd 0 SMBusAddress=16 SMBusSelector=1").status, 0);
  EXPECT_EQ(requests(), std::vector<std::string>{methodRequest(
                            "SMBusAddress", {property("SMBusAddress", "SM Bus Address", "uint32", "16"),
                                             property("SMBusSelector", "SM Bus Address Selector", "uint8", "1")})});
  // Feature 0xC8 shows the address in a later run, which proves that the drive stored it and did
  // not merely accept the request.
  EXPECT_NE(run("show -korvossd 0 -getfeature 0xC8").out.find("SMBusAddress : 16"), std::string::npos);
  // Zero lies just below the allowed 1 to 255. The refusal has status 3, as errors from the drive
  // do, and not the 8 of a check on the command line.
  const ProgramRun refused = run("set -korvossd 0 SMBusAddress=0");
  EXPECT_EQ(refused.status, 3);
  EXPECT_EQ(refused.out, "Error: Invalid SM Bus address.: the address must be 1 to 255\n");
}

// Unlike the firmware update, a trim sends nothing before the question, so a no leaves the list of
// requests empty.
TEST_F(MethodCommand, ATrimAsksFirst) {
  const std::string warning =
      "WARNING! You have selected to Trim. This will make the user data on the drive inaccessible.\nProceed with the "
      "Trim command? (Y|N): ";
  const ProgramRun refused = run("start -korvossd 0 -trim StartLBA=0 Count=8", "n\n");
  EXPECT_EQ(refused.status, 0);
  EXPECT_EQ(refused.out, "Cancelled\n");
  EXPECT_EQ(refused.err, warning);
  EXPECT_TRUE(requests().empty());

  const ProgramRun confirmed = run("start -korvossd 0 -trim StartLBA=16 Count=8", "y\n");
  EXPECT_EQ(confirmed.status, 0);
  EXPECT_EQ(confirmed.err, warning);
  EXPECT_EQ(requests(),
            std::vector<std::string>{methodRequest("Trim", {property("StartLBA", "Starting LBA", "uint64", "16"),
                                                            property("Count", "Count", "uint64", "8")})});

  // With -force there is no prompt. Starting at 7501476527, a count of 8 runs past the drive's
  // last block, and the whole trim is refused instead of being cut short.
  const ProgramRun beyond = run("start -force -korvossd 0 -trim StartLBA=7501476527 Count=8");
  EXPECT_EQ(beyond.err, "");
  EXPECT_EQ(beyond.out, "Error: Given count will exceed LBA range.\n");
}

// The empty property list in the expected request shows that nothing but the drive itself is
// passed on.
TEST_F(MethodCommand, ResetsAndTheBackgroundStatusSendOnlyTheDrive) {
  const struct {
    const char* line;
    const char* feature;
    const char* drive;
  } cases[] = {{"reset -korvossd 0 -nvmecontroller", "NVMeReset", "0"},
               {"reset -korvossd 1 -enduranceanalyzer", "EnduranceAnalyzer", "1"},
               {"show -korvossd 0 -backgroundprocessing", "BackgroundProcessing", "0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.line).status, 0) << c.line;
    EXPECT_EQ(requests(), std::vector<std::string>{methodRequest(c.feature, {}, {c.drive})}) << c.line;
  }
  // Reads the effect of the second row of the loop, the reset on drive 1, and so has to come after
  // it.
  EXPECT_NE(run("show -korvossd 1 -enduranceanalyzer")
                .out.find("EnduranceAnalyzer : Media Workload Indicators have reset values."),
            std::string::npos);
}

// Start and stop use the same feature and differ just in the value of StartForceFlush, true or
// false.
TEST_F(MethodCommand, ThePerformanceBoosterStartsAndStops) {
  const RequestProperty start = property("StartForceFlush", "Start Force Flush", "boolean", "true");
  EXPECT_EQ(run("start -korvossd 1 -performancebooster").status, 0);
  EXPECT_EQ(requests(), std::vector<std::string>{methodRequest("ForceFlush", {start}, {"1"})});
  EXPECT_NE(run("show -korvossd 1 -performancebooster").out.find("CurrentPercent : 25"), std::string::npos);
  // A running booster counts as a background process, so the general status must report it as
  // well.
  EXPECT_NE(run("show -korvossd 1 -backgroundprocessing").out.find("Background process is running."),
            std::string::npos);
  EXPECT_EQ(run("stop -korvossd 1 -performancebooster").status, 0);
  EXPECT_EQ(requests(),
            std::vector<std::string>{methodRequest(
                "ForceFlush", {property("StartForceFlush", "Start Force Flush", "boolean", "false")}, {"1"})});
  // Stopping keeps the progress: the percentage is still 25 and does not fall back to zero.
  EXPECT_NE(run("show -korvossd 1 -performancebooster").out.find("CurrentPercent : 25"), std::string::npos);
  // Drive 2 lacks the feature, and its answer is shown as a plain error.
  EXPECT_EQ(run("start -korvossd 2 -performancebooster").out,
            "Error: The selected drive does not support this feature.\n");
}

}  // namespace
}  // namespace quillon::test
