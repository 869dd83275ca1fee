// The stand-in's answers to method requests, as a drive would give them.

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "simulator/RequestHandler.h"
#include "simulator/Scenario.h"
#include "simulator/SimulatorTestSupport.h"
#include "support/TempDir.h"
#include "vesk/core/FeatureStatus.h"
#include "vesk/core/File.h"
#include "vesk/core/Strings.h"

namespace quillon::simulator {
namespace {

using test::Pairs;
using test::parseReply;
using test::requestText;
namespace FeatureStatus = vesk::core::FeatureStatus;

// Sends method and property requests to the simulator and checks both the reply and the state left
// on the simulated drives. Each test builds a request as name and value pairs, passes it through a
// handler, and compares the parsed reply's code, message or output with what is expected. The
// drive model is the shared state: requests change it, later requests in the same test see the
// change, and tests also read or write it directly to set up a case. Tests that run a table of
// cases either restore the default model for each case or rely on refused requests changing
// nothing. Those that have the simulator write a log file first move the process into the
// temporary folder, since the file names in those requests are relative. The last test needs no
// requests and covers how a scenario file overrides drive values.
class MethodAnswers : public testing::Test {
 protected:
  // A new handler answers each call and is gone when the call returns, so a pending commit or a
  // running self-test carries over to the next request through the fixture's model. An empty
  // device list sends a request that names no drive, which some features refuse and others answer
  // for several drives.
  test::ParsedReply ask(const std::string& feature, const Pairs& devices, const Pairs& properties = {},
                        const std::string& method = "Method", const Pairs& inputProperties = {}) {
    return parseReply(RequestHandler(model, scenario)
                          .handle(requestText(feature, method, devices, properties, inputProperties))
                          .text);
  }
  // The fields of the first page in a drive's object of the reply, in their order.
  static Pairs fields(const test::ParsedReply& reply, const std::string& index) {
    Pairs fields;
    const test::XmlObject* object = reply.outputObject(index, "key");
    // A drive missing from the reply, or one without a page, gives an empty list, so the
    // comparison in the test fails instead of a null pointer or an empty list being read.
    if (object == nullptr || object->objects.empty()) return fields;
    for (const auto& property : object->objects.front()->properties) {
      fields.emplace_back(property->getAttribute("name"), property->getAttribute("value"));
    }
    return fields;
  }
  // The properties of a drive's object in the reply.
  static test::Values driveAnswer(const test::ParsedReply& reply, const std::string& index) {
    const test::XmlObject* object = reply.outputObject(index, "key");
    return object == nullptr ? test::Values() : test::propertiesOf(*object);
  }

  // Returns the model's own drive, so a test can write through it. Fetch it again after the model
  // is assigned anew rather than keeping the reference.
  Drive& drive(std::size_t index) { return model.drives()[index]; }
  // Drives count from 0 but firmware slots from 1, as in the requests: slot 3 is element 2. Slot 0
  // must not be passed, because the unsigned subtraction would wrap round to a huge index.
  std::string slotImage(std::size_t index, std::size_t slot) {
    return drive(index).firmwareSlots[slot - 1]["Firmware"];
  }

  // Writes a small text file that the simulator takes as firmware: a marker with the revision on
  // the first line, then a dummy body. The name may contain a subfolder, but that must exist
  // already, because a file stream creates no folders.
  std::string image(const std::string& name, const std::string& revision) {
    const std::string path = folder.file(name);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a request can read it.
    std::ofstream(path) << "KORVO-SIM-FIRMWARE " << revision << "\n(image)";
    return path;
  }

  test::TempDir folder;
  // GoogleTest builds a new fixture for each test, so each one starts from the default drives
  // whatever an earlier test did to its own.
  DriveModel model = DriveModel::defaults();
  Scenario scenario;
};

// The folder the stand-in writes its files in, while the test runs.
class InFolder {
 public:
  // The old folder is saved in the initializer, before the body changes it. The current folder
  // belongs to the whole process, so everything that resolves a relative path is affected while
  // this object lives.
  explicit InFolder(const boost::filesystem::path& folder) : previous(boost::filesystem::current_path()) {
    boost::filesystem::current_path(folder);
  }
  // Restores the folder on any way out of the scope, including a failed ASSERT, which returns from
  // the test early. Without this, later tests would start in this test's temporary folder.
  ~InFolder() { boost::filesystem::current_path(previous); }
  // A copy would put the old folder back when it is destroyed, while the first object is still
  // meant to hold the new one.
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  boost::filesystem::path previous;
};

// A request selects drives by Index pairs, and two pairs select two drives. In the default model
// drives 0 and 1 are NVMe and drive 2 is SATA, which is why drive 2 serves for the cases that
// refuse NVMe features.
const Pairs drive0 = {{"Index", "0"}};
const Pairs drive1 = {{"Index", "1"}};
const Pairs drive2 = {{"Index", "2"}};

TEST_F(MethodAnswers, AnUpdateWritesTheSlotAndCommitsAsItsActionSays) {
  const std::string file = image("fw.bin", "SIM10200");
  // Action 0 only stores the image, so even a reset keeps SIM10170 running. Action 1 switches at
  // the next reset and 3 switches at once. The empty entry sends no action at all and must behave
  // like 1.
  const struct {
    const char* action;
    const char* runningAfterUpdate;
    const char* runningAfterReset;
  } cases[] = {{"0", "SIM10170", "SIM10170"},
               {"1", "SIM10170", "SIM10200"},
               {"3", "SIM10200", "SIM10200"},
               {"", "SIM10170", "SIM10200"}};
  for (const auto& c : cases) {
    // The case before has filled slot 3 and may have left the new revision running or pending, so
    // each case needs the default drives again.
    model = DriveModel::defaults();
    Pairs properties = {{"FirmwareFile", file}, {"SkipMembers", "true"}};
    if (c.action[0] != '\0') properties.emplace_back("CommitAction", c.action);
    const auto reply = ask("FirmwareUpdate", drive0, properties);
    ASSERT_EQ(reply.code, "0") << c.action << " " << reply.message;
    // The drive picks the first writable slot that is not running.
    EXPECT_EQ(driveAnswer(reply, "0"),
              (test::Values{{"Status", "Completed successfully."}, {"FirmwareSlot", "3"}, {"Firmware", "SIM10200"}}));
    // Slot 1 is read-only and slot 2 is the running one, which leaves slot 3. The image is stored
    // there whatever the action says; only the moment it starts running differs.
    EXPECT_EQ(slotImage(0, 3), "SIM10200");
    EXPECT_EQ(drive(0).value("Firmware"), c.runningAfterUpdate) << c.action;
    // The reset is what carries out a pending commit, so the same drive is read once before and
    // once after it.
    EXPECT_EQ(ask("NVMeReset", drive0).code, "0");
    EXPECT_EQ(drive(0).value("Firmware"), c.runningAfterReset) << c.action;
  }
}

TEST_F(MethodAnswers, ARefusedUpdateChangesNoDrive) {
  const std::string nvmeImage = image("nvme.bin", "SIM10200");
  const std::string sataImage = image("sata.bin", "SIMS0200");
  const std::string text = folder.file("notes.txt");
  std::ofstream(text) << "not firmware";
  // The cases cover the slot, the commit action, the file itself, the fit between image and drive,
  // and the selection. The messages are std::string because some of them contain a path in the
  // temporary folder.
  const struct {
    Pairs devices;
    Pairs properties;
    std::string message;
  } cases[] = {
      {drive0,
       {{"FirmwareFile", nvmeImage}, {"FirmwareSlot", "1"}},
       "Invalid firmware slot value.: slot 1 is read-only"},
      {drive0, {{"FirmwareFile", nvmeImage}, {"FirmwareSlot", "9"}}, "Invalid firmware slot value.: 9"},
      {drive0,
       {{"FirmwareFile", nvmeImage}, {"FirmwareSlot", "3"}, {"CommitAction", "2"}},
       "Invalid firmware commit action value.: 2 activates an image already in its slot, which is the firmware "
       "activation"},
      {drive0, {{"FirmwareFile", nvmeImage}, {"CommitAction", "7"}}, "Invalid firmware commit action value.: 7"},
      {drive0, {{"FirmwareFile", text}}, "Failed to load firmware.: " + text + " is no firmware image"},
      {drive0,
       {{"FirmwareFile", folder.file("missing.bin")}},
       "Failed reading a file necessary for the feature.: " + folder.file("missing.bin")},
      {drive0,
       {{"FirmwareFile", sataImage}},
       "Failed to load firmware.: image SIMS0200 is not for the Korvo Sim NVMe 3.84TB"},
      {drive2,
       {{"FirmwareFile", sataImage}, {"CommitAction", "3"}},
       "Invalid firmware commit action value.: commit actions are NVMe only"},
      {drive0, {}, "The selected drive contains current firmware as of this tool release."},
      {{}, {{"FirmwareFile", nvmeImage}}, "No device selected."},
      // One drive that cannot take the image stops the others too.
      {{{"Index", "0"}, {"Index", "2"}},
       {{"FirmwareFile", nvmeImage}},
       "Failed to load firmware.: image SIM10200 is not for the Korvo Sim SATA 960GB"},
  };
  // The whole drive is kept as a tree, so a change to any value in it shows up, not just one to
  // the firmware. The model is not restored between the cases, and each comparison is against this
  // first state.
  const auto before = DriveModel::toTree(drive(0));
  for (const auto& c : cases) {
    Pairs properties = c.properties;
    properties.emplace_back("SkipMembers", "true");
    const auto reply = ask("FirmwareUpdate", c.devices, properties);
    EXPECT_NE(reply.code, "0");
    EXPECT_EQ(reply.message, c.message);
    EXPECT_EQ(reply.output, nullptr);
    // In the two-drive case drive 0 could take the image and only drive 2 cannot. Drive 0 staying
    // unchanged shows that all selected drives are checked before the first one is written.
    EXPECT_EQ(DriveModel::toTree(drive(0)), before) << c.message;
  }
}

// The revision decides, not the order of the folders: SIM10300 in the second existing folder wins
// over SIM10250 in the first. SIMS0200 is newer than nothing here for drive 0, because it belongs
// to the SATA drive.
TEST_F(MethodAnswers, WithoutAFileTheNewestFittingModuleIsTaken) {
  const std::string modules = folder.file("modules");
  const std::string other = folder.file("other");
  boost::filesystem::create_directories(modules);
  boost::filesystem::create_directories(other);
  image("modules/a.bin", "SIM10250");
  image("other/b.bin", "SIM10300");
  image("other/c.bin", "SIMS0200");
  image("other/old.bin", "SIM10000");
  // A file without the firmware marker in a module folder must be passed over, not fail the
  // search.
  std::ofstream(folder.file("modules/readme.txt")) << "notes";
  // Several folders go into one property, separated by a tilde. The one in the middle does not
  // exist, and the search must carry on past it.
  const std::string folders = modules + "~" + folder.file("absent") + "~" + other;
  EXPECT_EQ(
      ask("FirmwareUpdate", drive0, {{"SkipMembers", "true"}, {"CommitAction", "3"}, {"AdditionalModuleDirs", folders}})
          .code,
      "0");
  EXPECT_EQ(drive(0).value("Firmware"), "SIM10300");
  EXPECT_EQ(ask("FirmwareUpdate", drive2, {{"SkipMembers", "true"}, {"AdditionalModuleDirs", folders}}).code, "0");
  EXPECT_EQ(drive(2).value("Firmware"), "SIMS0200") << "a SATA drive runs its new image at once";
  // Drive 0 already runs SIM10300 through the commit at once above, so SIM10250, the only image in
  // this folder, is older and is not taken.
  EXPECT_EQ(ask("FirmwareUpdate", drive0, {{"AdditionalModuleDirs", modules}}).message,
            "The selected drive contains current firmware as of this tool release.");
}

// The drive listing offers an update exactly when an update without a file finds an image to take:
// the newest that fits the running revision's family and is newer than it, digit runs counting by
// their value.
TEST_F(MethodAnswers, TheListingOffersTheImageAnUpdateWouldTake) {
  // Comparing by value is what puts SIM1.10 above SIM1.9, since 10 is more than 9, where a plain
  // text comparison would stop at the 1 and say the opposite. In the same way SIM1021 loses to
  // SIM10210 although it is the same text up to its end.
  const struct {
    const char* running;
    std::vector<const char*> images;
    const char* taken;  // "" for none
  } cases[] = {
      {"SIM10170", {}, ""},
      {"SIM10170", {"SIM10200"}, "SIM10200"},
      {"SIM10170", {"SIM10170", "SIM10100"}, ""},
      {"SIM10170", {"SIMS0200", "SIM20200"}, ""},                  // other families
      {"SIM10170", {"SIM10200", "SIM10210", "SIM1021"}, "SIM10210"},  // 1021 is below 10210
      {"SIM10170", {"SIM1017A"}, ""},                              // 1017 is below 10170
      {"SIM10170", {"SIM10170A"}, ""},                             // nine characters: no image
      {"SIM1017", {"SIM1017A"}, "SIM1017A"},                       // the longer of the same start
      {"SIM1.9", {"SIM1.10", "SIM1"}, "SIM1.10"},
  };
  // The expected texts come from the shared status table, so the listing and the update are held
  // to the same wording.
  const std::string available = FeatureStatus::firmwareUpdateAvailableForSelectedKorvoSSDAs().getMessage();
  const std::string current = FeatureStatus::selectedDriveContainsCurrentFirmwareAsOfThis().getMessage();
  // Reads the offer from the property listing of drive 0. The listing gets the same module folders
  // as the update, otherwise the two would be choosing from different images.
  const auto updateAvailable = [&](const Pairs& folders) {
    const auto lists = ask("KorvoSSD", drive0, folders, "GetProperties").attributeLists();
    return lists.at("Korvo SSD 0").at("FirmwareUpdateAvailable");
  };
  int count = 0;
  for (const auto& c : cases) {
    model = DriveModel::defaults();
    // Sets only the running revision and leaves the slots as they are, which is enough because the
    // offer is judged against the running one.
    drive(0).values["Firmware"] = c.running;
    // Each case has its own folder, modules1, modules2 and so on. In a shared one, SIM10210 from
    // the fifth case would still be found in the sixth, which expects no offer.
    const std::string modules = "modules" + std::to_string(++count);
    boost::filesystem::create_directories(folder.file(modules));
    for (const char* revision : c.images) image(modules + "/" + revision, revision);
    const Pairs folders = {{"AdditionalModuleDirs", folder.file(modules)}};
    const bool offered = *c.taken != '\0';
    EXPECT_EQ(updateAvailable(folders), offered ? available : current) << c.running << " " << c.taken;

    // Action 3 makes the new image run at once, so the listing can be asked again below without a
    // reset. Where nothing was offered, the update must answer with the same text the listing
    // showed.
    const auto update =
        ask("FirmwareUpdate", drive0, {{"SkipMembers", "true"}, {"CommitAction", "3"}, folders.front()});
    EXPECT_EQ(update.message, offered ? "Completed successfully." : current) << c.running << " " << c.taken;
    EXPECT_EQ(drive(0).value("Firmware"), offered ? c.taken : c.running) << c.running;
    EXPECT_EQ(updateAvailable(folders), current) << c.running << ": the drive runs the newest image now";
  }
}

TEST_F(MethodAnswers, UnlessSkippedTheOtherComponentsAreUpdatedToo) {
  // The serial numbers MCD100-1 and MCD100-2, together with the flag, make drives 0 and 1
  // components of one device. Drive 2 keeps its own values and stays outside it.
  for (std::size_t index = 0; index < 2; ++index) {
    drive(index).values["SerialNumber"] = "MCD100-" + std::to_string(index + 1);
    drive(index).values["MultiComponentDevice"] = "True";
  }
  const std::string file = image("fw.bin", "SIM10200");
  EXPECT_EQ(ask("FirmwareUpdate", drive0, {{"FirmwareFile", file}, {"SkipMembers", "true"}}).code, "0");
  // With SkipMembers only the selected drive is written, so slot 3 of the other component is still
  // empty.
  EXPECT_EQ(slotImage(1, 3), "");
  // Without SkipMembers, selecting drive 0 alone updates drive 1 as well, and the reply has an
  // object for each of them. The slot is named because drive 0 already has an image in slot 3 from
  // the request above.
  const auto reply =
      ask("FirmwareUpdate", drive0, {{"FirmwareFile", file}, {"FirmwareSlot", "3"}, {"CommitAction", "3"}});
  EXPECT_EQ(reply.code, "0");
  EXPECT_EQ(drive(1).value("Firmware"), "SIM10200");
  EXPECT_EQ(driveAnswer(reply, "1").at("Firmware"), "SIM10200");
}

TEST_F(MethodAnswers, AnActivationSwitchesToAnImageInItsSlot) {
  // An activation needs an existing slot with an image in it and action 2 or 3. Unlike an update
  // it has no default action, so leaving the action out is refused just like action 1.
  const struct {
    Pairs devices;
    Pairs properties;
    const char* message;
  } refused[] = {
      {drive0, {{"FirmwareSlot", "3"}, {"CommitAction", "3"}}, "Invalid firmware slot value.: slot 3 holds no image"},
      {drive0, {{"FirmwareSlot", "8"}, {"CommitAction", "3"}}, "Invalid firmware slot value.: 8"},
      {drive0,
       {{"FirmwareSlot", "1"}, {"CommitAction", "1"}},
       "Invalid firmware commit action value.: an activation takes 2 (at the next reset) or 3 (now)"},
      {drive0,
       {{"FirmwareSlot", "1"}},
       "Invalid firmware commit action value.: an activation takes 2 (at the next reset) or 3 (now)"},
      {drive2, {{"FirmwareSlot", "1"}, {"CommitAction", "3"}}, "The selected drive does not support this feature."},
  };
  for (const auto& c : refused) EXPECT_EQ(ask("FirmwareActivate", c.devices, c.properties).message, c.message);
  // None of the refused requests may have moved the drive off slot 2, which the activations below
  // start from.
  EXPECT_EQ(drive(0).activeFirmwareSlot, "2");

  // The factory image in the read-only slot can run again.
  EXPECT_EQ(ask("FirmwareActivate", drive0, {{"FirmwareSlot", "1"}, {"CommitAction", "2"}}).code, "0");
  EXPECT_EQ(drive(0).value("Firmware"), "SIM10170");
  ask("NVMeReset", drive0);
  EXPECT_EQ(drive(0).value("Firmware"), "SIM10100");
  EXPECT_EQ(drive(0).activeFirmwareSlot, "1");
  // Slot 2 still holds its image after the drive ran from slot 1, so action 3 can switch back to
  // it without a reset.
  EXPECT_EQ(ask("FirmwareActivate", drive0, {{"FirmwareSlot", "2"}, {"CommitAction", "3"}}).code, "0");
  EXPECT_EQ(drive(0).value("Firmware"), "SIM10170");
}

TEST_F(MethodAnswers, TheFirmwareSlotLogShowsTheSlotsAndTheNextActivation) {
  // Leaves a switch to slot 1 pending with no reset after it, so that the log has a next slot that
  // differs from the active one.
  ask("FirmwareActivate", drive0, {{"FirmwareSlot", "1"}, {"CommitAction", "2"}});
  const auto reply = ask("NVMeLog", drive0, {{"LogName", "FirmwareSlotInfo"}});
  // The pointer leads into the reply, which therefore has to stay alive while the page is read.
  const test::XmlObject* page = reply.outputObject("0", "key")->objects.front().get();
  EXPECT_EQ(test::propertiesOf(*page), (test::Values{{"ActiveFirmwareSlot", "2"},
                                                     {"NextActivationSlot", "1"},
                                                     {"Slot 1", "SIM10100"},
                                                     {"Slot 2", "SIM10170"},
                                                     {"Slot 3", "(empty)"}}));
  const InFolder written(folder.path());
  EXPECT_EQ(ask("NVMeLog", drive0, {{"LogId", "0x03"}, {"file", "slots.bin"}}).code, "0");
  const std::string bytes = vesk::core::File::readText(folder.file("slots.bin"));
  // An ASSERT, because the lines below index into the bytes and would be meaningless on a shorter
  // file.
  ASSERT_EQ(bytes.size(), 512u);
  // The first byte packs both slots: the active slot 2 in the low bits and the next slot 1 from
  // bit 4, so 1 * 16 + 2 = 0x12. The revisions start at byte 8 with eight characters per slot, so
  // slot 1 fills bytes 8 to 15 and slot 2 bytes 16 to 23.
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes.substr(8, 16), "SIM10100SIM10170");
}

TEST_F(MethodAnswers, ASelfTestProgressesWithEachLookAtIt) {
  EXPECT_EQ(ask("DriveSelfTest", drive0, {{"TestType", "short"}}).code, "0");
  EXPECT_EQ(drive(0).value("SelfTestStatus"), "Short self-test in progress");
  EXPECT_EQ(ask("DriveSelfTest", drive0, {{"TestType", "short"}}).message, "Drive Self-Test Already In Progress.");
  // A property request is what moves the test on, by 50 percent for a short one. The refused
  // second start above did not count, so the first look gives 50 and the second gives 100 and the
  // final status.
  EXPECT_EQ(ask("DriveSelfTest", drive0, {}, "GetProperties").attributeLists().at("Korvo SSD 0").at("SelfTestProgress"),
            "50");
  const auto done = ask("DriveSelfTest", drive0, {}, "GetProperties").attributeLists().at("Korvo SSD 0");
  EXPECT_EQ(done.at("SelfTestProgress"), "100");
  EXPECT_EQ(done.at("SelfTestStatus"), "Short self-test completed without error");

  // The last test type counts; an hour-long test moves two percent a minute.
  EXPECT_EQ(ask("DriveSelfTest", drive1, {{"TestType", "short"}, {"TestType", "extended"}}).code, "0");
  // One look stands for one minute. Reading the drive's values directly, or its self-test log as
  // below, moves nothing on, so all of them still show 2 percent.
  ask("DriveSelfTest", drive1, {}, "GetProperties");
  EXPECT_EQ(drive(1).value("SelfTestProgress"), "2");
  EXPECT_EQ(drive(1).value("SelfTestStatus"), "Extended self-test in progress");
  const auto log = ask("NVMeLog", drive1, {{"LogName", "DeviceSelfTestLog"}});
  EXPECT_EQ(test::propertiesOf(*log.outputObject("1", "key")->objects.front()),
            (test::Values{{"CurrentOperation", "2"},
                          {"CurrentCompletion", "2"},
                          {"SelfTestStatus", "Extended self-test in progress"}}));
}

TEST_F(MethodAnswers, ASelfTestStartIsRefusedWhereTheDriveCannotRunIt) {
  // Takes the support away from drive 1 only, so that it can be told apart from a drive that
  // supports the self-test but not the requested type or mode.
  drive(1).values["SelfTestSupported"] = "False";
  const struct {
    Pairs devices;
    Pairs properties;
    const char* message;
  } cases[] = {
      {drive0, {{"TestType", "conveyance"}}, "Drive Self-Test Not Supported.: no conveyance self-test"},
      {drive0, {{"TestType", "vendor"}}, "Invalid parameter(s) for drive self test feature."},
      {drive0, {{"Mode", "captive"}}, "Invalid parameter(s) for drive self test feature.: captive mode is ATA only"},
      {drive0, {{"Mode", "sideways"}}, "Invalid parameter(s) for drive self test feature."},
      {drive1, {}, "Drive Self-Test Not Supported."},
      {{}, {}, "No device selected."},
  };
  for (const auto& c : cases) EXPECT_EQ(ask("DriveSelfTest", c.devices, c.properties).message, c.message);
  // Drive 0 was named in most of the refused requests, and none of them may have started a test.
  EXPECT_EQ(drive(0).value("SelfTestStatus"), "No self-test in progress");
  // A captive test on the SATA drive holds it until the test ended.
  EXPECT_EQ(ask("DriveSelfTest", drive2, {{"TestType", "short"}, {"Mode", "captive"}}).code, "0");
  EXPECT_EQ(drive(2).value("SelfTestStatus"), "Short self-test completed without error");
}

TEST_F(MethodAnswers, NVMeFeaturesAreDwordsOfTheDriveValues) {
  // Returns the Value field of drive 0's answer, or "none" when there is none, so a refused
  // request shows as a failed comparison instead of an exception.
  const auto value = [&](const Pairs& properties) {
    const auto answer = driveAnswer(ask("NVMeFeatures", drive0, properties), "0");
    return answer.count("Value") ? answer.at("Value") : "none";
  };
  EXPECT_EQ(value({{"SetGetType", "get"}, {"FeatureId", "0x4"}}), "0x00000157");
  // The dword holds two fields: 0x0A05 has 0x05 in its low byte, the threshold 5, and 0x0A in the
  // next one, the time 10. Reading the feature back puts the same dword together from the two
  // drive values.
  EXPECT_EQ(ask("NVMeFeatures", drive0, {{"SetGetType", "set"}, {"FeatureId", "8"}, {"DWORD11", "0x0A05"}}).code, "0");
  EXPECT_EQ(drive(0).value("AggregationThreshold"), "5");
  EXPECT_EQ(drive(0).value("AggregationTime"), "10");
  // A leading zero does not mean octal here: 08 is read as feature 8.
  EXPECT_EQ(value({{"SetGetType", "get"}, {"FeatureId", "08"}}), "0x00000A05");
  // Select chooses which value is read: 1 the default, 2 the saved one and 3 the capabilities. The
  // set above changed only the current value, so the first two stay zero. The capabilities are 4
  // for feature 8, which can be changed, and 0 for feature 7, which cannot.
  EXPECT_EQ(value({{"SetGetType", "get"}, {"FeatureId", "8"}, {"Select", "1"}}), "0x00000000");
  EXPECT_EQ(value({{"SetGetType", "get"}, {"FeatureId", "8"}, {"Select", "2"}}), "0x00000000");
  EXPECT_EQ(value({{"SetGetType", "get"}, {"FeatureId", "8"}, {"Select", "3"}}), "0x00000004");
  EXPECT_EQ(value({{"SetGetType", "get"}, {"FeatureId", "7"}, {"Select", "3"}}), "0x00000000");
  // The set commands' values are the same fields.
  EXPECT_EQ(ask("NVMeFeatures", drive0, {{"SetGetType", "set"}, {"FeatureId", "0xB"}, {"DWORD11", "0x601"}}).code, "0");
  EXPECT_EQ(drive(0).value("SMARTHealthCriticalWarningsConfiguration"), "1");
  EXPECT_EQ(drive(0).value("FirmwareActivationNoticesConfiguration"), "True");
  EXPECT_EQ(drive(0).value("TelemetryLogNoticesConfiguration"), "True");
  EXPECT_EQ(drive(0).value("NamespaceAttributeNoticesConfiguration"), "False");
  EXPECT_EQ(value({{"SetGetType", "get"}, {"FeatureId", "0xE2"}}), "0x00000000");
  // The drive keeps the temperature threshold in Celsius, the feature in Kelvin.
  EXPECT_EQ(drive(0).value("TempThreshold"), "70");
  // 0x14D is 333 Kelvin, and 333 - 273 = 60 degrees. Below, 0x10C is 268 and gives -5, so the
  // stored value must be able to go below zero and still convert back to the same dword.
  EXPECT_EQ(ask("NVMeFeatures", drive0, {{"SetGetType", "set"}, {"FeatureId", "4"}, {"DWORD11", "0x14D"}}).code, "0");
  EXPECT_EQ(drive(0).value("TempThreshold"), "60");
  EXPECT_EQ(ask("NVMeFeatures", drive0, {{"SetGetType", "set"}, {"FeatureId", "4"}, {"DWORD11", "0x10C"}}).code, "0");
  EXPECT_EQ(drive(0).value("TempThreshold"), "-5");
  EXPECT_EQ(value({{"SetGetType", "get"}, {"FeatureId", "4"}}), "0x0000010C");
  // Puts the threshold back to 343 Kelvin, which is 70 degrees. The last check of this test
  // expects that dword.
  EXPECT_EQ(ask("NVMeFeatures", drive0, {{"SetGetType", "set"}, {"FeatureId", "4"}, {"DWORD11", "0x157"}}).code, "0");

  const auto before = DriveModel::toTree(drive(0));
  // 0x100000000 is one more than a dword can hold and must be refused rather than cut down to 0.
  // Several cases carry an otherwise valid DWORD11, so a handler that stored it before checking
  // the rest would be caught by the comparison after the loop.
  const struct {
    Pairs devices;
    Pairs properties;
    std::string message;
  } refused[] = {
      {drive0,
       {{"SetGetType", "set"}, {"FeatureId", "7"}, {"DWORD11", "1"}},
       "Feature is not supported.: Number of Queues cannot be changed"},
      {drive0,
       {{"SetGetType", "set"}, {"FeatureId", "4"}, {"DWORD11", "1"}, {"Save", "true"}},
       "Feature is not supported.: the drive saves no feature values"},
      {drive0,
       {{"SetGetType", "set"}, {"FeatureId", "4"}, {"DWORD11", "0x100000000"}},
       "Invalid property specified.: DWORD11 0x100000000"},
      {drive0,
       {{"SetGetType", "set"}, {"FeatureId", "4"}, {"DWORD11", "1"}, {"InputFile", folder.file("none")}},
       "Failed reading a file necessary for the feature.: " + folder.file("none")},
      {drive0, {{"SetGetType", "get"}, {"FeatureId", "0x11"}}, "Invalid feature ID given.: 0x11"},
      {drive0, {{"SetGetType", "get"}, {"FeatureId", "4"}, {"NamespaceId", "2"}}, "Invalid namespace ID given.: 2"},
      {drive0, {{"SetGetType", "get"}, {"FeatureId", "4"}, {"Select", "4"}}, "Invalid property specified.: Select 4"},
      {drive2, {{"SetGetType", "get"}, {"FeatureId", "4"}}, "The selected drive does not support this feature."},
  };
  for (const auto& c : refused) EXPECT_EQ(ask("NVMeFeatures", c.devices, c.properties).message, c.message);
  EXPECT_EQ(DriveModel::toTree(drive(0)), before);
  // The namespace id with all bits set addresses every namespace and is accepted, where id 2 was
  // refused.
  EXPECT_EQ(value({{"SetGetType", "get"}, {"FeatureId", "4"}, {"NamespaceId", "0xFFFFFFFF"}}), "0x00000157");
}

TEST_F(MethodAnswers, NVMeLogsAreListedReadAndWritten) {
  // Gives name and id of each page in a drive's object, in the order of the reply, and an empty
  // list when the drive is not in it.
  const auto pages = [](const test::ParsedReply& reply, const std::string& key) {
    std::vector<std::string> names;
    if (const test::XmlObject* drive = reply.outputObject(key, "key")) {
      for (const auto& page : drive->objects) {
        names.push_back(page->getAttribute("name") + " " + page->getAttribute("key"));
      }
    }
    return names;
  };
  EXPECT_EQ(pages(ask("NVMeLog", drive0, {{"List", "True"}}), "0"), std::vector<std::string>{"SupportedLogPages 0x00"});
  // Every page, in the order of their ids, as the list of supported pages names them.
  const std::vector<std::string> everyPage = {
      "SupportedLogPages 0x00", "ErrorInfo 0x01",         "SmartHealthInfo 0x02", "FirmwareSlotInfo 0x03",
      "CommandEffectsLog 0x05", "DeviceSelfTestLog 0x06", "SanitizeStatus 0x81"};
  EXPECT_EQ(pages(ask("NVMeLog", drive0, {}), "0"), everyPage);
  std::vector<std::string> listed;
  // The supported-pages log holds one field per page, name and id. It must agree with the pages
  // really returned when no log is named, so a page added to one has to be added to the other.
  for (const auto& entry : fields(ask("NVMeLog", drive0, {{"List", "True"}}), "0")) {
    listed.push_back(entry.first + " " + entry.second);
  }
  EXPECT_EQ(listed, everyPage);
  // Log names are matched without regard to case, but a shortened name such as SMART is refused
  // below.
  const auto smart = ask("NVMeLog", drive1, {{"LogName", "smarthealthinfo"}});
  EXPECT_EQ(test::propertiesOf(*smart.outputObject("1", "key")->objects.front()).at("Temperature"), "314 K");
  // Without a drive every NVMe drive answers.
  const auto all = ask("NVMeLog", {}, {{"LogId", "6"}});
  EXPECT_EQ(pages(all, "0"), std::vector<std::string>{"DeviceSelfTestLog 0x06"});
  EXPECT_EQ(pages(all, "1"), std::vector<std::string>{"DeviceSelfTestLog 0x06"});
  EXPECT_EQ(all.outputObject("2", "key"), nullptr);

  const InFolder written(folder.path());
  const std::string file = "logs/part.bin";
  boost::filesystem::create_directories(folder.file("logs"));
  EXPECT_EQ(
      driveAnswer(ask("NVMeLog", drive0, {{"LogId", "2"}, {"LogPageOffset", "4"}, {"NumDWORDs", "2"}, {"file", file}}),
                  "0"),
      (test::Values{{"LogId", "0x02"}, {"LogName", "SmartHealthInfo"}, {"file", file}, {"Size", "8"}}));
  // The length is given because the bytes contain zeros, and a string made from the literal alone
  // would end at the first one.
  EXPECT_EQ(vesk::core::File::readText(folder.file(file)), std::string("\x0A\x02\0\0\0\0\0\0", 8));

  // The pages are 512 bytes long. Offset 512 is already past the last byte, offset 508 with two
  // dwords would end at 516, and offset 2 is not on a dword boundary.
  const struct {
    Pairs devices;
    Pairs properties;
    std::string message;
  } refused[] = {
      {drive0, {{"LogId", "26"}}, "Invalid log ID given.: 26"},
      {drive0, {{"LogName", "SMART"}}, "Invalid log name specified.: SMART"},
      {drive0,
       {{"LogId", "2"}, {"LogPageOffset", "512"}},
       "Invalid property specified.: the range is outside the SmartHealthInfo page of 512 bytes"},
      {drive0,
       {{"LogId", "2"}, {"LogPageOffset", "2"}},
       "Invalid property specified.: the range is outside the SmartHealthInfo page of 512 bytes"},
      {drive0,
       {{"LogId", "2"}, {"LogPageOffset", "508"}, {"NumDWORDs", "2"}},
       "Invalid property specified.: the range is outside the SmartHealthInfo page of 512 bytes"},
      {{}, {{"LogId", "2"}, {"file", "all.bin"}}, "Multiple devices selected."},
      {drive0, {{"file", "all.bin"}}, "Invalid property specified.: a file takes one log"},
      {drive0, {{"LogId", "2"}, {"file", "absent/x.bin"}}, "Failed to write to file.: absent/x.bin"},
      {drive0,
       {{"LogId", "2"}, {"file", folder.file("all.bin")}},
       "Failed to write to file.: " + folder.file("all.bin") + " is not below the folder the stand-in runs in"},
      {drive0,
       {{"LogId", "2"}, {"file", "logs/../../all.bin"}},
       "Failed to write to file.: logs/../../all.bin is not below the folder the stand-in runs in"},
      {drive2, {{"LogId", "2"}}, "The selected drive does not support this feature."},
  };
  for (const auto& c : refused) {
    const auto reply = ask("NVMeLog", c.devices, c.properties);
    // Only the start of the message is compared, so a reply may add detail after the expected
    // text. The whole message is printed on a failure.
    EXPECT_EQ(reply.message.rfind(c.message, 0), 0u) << reply.message;
  }
  // Several refused requests name all.bin, and none may leave even an empty file in this folder.
  EXPECT_FALSE(boost::filesystem::exists(folder.file("all.bin")));
}

// The sanitize status log holds what the last sanitize left on the drive, in its fields as the
// sanitize reports them and in its bytes: SPROG, then SSTAT (the state, the overwrite passes from
// bit 3, global data erased in bit 8).
TEST_F(MethodAnswers, TheSanitizeStatusLogHoldsWhatTheLastSanitizeLeft) {
  // Reads just the first four bytes of the log. A part of a page comes back as a single Data field
  // in hexadecimal, in the order of the bytes; any other shape gives "no data" and fails the
  // comparison.
  const auto firstDword = [&] {
    const Pairs part = fields(ask("NVMeLog", drive1, {{"LogId", "0x81"}, {"NumDWORDs", "1"}}), "1");
    return part.size() == 1 && part.front().first == "Data" ? part.front().second : "no data";
  };
  const Pairs before = {
      {"Status", "Never Been Sanitized"}, {"Progress", "65535"}, {"Passes", "0"}, {"GlobalDataErased", "False"}};
  EXPECT_EQ(fields(ask("NVMeLog", drive1, {{"LogName", "SanitizeStatus"}}), "1"), before);
  // The progress 65535 fills the first two bytes with FF, and a status of zero stands for a drive
  // that was never sanitized.
  EXPECT_EQ(firstDword(), "FFFF0000");

  // Numbers are stored low byte first. For three passes the status is 3 * 8 + 1 = 0x19 with bit 8
  // set, so the bytes are 19 01 after FFFF. A pass count of 0 means 16 passes, and 16 * 8 + 1 =
  // 0x81 gives 81 01.
  const struct {
    Pairs sanitize;
    const char* passes;
    const char* bytes;
  } cases[] = {
      // A sanitize that returns at once is done by the next request.
      {{{"SanitizeAction", "2"}, {"ReturnImmediately", "true"}}, "0", "FFFF0101"},
      {{{"SanitizeAction", "4"}}, "0", "FFFF0101"},
      {{{"SanitizeAction", "3"}, {"OverwritePassCount", "3"}}, "3", "FFFF1901"},
      {{{"SanitizeAction", "3"}, {"OverwritePassCount", "0"}}, "16", "FFFF8101"},
  };
  for (const auto& c : cases) {
    // Restores the default drives, so that the pass count of one case cannot show up in the next.
    model = DriveModel::defaults();
    Pairs sanitize = {{"Type", "Sanitize"}};
    // A sanitize is requested through the Format feature with the type Sanitize, and the case adds
    // its action and options to that.
    sanitize.insert(sanitize.end(), c.sanitize.begin(), c.sanitize.end());
    ASSERT_EQ(ask("Format", drive1, sanitize).code, "0") << c.bytes;
    const auto log = ask("NVMeLog", drive1, {{"LogId", "0x81"}});
    EXPECT_EQ(fields(log, "1"),
              (Pairs{{"Status", "Success"}, {"Progress", "65535"}, {"Passes", c.passes}, {"GlobalDataErased", "True"}}))
        << c.bytes;
    EXPECT_EQ(firstDword(), c.bytes);
  }

  // A sanitize still running or failed, as a scenario can leave the drive after the last one.
  drive(1).values["Status"] = "In Progress";
  // 4660 is 0x1234 and appears as 34 12. The 16 passes of the last case are still on the drive, so
  // a running state, 2, gives 0x82, and a failed one, 3, gives 0x83. Clearing the erased flag
  // turns the last byte from 01 to 00.
  drive(1).values["Progress"] = "4660";
  EXPECT_EQ(firstDword(), "34128201");
  drive(1).values["Status"] = "Failed";
  drive(1).values["GlobalDataErased"] = "False";
  EXPECT_EQ(firstDword(), "34128300");

  const InFolder written(folder.path());
  ASSERT_EQ(ask("NVMeLog", drive1, {{"LogName", "sanitizestatus"}, {"file", "sanitize.bin"}}).code, "0");
  EXPECT_EQ(vesk::core::File::readText(folder.file("sanitize.bin")),
            std::string("\x34\x12\x83\x00", 4) + std::string(508, '\0'));
  EXPECT_EQ(ask("NVMeLog", drive2, {{"LogId", "0x81"}}).message, "The selected drive does not support this feature.");
}

TEST_F(MethodAnswers, ATrimStaysWithinTheDrive) {
  // The drive has 7501476528 blocks, numbered from 0, so 7501476528 is the first start outside it.
  // A start of 7501476520 leaves room for eight blocks, and nine are refused. These values do not
  // fit in 32 bits. A count of 0 is refused as a bad property, not as a range error.
  const struct {
    const char* start;
    const char* count;
    const char* message;
  } cases[] = {
      {"0", "8", "Completed successfully."},
      {"7501476519", "8", "Completed successfully."},
      {"7501476520", "9", "Given count will exceed LBA range."},
      {"7501476528", "1", "Given LBA is not in user LBA range."},
      {"0", "0", "Invalid property specified.: StartLBA and Count must be numbers, Count above 0"},
      {"x", "8", "Invalid property specified.: StartLBA and Count must be numbers, Count above 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ask("Trim", drive0, {{"StartLBA", c.start}, {"Count", c.count}}).message, c.message) << c.start;
  }
}

TEST_F(MethodAnswers, ErrorInjectionsAreArmedOnTheDriveThatOffersThem) {
  const std::string entries = folder.file("entries.xml");
  // The entries can also come from an XML file, one property per entry. They are joined with
  // tildes in the drive's value and keep their spelling, so 0x9 stays as it is.
  std::ofstream(entries)
      << R"(<Object name="E"><Property name="ErrorInjectionType" value="2"/><Property name="ErrorInjectionType" value="0x9"/></Object>)";
  const Pairs set = {{"FeatureId", "192"}, {"SetGetType", "set"}};
  // Adds the entries of one case to the common feature and direction, sends the request to drive 1
  // and returns only the message.
  const auto with = [&](const Pairs& extra) {
    Pairs properties = set;
    properties.insert(properties.end(), extra.begin(), extra.end());
    return ask("OCPErrorInjection", drive1, properties).message;
  };
  EXPECT_EQ(with({{"ErrorInjectionEntries", "1~ 3 ~9"}}), "Completed successfully.");
  // Blanks around an entry are accepted when it is checked, and the text is stored just as it was
  // sent.
  EXPECT_EQ(drive(1).value("ErrorInjectionEntries"), "1~ 3 ~9");
  EXPECT_EQ(with({{"ErrorInjectionEntryFile", entries}}), "Completed successfully.");
  EXPECT_EQ(drive(1).value("ErrorInjectionEntries"), "2~0x9");
  // One entry more than the 127 allowed. Each entry is valid on its own, so only the count can be
  // the reason for the refusal.
  std::vector<std::string> many(128, "1");
  EXPECT_EQ(with({{"ErrorInjectionEntries", vesk::core::join(many, "~")}}),
            "Maximum number of entries in the Number of Error Injections field supported is 127.");
  EXPECT_EQ(with({{"ErrorInjectionEntries", "1~10"}}), "Set error injection configured incorrectly.: entry 10");
  EXPECT_EQ(with({{"ErrorInjectionEntries", "0~1"}}), "Set error injection configured incorrectly.: entry 0");
  EXPECT_EQ(with({{"ErrorInjectionEntryFile", folder.file("none.xml")}}),
            "Failed reading a file necessary for the feature.: " + folder.file("none.xml"));
  // The four refused requests since the file was read have left its two entries armed. A refusal
  // must not clear or partly replace the list.
  EXPECT_EQ(drive(1).value("ErrorInjectionEntries"), "2~0x9");
  EXPECT_EQ(driveAnswer(ask("OCPErrorInjection", drive1, {{"FeatureId", "192"}, {"SetGetType", "get"}}), "1")
                .at("NumberOfErrorInjections"),
            "2");
  EXPECT_EQ(ask("OCPErrorInjection", drive1, {{"FeatureId", "193"}, {"SetGetType", "set"}}).message,
            "Invalid feature ID given.");
  EXPECT_EQ(ask("OCPErrorInjection", drive2, set).message, "The selected drive does not support this feature.");
}

TEST_F(MethodAnswers, LatencyStatisticsNeedTrackingOn) {
  // Drive 0 could give these statistics but has tracking off, and is told how to turn it on. Drive
  // 2 lacks the feature and gets the general refusal instead.
  EXPECT_EQ(ask("LatencyTracking", drive0, {{"LatencyStatisticsForReadCommands", "True"}}).message,
            "Feature is not supported.: latency tracking is off on drive 0; set LatencyTrackingEnabled to true first");
  EXPECT_EQ(ask("LatencyTracking", drive2, {{"LatencyStatisticsForReadCommands", "True"}}).message,
            "The selected drive does not support this feature.");
  drive(1).values["LatencyTrackingEnabled"] = "True";
  // Without a drive only the tracking drives answer.
  const auto reply =
      ask("LatencyTracking", {}, {{"LatencyStatisticsForReadCommands", "False"}}, "Method", {{"Type", "2"}});
  EXPECT_EQ(reply.code, "0") << reply.message;
  const auto answer = driveAnswer(reply, "1");
  EXPECT_EQ(answer.at("Commands"), "Writes");
  EXPECT_EQ(answer.at("Type"), "2");
  EXPECT_EQ(answer.at("0 us - 32 us"), "36481800");
  // Drive 0 has tracking off and is left out without an error here, although naming it is refused
  // above.
  EXPECT_EQ(reply.outputObject("0", "key"), nullptr);
  EXPECT_EQ(
      ask("LatencyTracking", drive1, {{"LatencyStatisticsForReadCommands", "True"}}, "Method", {{"Type", "4"}}).message,
      "Invalid property specified.: Type");
}

TEST_F(MethodAnswers, ThePerformanceBoosterFlushesBetweenLooks) {
  EXPECT_EQ(ask("ForceFlush", drive1, {{"StartForceFlush", "true"}}).code, "0");
  EXPECT_EQ(driveAnswer(ask("BackgroundProcessing", drive1), "1").at("Status"), "Background process is running.");
  // Each property request moves the flush on by 25 percent and it stays at 100 afterwards. The
  // background query before the loop does not count as a look, or the first value would be 50.
  for (const char* percent : {"25", "50", "75", "100", "100"}) {
    EXPECT_EQ(ask("ForceFlush", drive1, {}, "GetProperties").attributeLists().at("Korvo SSD 1").at("CurrentPercent"), percent);
  }
  EXPECT_EQ(driveAnswer(ask("BackgroundProcessing", drive1), "1").at("Status"), "Background process is not running.");
  // A new start begins again from zero, so one look brings it to 25. After the stop a further look
  // must leave it there.
  ask("ForceFlush", drive1, {{"StartForceFlush", "true"}});
  ask("ForceFlush", drive1, {}, "GetProperties");
  ask("ForceFlush", drive1, {{"StartForceFlush", "false"}});
  ask("ForceFlush", drive1, {}, "GetProperties");
  EXPECT_EQ(drive(1).value("CurrentPercent"), "25") << "a stopped flush stays where it was";
  EXPECT_EQ(ask("ForceFlush", drive2, {{"StartForceFlush", "true"}}).message,
            "The selected drive does not support this feature.");
  EXPECT_EQ(ask("ForceFlush", drive1, {}).message, "Invalid property specified.: StartForceFlush");
}

TEST_F(MethodAnswers, SmallOperationsCheckTheirValues) {
  // All cases run on the same drives, so what an accepted case stored has to survive the refused
  // ones after it. The empty device list at the end shows that Trim needs a named drive.
  const struct {
    const char* feature;
    Pairs devices;
    Pairs properties;
    const char* message;
  } cases[] = {
      {"SMBusAddress", drive0, {{"SMBusAddress", "0x6B"}, {"SMBusSelector", "2"}}, "Completed successfully."},
      {"SMBusAddress", drive0, {{"SMBusAddress", "256"}}, "Invalid SM Bus address.: the address must be 1 to 255"},
      {"SMBusAddress",
       drive0,
       {{"SMBusAddress", "16"}, {"SMBusSelector", "3"}},
       "Invalid SM Bus address.: the selector must be 0, 1 or 2"},
      {"SMBusAddress", drive2, {{"SMBusAddress", "16"}}, "The selected drive does not support this feature."},
      {"PSIDRevert",
       drive0,
       {{"PSID", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"}},
       "The selected drive cannot run this feature. Opal/Pyrite is not activated or is in an unknown state."},
      {"EnduranceAnalyzer", drive0, {}, "Completed successfully."},
      {"EnduranceAnalyzer", drive2, {}, "Completed successfully."},
      {"NVMeReset", drive2, {}, "The selected drive does not support this feature."},
      {"Trim", {}, {{"StartLBA", "0"}, {"Count", "1"}}, "No device selected."},
  };
  for (const auto& c : cases) EXPECT_EQ(ask(c.feature, c.devices, c.properties).message, c.message) << c.feature;
  // 0x6B is stored as decimal 107. The later requests with address 256 and with selector 3 were
  // refused, so address and selector are still those of the first case.
  EXPECT_EQ(drive(0).value("SMBusAddress"), "107");
  EXPECT_EQ(drive(0).value("SMBusSelector"), "2");
  // Running the analyzer resets the drive's workload values, and this text takes the place of a
  // result until a workload has run.
  EXPECT_EQ(
      drive(0).value("EnduranceAnalyzer"),
      "Media Workload Indicators have reset values. Run 60+ minute workload prior to running the endurance analyzer.");
}

TEST(MethodScenario, DriveValuesOfAScenarioReplaceTheDrivesOwn) {
  test::TempDir folder;
  const std::string path = folder.file("scenario.json");
  // The entries belong to the drives by position: the first object goes to drive 0 and the second
  // to drive 1.
  std::ofstream(path) << R"({"drives": {"values": [{"SerialNumber": "MCD100-1"}, {"MultiComponentDevice": "True"}]}})";
  Scenario scenario;
  std::string error;
  ASSERT_TRUE(Scenario::load(path, scenario, error)) << error;
  DriveModel model = DriveModel::defaults();
  // Loading only reads and checks the file; the drives change when the values are applied to a
  // model.
  scenario.applyDriveValues(model);
  EXPECT_EQ(model.drives()[0].serialNumber(), "MCD100-1");
  EXPECT_EQ(model.drives()[1].value("MultiComponentDevice"), "True");
  // An entry replaces only the values it names, so drive 1 keeps its own serial number next to the
  // new flag.
  EXPECT_EQ(model.drives()[1].serialNumber(), "SIMNV0000000002");

  // The empty objects count as entries too, so this list reaches a fourth drive. The default is
  // three drives, and the mistake is reported when the file is loaded, before any model is
  // involved.
  std::ofstream(path) << R"({"drives": {"values": [{}, {}, {}, {"SerialNumber": "X"}]}})";
  EXPECT_FALSE(Scenario::load(path, scenario, error));
  EXPECT_EQ(error, "drives.values has more entries than there are drives");
  // The same list is accepted once the scenario itself asks for four drives, so the limit follows
  // the file's count and not the default.
  std::ofstream(path) << R"({"drives": {"count": 4, "values": [{}, {}, {}, {"SerialNumber": "X"}]}})";
  EXPECT_TRUE(Scenario::load(path, scenario, error)) << error;
}

}  // namespace
}  // namespace quillon::simulator
