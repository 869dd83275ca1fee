#include "simulator/StateFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"

namespace quillon::simulator {
namespace {

TEST(StateFile, BringsBackWhatCommandsChanged) {
  test::TempDir folder;
  const std::string path = folder.file("state.json");
  DriveModel changed = DriveModel::defaults();
  Drive& drive = changed.drives()[1];
  drive.values["TempThreshold"] = "360";
  drive.namespaces.push_back({{"NamespaceId", "2"}, {"Size", "1000"}, {"Attached", "False"}});
  drive.firmwareSlots[2]["Firmware"] = "SIM10180";
  drive.activeFirmwareSlot = "3";
  std::string error;
  ASSERT_TRUE(saveState(path, changed, error)) << error;

  DriveModel restored = DriveModel::defaults();
  ASSERT_TRUE(loadState(path, restored, error)) << error;
  const Drive& back = restored.drives()[1];
  EXPECT_EQ(back.values, drive.values);
  EXPECT_EQ(back.namespaces, drive.namespaces);
  EXPECT_EQ(back.firmwareSlots, drive.firmwareSlots);
  EXPECT_EQ(back.activeFirmwareSlot, "3");
  EXPECT_EQ(restored.drives()[0].values, DriveModel::defaults().drives()[0].values);
}

TEST(StateFile, AppliesSavedDrivesBySerialNumberOnly) {
  test::TempDir folder;
  const std::string path = folder.file("state.json");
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

TEST(StateFile, TreatsAMissingOrEmptyFileAsNoStateAndRefusesAGarbledOne) {
  test::TempDir folder;
  DriveModel model = DriveModel::defaults();
  std::string error;
  EXPECT_TRUE(loadState(folder.file("absent.json"), model, error));
  std::ofstream(folder.file("empty.json")).flush();
  EXPECT_TRUE(loadState(folder.file("empty.json"), model, error));

  std::ofstream(folder.file("garbled.json")) << R"({"drives": [{"values": )";
  EXPECT_FALSE(loadState(folder.file("garbled.json"), model, error));
  EXPECT_NE(error.find("garbled.json"), std::string::npos);
  std::ofstream(folder.file("other.json")) << R"({"drive": []})";
  EXPECT_FALSE(loadState(folder.file("other.json"), model, error));
  EXPECT_EQ(model.drives()[0].values, DriveModel::defaults().drives()[0].values);
}

TEST(StateFile, ReportsAFolderThatCannotBeWritten) {
  std::string error;
  EXPECT_FALSE(saveState("/nonexistent-folder/state.json", DriveModel::defaults(), error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace quillon::simulator
