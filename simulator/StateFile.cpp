#include "simulator/StateFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

namespace quillon::simulator {

namespace {

using boost::property_tree::ptree;

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Temporary file beside the target, flushed to disk, then renamed over it.
bool writeAtomically(const std::string& path, const std::string& text, std::string& error) {
  std::string temporary = path + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) {
    error = systemError("cannot create " + temporary);
    return false;
  }
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = write(descriptor, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    written += static_cast<std::size_t>(count);
  }
  const bool complete = written == text.size() && fsync(descriptor) == 0;
  if (!complete) error = systemError("cannot write " + temporary);
  if (close(descriptor) != 0 && complete) error = systemError("cannot close " + temporary);
  if (!error.empty() || rename(temporary.c_str(), path.c_str()) != 0) {
    if (error.empty()) error = systemError("cannot rename " + temporary);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool loadState(const std::string& path, DriveModel& model, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return true;
  std::ostringstream text;
  text << file.rdbuf();
  if (text.str().empty()) return true;
  try {
    std::istringstream stream(text.str());
    ptree tree;
    boost::property_tree::read_json(stream, tree);
    std::vector<Drive> drives = model.drives();
    for (const auto& entry : tree.get_child("drives")) {
      const Drive saved = DriveModel::fromTree(entry.second);
      for (Drive& drive : drives) {
        if (drive.serialNumber() != saved.serialNumber()) continue;
        const bool boot = drive.boot;
        drive = saved;
        drive.boot = boot;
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
  return writeAtomically(path, text.str(), error);
}

}  // namespace quillon::simulator
