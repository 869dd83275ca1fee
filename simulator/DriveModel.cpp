/*
 * Builds the simulated drives and the property catalogue from JSON and converts drives to and from
 * tree form. A full document goes through parse, then each overlay is merged into the drives it
 * names by serial number, so the base must be read first. The merged result is kept once per
 * process, and generated models start from a copy of it. Property values stay text throughout;
 * only an index comparison reads them as numbers. Lookups return pointers into the model's own
 * vectors, which adding or clearing entries can invalidate.
 */
#include "simulator/DriveModel.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "vesk/core/Strings.h"

namespace quillon::simulator {

extern const char* const defaultDrivesJson;
extern const char* const driveOverlaysJson[];  // ends with null

namespace {

using boost::property_tree::ptree;

bool sameText(const std::string& a, const std::string& b) { return vesk::core::equals(a, b, true); }

std::vector<std::string> texts(const ptree& list) {
  std::vector<std::string> out;
  for (const auto& entry : list) out.push_back(entry.second.data());
  return out;
}

ptree recordTree(const Record& values) {
  ptree tree;
  // A ptree path normally splits at dots; with '\0' as separator a key such as "a.b" stays one
  // entry, which toRecord can read back.
  for (const auto& [key, value] : values) tree.put_child(ptree::path_type(key, '\0'), ptree(value));
  return tree;
}

std::vector<Record> records(const ptree& list) {
  std::vector<Record> out;
  for (const auto& entry : list) out.push_back(toRecord(entry.second));
  return out;
}

ptree recordList(const std::vector<Record>& items) {
  ptree list;
  // Children with empty keys are how property_tree represents a JSON array.
  for (const auto& item : items) list.push_back({"", recordTree(item)});
  return list;
}

// Leading zeros count for nothing ("007" is drive 7); -1 for a text that is no index.
long indexNumber(const std::string& text) {
  const auto digits = text.find_first_not_of('0');
  // Both "000" and an empty text have no nonzero digit and become "0" here; the empty one is
  // refused by the next check.
  const std::string significant = digits == std::string::npos ? "0" : text.substr(digits);
  // Nine digits at most, 999999999, fit even a 32-bit long, so stol cannot throw. Zeros in front
  // are not counted towards the nine.
  if (text.empty() || significant.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return -1;
  }
  return std::stol(significant);
}

ptree readTree(const std::string& json) {
  std::istringstream stream(json);
  ptree tree;
  boost::property_tree::read_json(stream, tree);
  return tree;
}

}  // namespace

Record toRecord(const ptree& node) {
  Record out;
  // A repeated key keeps its last value, and a nested node gives only its own text, not its
  // children.
  for (const auto& [key, value] : node) out[key] = value.data();
  return out;
}

std::string recordValue(const Record& record, const std::string& name) {
  const auto found = record.find(name);
  return found == record.end() ? std::string() : found->second;
}

bool PropertyDefinition::belongsTo(const std::string& feature) const {
  return std::find(features.begin(), features.end(), feature) != features.end();
}

std::string Drive::value(const std::string& name) const {
  const auto found = values.find(name);
  return found == values.end() ? std::string() : found->second;
}

void DriveModel::addProperties(const ptree& list) {
  for (const auto& entry : list) {
    const ptree& item = entry.second;
    // A missing name, display name, type or feature list throws; the two flags may be left out and
    // then read as false.
    catalogue_.push_back({item.get<std::string>("name"), item.get<std::string>("displayName"),
                          item.get<std::string>("type"), texts(item.get_child("features")),
                          item.get("brief", "") == "true", item.get("settable", "") == "true"});
  }
}

DriveModel DriveModel::parse(const std::string& json) {
  const ptree tree = readTree(json);
  DriveModel model;
  model.features_ = texts(tree.get_child("features"));
  model.dumpFeatures_ = texts(tree.get_child("dumpFeatures"));
  model.addProperties(tree.get_child("properties"));
  for (const auto& entry : tree.get_child("drives")) model.drives_.push_back(fromTree(entry.second));
  return model;
}

void DriveModel::overlay(const std::string& json) {
  const ptree tree = readTree(json);
  // New definitions go after the existing ones, and definition() returns the first match, so an
  // overlay cannot replace an earlier entry for the same feature and name.
  if (const auto properties = tree.get_child_optional("properties")) addProperties(*properties);
  if (const auto drives = tree.get_child_optional("drives")) {
    for (const auto& entry : *drives) {
      const std::string serial = entry.second.get("SerialNumber", "");
      // The pointer stays valid through this pass because an overlay changes drives but never adds
      // one.
      Drive* drive = find("SerialNumber", serial);
      if (drive == nullptr) throw std::runtime_error("no default drive has the serial number " + serial);
      if (const auto values = entry.second.get_child_optional("values")) {
        // Values merge name by name and keep those not mentioned, whereas each list below replaces
        // the drive's whole list.
        for (const auto& [name, value] : toRecord(*values)) drive->values[name] = value;
      }
      if (const auto list = entry.second.get_child_optional("namespaces")) drive->namespaces = records(*list);
      if (const auto list = entry.second.get_child_optional("firmwareSlots")) drive->firmwareSlots = records(*list);
      if (const auto list = entry.second.get_child_optional("partitions")) drive->partitions = records(*list);
    }
  }
}

DriveModel DriveModel::defaults() {
  // The documents are built in, so they are read once however often a process starts the model.
  static const DriveModel read = [] {
    DriveModel model = parse(defaultDrivesJson);
    // Order matters: where two overlays set the same value, the later one wins.
    for (const char* const* overlay = driveOverlaysJson; *overlay != nullptr; ++overlay) model.overlay(*overlay);
    return model;
  }();
  // Returned as a copy, so a caller can change its drives without altering the shared model.
  return read;
}

DriveModel DriveModel::generated(std::size_t count, std::size_t properties) {
  DriveModel model = defaults();
  // Has to be a copy, since drives_ is cleared before the new drives are made from it.
  const Drive pattern = model.drives_.front();
  // The drive listing's own properties count, whatever the other features add to a drive.
  const auto listed = [&](const auto& entry) { return model.definition("KorvoSSD", entry.first) != nullptr; };
  const auto known = static_cast<std::size_t>(std::count_if(pattern.values.begin(), pattern.values.end(), listed));
  // With 40 listed properties and 42 asked for, extras 1 and 2 are added. Asking for 40 or fewer
  // adds none and removes none.
  for (std::size_t extra = 1; known + extra <= properties; ++extra) {
    const std::string name = "SimulatedProperty" + std::to_string(extra);
    model.catalogue_.push_back({name, "Simulated Property " + std::to_string(extra), "string", {"KorvoSSD"}, false, false});
  }
  model.drives_.clear();
  for (std::size_t index = 0; index < count; ++index) {
    Drive drive = pattern;
    drive.boot = index == 0;
    drive.values["Index"] = std::to_string(index);
    drive.values["SerialNumber"] = "SIMSC" + std::to_string(1000000000 + index);
    drive.values["DevicePath"] = "/dev/nvme" + std::to_string(index);
    // Same bound as the catalogue loop above, so each simulated definition has a value on every
    // drive.
    for (std::size_t extra = 1; known + extra <= properties; ++extra) {
      drive.values["SimulatedProperty" + std::to_string(extra)] = "Value " + std::to_string(extra);
    }
    model.drives_.push_back(std::move(drive));
  }
  return model;
}

bool DriveModel::knowsFeature(const std::string& feature) const {
  return std::find(features_.begin(), features_.end(), feature) != features_.end();
}

bool DriveModel::isDumpFeature(const std::string& feature) const {
  return std::find(dumpFeatures_.begin(), dumpFeatures_.end(), feature) != dumpFeatures_.end();
}

const PropertyDefinition* DriveModel::definition(const std::string& feature, const std::string& name) const {
  for (const auto& definition : catalogue_) {
    if (definition.belongsTo(feature) && sameText(definition.name, name)) return &definition;
  }
  return nullptr;
}

Drive* DriveModel::find(const std::string& kind, const std::string& text) {
  for (Drive& drive : drives_) {
    // The check for >= 0 keeps an unreadable text from matching a drive whose own index is
    // unreadable, as both would give -1. For "BootDrive" the text is ignored, and an unknown kind
    // matches nothing.
    const bool match = (kind == "Index" && indexNumber(text) >= 0 && indexNumber(text) == indexNumber(drive.value("Index"))) ||
                       (kind == "BootDrive" && drive.boot) ||
                       (kind == "Path" && sameText(text, drive.value("DevicePath"))) ||
                       (kind == "SerialNumber" && sameText(text, drive.serialNumber()));
    if (match) return &drive;
  }
  return nullptr;
}

// Writes the keys that fromTree reads, so the two must change together.
ptree DriveModel::toTree(const Drive& drive) {
  ptree tree;
  tree.put("boot", drive.boot ? "true" : "false");
  tree.add_child("values", recordTree(drive.values));
  tree.add_child("namespaces", recordList(drive.namespaces));
  tree.add_child("firmwareSlots", recordList(drive.firmwareSlots));
  tree.add_child("partitions", recordList(drive.partitions));
  tree.put("activeFirmwareSlot", drive.activeFirmwareSlot);
  return tree;
}

Drive DriveModel::fromTree(const ptree& tree) {
  Drive drive;
  // Only the exact text "true" sets the flag. Everything here is optional: an absent entry leaves
  // its field empty or false instead of throwing, unlike the required parts of parse.
  drive.boot = tree.get("boot", "") == "true";
  if (const auto values = tree.get_child_optional("values")) drive.values = toRecord(*values);
  if (const auto list = tree.get_child_optional("namespaces")) drive.namespaces = records(*list);
  if (const auto list = tree.get_child_optional("firmwareSlots")) drive.firmwareSlots = records(*list);
  if (const auto list = tree.get_child_optional("partitions")) drive.partitions = records(*list);
  drive.activeFirmwareSlot = tree.get("activeFirmwareSlot", "");
  return drive;
}

}  // namespace quillon::simulator
