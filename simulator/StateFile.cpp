#include "simulator/StateFile.h"

#include <sstream>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "simulator/JsonText.h"
#include "simulator/RegularFile.h"
#include "vesk/core/File.h"
#include "vesk/core/KitStatus.h"

namespace quillon::simulator {

namespace {
using boost::property_tree::ptree;

// Far above the state of the benchmark scale.
constexpr std::size_t maximumStateSize = std::size_t(64) << 20;
}  // namespace

bool loadState(const std::string& path, DriveModel& model, std::string& error) {
  std::string text;
  std::string reason;
  // The file is replaced, never written through, so a link there is refused rather than read.
  if (readRegularFile(path, maximumStateSize, false, text, reason) == FileRead::refused) {
    error = "unreadable state file " + path + ": " + reason;
    return false;
  }
  if (text.empty()) return true;
  try {
    ptree tree;
    parseJson(text, tree);
    std::vector<Drive> drives = model.drives();
    // Drives may share a serial number (a scenario gives them one), and the file lists them in
    // the model's order: each saved drive goes to the first drive of its serial number that no
    // earlier one took.
    std::vector<bool> taken(drives.size(), false);
    for (const auto& entry : tree.get_child("drives")) {
      const Drive saved = DriveModel::fromTree(entry.second);
      for (std::size_t index = 0; index < drives.size(); ++index) {
        if (taken[index] || drives[index].serialNumber() != saved.serialNumber()) continue;
        const bool boot = drives[index].boot;
        drives[index] = saved;
        drives[index].boot = boot;
        taken[index] = true;
        break;
      }
    }
    model.drives() = std::move(drives);
    return true;
  } catch (const std::exception& failure) {
    error = "unreadable state file " + path + ": " + failure.what();
    return false;
  }
}

bool saveState(const std::string& path, const DriveModel& model, std::string& error) {
  ptree drives;
  for (const Drive& drive : model.drives()) drives.push_back({"", DriveModel::toTree(drive)});
  ptree tree;
  tree.add_child("drives", drives);
  std::ostringstream text;
  boost::property_tree::write_json(text, tree);
  // The writer copies a text's bytes as they stand, and the reader takes only UTF-8: a state that
  // would not read back is never written, or every later start would refuse the file.
  try {
    ptree readBack;
    parseJson(text.str(), readBack);
  } catch (const std::runtime_error& failure) {
    error = "cannot write the state file " + path + ": it would not read back (" + failure.what() + ")";
    return false;
  }
  if (vesk::core::File::writeSafely(path, text.str()) == vesk::core::KitStatus::completedSuccessfully()) {
    return true;
  }
  error = "cannot write the state file " + path;
  return false;
}

}  // namespace quillon::simulator
