/*
 * Loads a scenario from a JSON file and tells which fault belongs to a feature. The file is read
 * whole under a size limit, parsed into a tree and carried over into a fresh Scenario; a value of
 * the wrong form or range throws, and load turns that into its error text. The caller's scenario
 * is assigned only at the very end, so a failed load leaves it as it was. Drive values are merely
 * stored by the load and reach a model through applyDriveValues.
 */
#include "simulator/Scenario.h"

#include <sstream>
#include <stdexcept>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "simulator/JsonText.h"
#include "simulator/RegularFile.h"

namespace quillon::simulator {

namespace {

using boost::property_tree::ptree;

// Far above the benchmark scale; guards against a typo that would exhaust memory.
constexpr std::size_t maximumDrives = 4096;
constexpr std::size_t maximumProperties = 10000;
constexpr std::size_t maximumValues = 1000000;  // of all drives together
// 256 MiB; a padded reply is built in memory as one text, so its size needs a bound.
constexpr std::size_t maximumReplySize = std::size_t(256) << 20;
constexpr std::size_t maximumFileSize = std::size_t(64) << 20;

// The spellings the "receive" entry accepts; a new ReceiveFault can be chosen in a scenario only
// once it is listed here.
const std::map<std::string, ReceiveFault> receiveFaults = {
    {"none", ReceiveFault::none},
    {"zeroWithoutBuffer", ReceiveFault::zeroWithoutBuffer},
    {"tooSmallTwice", ReceiveFault::tooSmallTwice},
    {"status", ReceiveFault::status},
    {"unparsable", ReceiveFault::unparsable},
    {"large", ReceiveFault::large},
};

// A number of the entry, or the fallback when the entry is absent; a text that is no number of
// the type throws (the tree's own getters would silently return the fallback).
template <class Number>
Number number(const ptree& entry, const char* key, Number fallback) {
  // Fetched as text first, which keeps an absent entry apart from a malformed one.
  const auto text = entry.get_optional<std::string>(key);
  if (!text) return fallback;
  std::istringstream stream(*text);
  Number value{};
  // The whole text must be used up: for "12x" the stream stops before the x without reaching its
  // end, so this throws instead of returning 12.
  if (!(stream >> value) || !stream.eof()) throw std::runtime_error(std::string(key) + " is no number: " + *text);
  return value;
}

// true or false; absent is false, any other text throws.
bool flag(const ptree& entry, const char* key) {
  const std::string text = entry.get(key, "false");
  if (text != "true" && text != "false") {
    throw std::runtime_error(std::string(key) + " is neither true nor false: " + text);
  }
  return text == "true";
}

// An absent entry gives nothing, and the reply's status then stays as it is. An entry that is
// there but lacks some texts gives empty ones for those, and they do replace the handler's.
std::optional<StatusTexts> statusTexts(const ptree& entry, const char* key) {
  const auto node = entry.get_child_optional(key);
  if (!node) return std::nullopt;
  return StatusTexts{node->get("category", ""), node->get("code", ""), node->get("message", "")};
}

FeatureFault featureFault(const ptree& entry) {
  FeatureFault fault;
  fault.status = statusTexts(entry, "status");
  fault.nestedStatus = statusTexts(entry, "nestedStatus");
  // Kept as text and copied into the reply unchanged, so a scenario can also give a code that is
  // no number.
  if (const auto code = entry.get_optional<std::string>("healthScanStatusCode")) fault.healthScanStatusCode = *code;
  if (const auto list = entry.get_child_optional("outputObjects")) {
    for (const auto& item : *list) {
      const ptree& object = item.second;
      const auto properties = object.get_child_optional("properties");
      fault.outputObjects.push_back(
          {object.get("name", ""), object.get("key", ""), properties ? toRecord(*properties) : Record()});
    }
  }
  if (const auto list = entry.get_child_optional("dataObjects")) {
    for (const auto& item : *list) {
      const ptree& object = item.second;
      DataObject data{object.get("name", ""), object.get("key", ""), std::nullopt, statusTexts(object, "status")};
      // Without this entry the object gets no payload property at all, while an empty text gives
      // it one with an empty value.
      if (const auto payload = object.get_optional<std::string>("payload")) data.payload = *payload;
      fault.dataObjects.push_back(std::move(data));
    }
  }
  fault.dropOwnOutput = flag(entry, "dropOwnOutput");
  const std::string receive = entry.get("receive", "none");
  const auto found = receiveFaults.find(receive);
  // An unknown name throws rather than counting as "none", so a misspelt fault does not silently
  // leave the reply intact.
  if (found == receiveFaults.end()) throw std::runtime_error("unknown receive fault " + receive);
  fault.receive = found->second;
  fault.receiveStatus = number<std::int32_t>(entry, "receiveStatus", 0);
  fault.replySize = number<std::size_t>(entry, "replySize", 0);
  if (fault.replySize > maximumReplySize) {
    throw std::runtime_error("replySize above " + std::to_string(maximumReplySize));
  }
  return fault;
}

}  // namespace

const FeatureFault* Scenario::faultFor(const std::string& feature) const {
  auto found = features.find(feature);
  // "*" serves the features without an entry of their own. The two are not merged: a feature with
  // its own entry gets nothing from "*".
  if (found == features.end()) found = features.find("*");
  return found == features.end() ? nullptr : &found->second;
}

void Scenario::applyDriveValues(DriveModel& model) const {
  // Entries go to drives by position, the first to the first drive, and the loop ends with the
  // shorter list. Named values are replaced or added; the drive's other values stay.
  for (std::size_t index = 0; index < driveValues.size() && index < model.drives().size(); ++index) {
    for (const auto& [name, value] : driveValues[index]) model.drives()[index].values[name] = value;
  }
}

bool Scenario::load(const std::string& path, Scenario& scenario, std::string& error) {
  std::string text;
  std::string reason;
  // Links are followed here, so the scenario path may be a symbolic link to a regular file.
  switch (readRegularFile(path, maximumFileSize, true, text, reason)) {
    case FileRead::absent:
      error = path + ": no such file";
      return false;
    case FileRead::refused:
      error = path + ": " + reason;
      return false;
    case FileRead::read:
      break;
  }
  try {
    ptree tree;
    try {
      parseJson(text, tree);
    } catch (const std::runtime_error& failure) {
      // Only parse failures get the path put in front; the value errors thrown below pass on their
      // own texts.
      throw std::runtime_error(path + ": " + failure.what());
    }
    Scenario loaded;
    loaded.driveCount = number<std::size_t>(tree, "drives.count", 0);
    loaded.propertiesPerDrive = number<std::size_t>(tree, "drives.properties", 0);
    // Both factors are checked before their product, which can then be at most 4096 * 10000 and
    // cannot overflow. The product is the tighter limit: 200 drives with 5000 properties are just
    // accepted, 201 are not.
    if (loaded.driveCount > maximumDrives || loaded.propertiesPerDrive > maximumProperties ||
        loaded.driveCount * loaded.propertiesPerDrive > maximumValues) {
      throw std::runtime_error("drives.count or drives.properties too large");
    }
    if (const auto values = tree.get_child_optional("drives.values")) {
      for (const auto& item : *values) loaded.driveValues.push_back(toRecord(item.second));
      // A count of 0, also when absent, stands for the default drives, so the entries are measured
      // against how many of those there are.
      const std::size_t drives = loaded.driveCount > 0 ? loaded.driveCount : DriveModel::defaults().drives().size();
      // Refused because applyDriveValues would otherwise skip the surplus entries without a word.
      if (loaded.driveValues.size() > drives) {
        throw std::runtime_error("drives.values has more entries than there are drives");
      }
    }
    // Set only when the entry is there, so an absent one leaves the member at its initial state
    // and the fallback of 0 is not used.
    if (tree.get_optional<std::string>("enableLogger")) {
      loaded.enableLoggerStatus = number<std::int32_t>(tree, "enableLogger", 0);
    }
    if (const auto features = tree.get_child_optional("features")) {
      // If a feature is listed twice, the later entry replaces the earlier one whole.
      for (const auto& [name, entry] : *features) loaded.features[name] = featureFault(entry);
    }
    scenario = std::move(loaded);
    return true;
  } catch (const std::exception& failure) {
    error = failure.what();
    return false;
  }
}

}  // namespace quillon::simulator
