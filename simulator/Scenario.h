#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "simulator/DriveModel.h"
#include "simulator/GeneratedPayload.h"

namespace quillon::simulator {

// A status as it is written into a reply: the texts stand as given, so a scenario can inject
// hexadecimal codes, empty messages and other oddities.
struct StatusTexts {
  std::string category;
  std::string code;
  std::string message;
};

struct OutputObject {
  std::string name;
  std::string key;
  Record properties;
};

struct DataObject {
  std::string name;
  std::string key;
  std::optional<std::string> payload;  // written as given: odd lengths and non-hexadecimal text too
  std::optional<GeneratedPayload> generated;  // instead of payload
  std::optional<StatusTexts> status;
};

// How ReceiveXMLMessage misbehaves for a reply.
enum class ReceiveFault {
  none,
  zeroWithoutBuffer,  // 0 to the sizing call, with no buffer
  tooSmallTwice,      // 8 to every call
  status,             // the scenario's receiveStatus to the first call
  unparsable,         // a reply text that is no XML document
  large,              // the reply padded to at least replySize bytes
};

// What a scenario changes in the replies to one request feature name.
struct FeatureFault {
  std::optional<StatusTexts> status;
  std::optional<StatusTexts> nestedStatus;
  std::optional<std::string> healthScanStatusCode;
  std::vector<OutputObject> outputObjects;
  std::vector<DataObject> dataObjects;
  bool dropOwnOutput = false;  // the handler's own output objects left out, the scenario's kept
  ReceiveFault receive = ReceiveFault::none;
  std::int32_t receiveStatus = 0;
  std::size_t replySize = 0;
};

// The fault-injection file named by QUILLON_SIM_SCENARIO (JSON, see DEVELOPERS.md).
struct Scenario {
  std::size_t driveCount = 0;  // 0: the default drives
  std::size_t propertiesPerDrive = 0;
  // Values that replace those of the drives, the first entry's the first drive's ("drives.values").
  std::vector<Record> driveValues;
  std::optional<std::int32_t> enableLoggerStatus;
  std::map<std::string, FeatureFault> features;  // by exact request feature name, "*" for every one

  // The fault of a feature name, else that of "*", else null.
  const FeatureFault* faultFor(const std::string& feature) const;

  // Gives the model's drives the scenario's values.
  void applyDriveValues(DriveModel& model) const;

  // Reads a scenario file; false with a reason when it cannot be read or holds a bad entry.
  static bool load(const std::string& path, Scenario& scenario, std::string& error);
};

}  // namespace quillon::simulator
