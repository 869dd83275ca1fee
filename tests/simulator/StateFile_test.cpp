/*
 * Writes drive models to a state file in a temporary folder and loads them into other models, to
 * check what survives, what is refused and what stays untouched. A load works on a model that
 * already has its drives and lays the saved state over them, so most tests start from the
 * defaults. Both calls return false and fill in an error text on failure. Refusal tests therefore
 * check three things: the result, the reason, and that the model or the earlier file is as it was.
 */
#include "simulator/StateFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "simulator/SimulatorTestSupport.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace quillon::simulator {
namespace {

// A file that cannot be opened gives an empty string, since the iterator of a failed stream equals
// the end. Callers check the save or the mode first, so that two empty texts don't pass as equal.
std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(StateFile, BringsBackWhatCommandsChanged) {
  test::TempDir folder;
  const std::string path = folder.file("state.json");
  DriveModel changed = DriveModel::defaults();
  // One change of each kind follows: a value, a longer list, an edited slot, a single field. The
  // reference stays valid for the comparisons below because the list of drives itself is not
  // resized.
  Drive& drive = changed.drives()[1];
  drive.values["TempThreshold"] = "360";
  drive.namespaces.push_back({{"NamespaceId", "2"}, {"Size", "1000"}, {"Attached", "False"}});
  drive.firmwareSlots[2]["Firmware"] = "SIM10180";
  drive.activeFirmwareSlot = "3";
  drive.partitions.push_back({{"ID", "2"}, {"Path", "/dev/nvme1n1p2"}, {"FileSystemType", "VMFS-6"}});
  std::string error;
  ASSERT_TRUE(saveState(path, changed, error)) << error;

  // Starts from the defaults, so each difference found below must have come out of the file.
  DriveModel restored = DriveModel::defaults();
  ASSERT_TRUE(loadState(path, restored, error)) << error;
  const Drive& back = restored.drives()[1];
  EXPECT_EQ(back.values, drive.values);
  EXPECT_EQ(back.namespaces, drive.namespaces);
  EXPECT_EQ(back.firmwareSlots, drive.firmwareSlots);
  EXPECT_EQ(back.partitions, drive.partitions);
  EXPECT_EQ(back.activeFirmwareSlot, "3");
  EXPECT_EQ(restored.drives()[0].values, DriveModel::defaults().drives()[0].values);
}

TEST(StateFile, AppliesSavedDrivesBySerialNumberOnly) {
  test::TempDir folder;
  const std::string path = folder.file("state.json");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // load. The second entry has an unknown serial number but "Index" 0: matching by index would
  // wrongly overwrite drive 0.
  std::ofstream(path) << R"({"drives": [
      {"boot": "true", "values": {"SerialNumber": "SIMSA0000000003", "Index": "2", "Temperature": "55"}},
      {"values": {"SerialNumber": "UNKNOWN", "Index": "0"}}]})";
  DriveModel model = DriveModel::defaults();
  std::string error;
  ASSERT_TRUE(loadState(path, model, error)) << error;
  EXPECT_EQ(model.drives()[2].value("Temperature"), "55");
  EXPECT_FALSE(model.drives()[2].boot) << "which drive boots is the model's";
  EXPECT_EQ(model.drives()[0].serialNumber(), "SIMNV0000000001");
}

// A scenario may give drives one serial number; each keeps its own state all the same.
TEST(StateFile, GivesDrivesOfOneSerialNumberEachItsOwnState) {
  test::TempDir folder;
  const std::string path = folder.file("state.json");
  DriveModel same = DriveModel::defaults();
  for (Drive& drive : same.drives()) drive.values["SerialNumber"] = "SAME";
  DriveModel changed = same;
  // Each drive ends up different: the first has a new value, the second an empty namespace list,
  // the others nothing new. The empty list must come back as empty and not be taken for "nothing
  // saved".
  changed.drives()[0].values["TempThreshold"] = "343";
  changed.drives()[1].namespaces.clear();
  std::string error;
  ASSERT_TRUE(saveState(path, changed, error)) << error;

  // If the serial number alone decided, drives sharing "SAME" would be given the same saved entry.
  ASSERT_TRUE(loadState(path, same, error)) << error;
  for (std::size_t index = 0; index < same.drives().size(); ++index) {
    EXPECT_EQ(same.drives()[index].values, changed.drives()[index].values) << "drive " << index;
    EXPECT_EQ(same.drives()[index].namespaces, changed.drives()[index].namespaces) << "drive " << index;
  }
}

// The reader takes only UTF-8, and the writer would copy other bytes as they stand.
TEST(StateFile, WritesNoStateThatWouldNotReadBack) {
  test::TempDir folder;
  const std::string path = folder.file("state.json");
  std::string error;
  // A good file has to exist first, or the failing save below would have nothing to spoil.
  ASSERT_TRUE(saveState(path, DriveModel::defaults(), error)) << error;
  const std::string saved = fileText(path);
  DriveModel changed = DriveModel::defaults();
  // The byte 0xFF never occurs in UTF-8.
  changed.drives()[0].values["ModelNumber"] = "Sim \xFF";
  EXPECT_FALSE(saveState(path, changed, error));
  EXPECT_NE(error.find("would not read back"), std::string::npos) << error;
  EXPECT_EQ(fileText(path), saved);
}

TEST(StateFile, TreatsAMissingOrEmptyFileAsNoStateAndRefusesAGarbledOne) {
  test::TempDir folder;
  DriveModel model = DriveModel::defaults();
  std::string error;
  // As on a first run: no file means the model keeps its defaults and the load succeeds.
  EXPECT_TRUE(loadState(folder.file("absent.json"), model, error));
  std::ofstream(folder.file("empty.json")).flush();
  EXPECT_TRUE(loadState(folder.file("empty.json"), model, error));

  // Cut off in the middle of a value. The next file is complete JSON but lacks the "drives" list,
  // and is refused as well.
  std::ofstream(folder.file("garbled.json")) << R"({"drives": [{"values": )";
  EXPECT_FALSE(loadState(folder.file("garbled.json"), model, error));
  EXPECT_NE(error.find("garbled.json"), std::string::npos);
  std::ofstream(folder.file("other.json")) << R"({"drive": []})";
  EXPECT_FALSE(loadState(folder.file("other.json"), model, error));
  // A reader that recurses once per bracket without a limit would run out of stack here, so the
  // depth limit has to stop it first.
  std::ofstream(folder.file("deep.json")) << R"({"drives": )" << std::string(100000, '[');
  EXPECT_FALSE(loadState(folder.file("deep.json"), model, error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
  // No reply could carry the value.
  std::ofstream(folder.file("zero.json")) << R"({"drives": [{"values": {"SerialNumber": "SIMNV0000000001",
                                                                        "ModelNumber": "A\u0000B"}}]})";
  // The raw string keeps the escape as written, so the zero byte appears only once the reader
  // decodes it.
  EXPECT_FALSE(loadState(folder.file("zero.json"), model, error));
  EXPECT_NE(error.find("zero byte"), std::string::npos) << error;
  // The last file names drive 0 by its real serial number, so this shows that a refused load
  // applies nothing.
  EXPECT_EQ(model.drives()[0].values, DriveModel::defaults().drives()[0].values);
}

// What stands at the state file's path instead of a regular file.
struct OddPath {
  const char* name;
  const char* reason;  // part of the refusal
  bool replaceable;    // a later save may put a state file there
  // A plain function pointer, so the cases can use only lambdas without captures. An ASSERT that
  // fails inside one leaves just that lambda, not the test that called it.
  void (*make)(const test::TempDir& folder, const std::string& path);
};

// Names the case in test listings.
void PrintTo(const OddPath& sample, std::ostream* out) { *out << sample.name; }

class StateFileAt : public testing::TestWithParam<OddPath> {};

TEST_P(StateFileAt, IsRefusedAtOnceAndNeverWrittenThrough) {
  test::TempDir folder;
  const std::string path = folder.file("state.json");
  const std::string elsewhere = folder.file("elsewhere.json");
  DriveModel changed = DriveModel::defaults();
  changed.drives()[0].values["TempThreshold"] = "350";
  std::string error;
  // Written before the odd path is made, because one case links to it. It holds 350, so a load
  // that followed the link would succeed and change the model.
  ASSERT_TRUE(saveState(elsewhere, changed, error)) << error;
  const std::string saved = fileText(elsewhere);
  GetParam().make(folder, path);

  DriveModel model = DriveModel::defaults();
  // Starts as true so that a load that never ran fails the check below.
  bool loaded = true;
  // Opening a fifo for reading normally waits for a writer, so a careless load would hang here
  // instead of failing.
  EXPECT_TRUE(test::returnsAtOnce(path, O_WRONLY, [&] { loaded = loadState(path, model, error); }));
  EXPECT_FALSE(loaded);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  EXPECT_EQ(model.drives()[0].values, DriveModel::defaults().drives()[0].values);

  // The model saved here holds the defaults, so writing through the link would replace the 350 in
  // the other file and show up in the next check.
  EXPECT_EQ(saveState(path, model, error), GetParam().replaceable);
  EXPECT_EQ(fileText(elsewhere), saved) << "a link is not written through";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StateFileAt,
    testing::Values(
        OddPath{"LinkToAStateFile", "symbolic link", false,
                [](const test::TempDir& folder, const std::string& path) {
                  ASSERT_EQ(symlink(folder.file("elsewhere.json").c_str(), path.c_str()), 0);
                }},
        OddPath{"DanglingLink", "symbolic link", false,
                [](const test::TempDir& folder, const std::string& path) {
                  // Following this link would look like a missing file, which counts as no state,
                  // so the load has to notice the link itself.
                  ASSERT_EQ(symlink(folder.file("absent.json").c_str(), path.c_str()), 0);
                }},
        OddPath{"Fifo", "not a regular file", false,
                [](const test::TempDir&, const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        OddPath{"Folder", "not a regular file", false,
                [](const test::TempDir&, const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }},
        OddPath{"HugeFile", "larger than", true,
                [](const test::TempDir&, const std::string& path) {
                  std::ofstream(path).flush();
                  // 64 << 20 is 67108864 bytes, or 64 MiB; the file is one byte longer.
                  ASSERT_EQ(truncate(path.c_str(), (off_t(64) << 20) + 1), 0);  // sparse: costs no disk
                }}),
    [](const testing::TestParamInfo<OddPath>& info) { return std::string(info.param.name); });

TEST(StateFile, UnreadableFileIsRefusedSoNoSetReplacesIt) {
  test::TempDir folder;
  const std::string path = folder.file("state.json");
  std::string error;
  ASSERT_TRUE(saveState(path, DriveModel::defaults(), error)) << error;
  const std::string saved = fileText(path);
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  // The child may run as another user and must be able to enter the folder, so that the refusal
  // comes from the file's own mode.
  ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
  // Runs in a child because giving up root cannot be undone for the test process. The exit code
  // tells the outcomes apart: 0 refused as expected, 1 loaded after all, 2 another reason, 100 the
  // user could not be changed.
  const int code = test::runInChild([path] {
    // Root reads every file: drop to an ordinary user to make this one unreadable.
    if (geteuid() == 0 && setuid(65534) != 0) return 100;
    DriveModel model = DriveModel::defaults();
    std::string reason;
    if (loadState(path, model, reason)) return 1;
    return reason.find("Permission denied") == std::string::npos ? 2 : 0;
  });
  EXPECT_EQ(code, 0);
  // Without its read permission back, an ordinary user running the test could not compare the
  // text.
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(fileText(path), saved);
}

TEST(StateFile, ReportsAFolderThatCannotBeWritten) {
  std::string error;
  // The folder is missing, so the save has nowhere to put a file and must say so in the error
  // text.
  EXPECT_FALSE(saveState("/nonexistent-folder/state.json", DriveModel::defaults(), error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace quillon::simulator
