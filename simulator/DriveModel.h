#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <boost/property_tree/ptree_fwd.hpp>

#include "vesk/core/Attribute.h"

namespace quillon::simulator {

// One property a drive can report: its dictionary name, display name and value type, the request
// features that report it, whether the short drive listing shows it and whether it can be set.
struct PropertyDefinition {
  std::string name;
  std::string displayName;
  std::string type;
  std::vector<std::string> features;
  bool brief = false;
  bool settable = false;

  bool belongsTo(const std::string& feature) const;
  // The definition as a kit attribute without a value.
  vesk::core::Attribute attribute() const { return vesk::core::Attribute(name, displayName, type); }
};

using Record = std::map<std::string, std::string>;

// The entries of a document node as name to text.
Record toRecord(const boost::property_tree::ptree& node);

// The record's entry of that name, "" when it has none.
std::string recordValue(const Record& record, const std::string& name);

// A simulated drive: its property values by exact name, NVMe namespaces, firmware slots and the
// operating system's partitions on it as records of dictionary names, and the active slot.
struct Drive {
  bool boot = false;
  Record values;
  std::vector<Record> namespaces;
  std::vector<Record> firmwareSlots;
  std::vector<Record> partitions;
  std::string activeFirmwareSlot;

  std::string value(const std::string& name) const;
  std::string serialNumber() const { return value("SerialNumber"); }
  bool isNVMe() const { return value("ProductProtocol") == "NVMe"; }
};

class DriveModel {
 public:
  // Two NVMe drives and one SATA drive: DefaultDrives.json with the properties and values that
  // each family of request features adds in drives/<family>.json.
  static DriveModel defaults();
  // The default catalogue with `count` drives that each list `properties` properties (the first
  // default drive's, then simulated ones) and hold the first drive's values of the other features.
  static DriveModel generated(std::size_t count, std::size_t properties);

  const std::vector<Drive>& drives() const { return drives_; }
  std::vector<Drive>& drives() { return drives_; }
  const std::vector<PropertyDefinition>& catalogue() const { return catalogue_; }

  bool knowsFeature(const std::string& feature) const;
  bool isDumpFeature(const std::string& feature) const;
  // The definition of `name` (case ignored) that `feature` reports, or null.
  const PropertyDefinition* definition(const std::string& feature, const std::string& name) const;

  // Finds a drive by an identifier kind ("Index", "BootDrive", "Path", "SerialNumber") and its
  // text; values compare ignoring case. Null when no drive matches.
  Drive* find(const std::string& kind, const std::string& text);

  // Drive state in the document form shared by the defaults and the state file.
  static boost::property_tree::ptree toTree(const Drive& drive);
  static Drive fromTree(const boost::property_tree::ptree& tree);

 private:
  static DriveModel parse(const std::string& json);
  // Adds a family's properties and drive values ({"properties": [...], "drives": [{"SerialNumber":
  // ..., "values": {...}, "namespaces": [...], "firmwareSlots": [...], "partitions": [...]}]}).
  void overlay(const std::string& json);
  void addProperties(const boost::property_tree::ptree& list);

  std::vector<std::string> features_;
  std::vector<std::string> dumpFeatures_;
  std::vector<PropertyDefinition> catalogue_;
  std::vector<Drive> drives_;
};

}  // namespace quillon::simulator
