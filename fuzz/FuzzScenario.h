#pragma once

// Stand-in scenarios drawn from fuzz input: the faults a scenario file can give the replies of
// some request feature names, and odd values of the drives, set directly instead of read from JSON.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "simulator/DriveModel.h"
#include "simulator/Scenario.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"

namespace quillon::fuzz {

// The request feature names the tool sends, then "*", which matches every one.
inline const std::vector<std::string>& requestFeatureNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> found;
    for (const auto& constant : vesk::interfaces::veski::textConstants) {
      if (std::string(constant.group) == "requestFeatures") found.push_back(constant.text);
    }
    found.push_back("*");
    return found;
  }();
  return names;
}

// The names of the properties the default drives report.
inline const std::vector<std::string>& drivePropertyNames() {
  static const std::vector<std::string> names = [] {
    const simulator::DriveModel model = simulator::DriveModel::defaults();
    std::vector<std::string> found;
    for (const auto& definition : model.catalogue()) found.push_back(definition.name);
    return found;
  }();
  return names;
}

template <class Texts>
std::string pick(FuzzedDataProvider& input, const Texts& texts) {
  return texts[input.ConsumeIntegralInRange<std::size_t>(0, texts.size() - 1)];
}

// A text of a scenario: anything but a zero byte, which no XML document can carry, so a scenario
// file could not hold it either.
inline std::string takeText(FuzzedDataProvider& input, std::size_t maxLength) {
  std::string text = input.ConsumeRandomLengthString(maxLength);
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  return text;
}

// A text from the list or, as often, any text.
inline std::string pickOrText(FuzzedDataProvider& input, const std::vector<std::string>& texts,
                              std::size_t maxLength = 24) {
  return input.ConsumeBool() ? pick(input, texts) : takeText(input, maxLength);
}

inline simulator::StatusTexts takeStatus(FuzzedDataProvider& input) {
  static const std::vector<std::string> categories = {"status", "Status", ""};
  static const std::vector<std::string> codes = {"0", "1", "3", "5", "8", "201", "-1", "0x80000005", "4294967296", ""};
  simulator::StatusTexts status;
  status.category = pickOrText(input, categories);
  status.code = pickOrText(input, codes);
  status.message = takeText(input, 40);
  return status;
}

inline simulator::Record takeRecord(FuzzedDataProvider& input, const std::vector<std::string>& names) {
  simulator::Record record;
  for (int count = input.ConsumeIntegralInRange(0, 4); count > 0; --count) {
    record[pickOrText(input, names)] = takeText(input, 40);
  }
  return record;
}

inline simulator::FeatureFault takeFeatureFault(FuzzedDataProvider& input) {
  static const std::vector<std::string> dataNames = {"nlog_SN1.bin", "../escape.bin", "/escape.bin", "a/b.bin", ""};
  simulator::FeatureFault fault;
  if (input.ConsumeBool()) fault.status = takeStatus(input);
  if (input.ConsumeBool()) fault.nestedStatus = takeStatus(input);
  if (input.ConsumeBool()) fault.healthScanStatusCode = takeText(input, 12);
  for (int count = input.ConsumeIntegralInRange(0, 2); count > 0; --count) {
    fault.outputObjects.push_back({takeText(input, 24), takeText(input, 24),
                                   takeRecord(input, drivePropertyNames())});
  }
  for (int count = input.ConsumeIntegralInRange(0, 2); count > 0; --count) {
    simulator::DataObject data;
    data.name = pickOrText(input, dataNames);
    data.key = takeText(input, 24);
    if (input.ConsumeBool()) data.payload = takeText(input, 64);
    if (input.ConsumeBool()) data.status = takeStatus(input);
    fault.dataObjects.push_back(std::move(data));
  }
  fault.receive = static_cast<simulator::ReceiveFault>(
      input.ConsumeIntegralInRange<int>(0, static_cast<int>(simulator::ReceiveFault::large)));
  fault.receiveStatus = input.ConsumeIntegral<std::int32_t>();
  fault.replySize = input.ConsumeIntegralInRange<std::size_t>(0, 4096);
  return fault;
}

// Most scenarios keep the default drives; some have generated ones, and any may change values.
inline simulator::Scenario takeScenario(FuzzedDataProvider& input) {
  simulator::Scenario scenario;
  if (input.ConsumeIntegralInRange(0, 3) == 3) {
    scenario.driveCount = input.ConsumeIntegralInRange<std::size_t>(1, 4);
    scenario.propertiesPerDrive = input.ConsumeIntegralInRange<std::size_t>(0, 40);
  }
  for (int count = input.ConsumeIntegralInRange(0, 3); count > 0; --count) {
    scenario.driveValues.push_back(takeRecord(input, drivePropertyNames()));
  }
  for (int count = input.ConsumeIntegralInRange(0, 3); count > 0; --count) {
    scenario.features[pick(input, requestFeatureNames())] = takeFeatureFault(input);
  }
  return scenario;
}

// The drives a scenario describes, as the stand-in makes them at its load. Making them reads the
// default drives' documents, so each kind is made once and copied.
inline simulator::DriveModel modelOf(const simulator::Scenario& scenario) {
  static std::map<std::pair<std::size_t, std::size_t>, simulator::DriveModel> made;
  const auto kind = std::make_pair(scenario.driveCount, scenario.propertiesPerDrive);
  auto found = made.find(kind);
  if (found == made.end()) {
    found = made.emplace(kind, scenario.driveCount > 0 ? simulator::DriveModel::generated(kind.first, kind.second)
                                                       : simulator::DriveModel::defaults())
                .first;
  }
  simulator::DriveModel model = found->second;
  scenario.applyDriveValues(model);
  return model;
}

}  // namespace quillon::fuzz
