#include <algorithm>

#include "simulator/MethodFeatures.h"
#include "simulator/Statuses.h"
#include "vesk/core/KitStatus.h"

// A drive self-test runs between looks at its status: each look (a DriveSelfTest GetProperties
// request) stands for one minute of the test, whose length is the drive's estimated time of that
// test in minutes. While it runs, the drive keeps its kind as "TestType"; "SelfTestProgress" and
// "SelfTestStatus" report it, and the result once it ended.
namespace quillon::simulator::method {

namespace {

namespace FeatureStatus = vesk::core::FeatureStatus;

const Status success = vesk::core::KitStatus::completedSuccessfully();

constexpr std::uint64_t complete = 100;
constexpr char runningKind[] = "TestType";

struct TestKind {
  const char* name;          // as the request gives it
  const char* title;         // as the status names it
  const char* minutesValue;  // the drive's estimated time; a drive without it cannot run the test
};

constexpr TestKind testKinds[] = {{"short", "Short", "ShortSelfTestEstimatedTime"},
                                  {"extended", "Extended", "ExtendedSelfTestEstimatedTime"},
                                  {"conveyance", "Conveyance", "ConveyanceSelfTestEstimatedTime"}};

const TestKind* findKind(const std::string& name) {
  for (const TestKind& kind : testKinds) {
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

void finish(Drive& drive, const TestKind& kind) {
  drive.values.erase(runningKind);
  drive.values["SelfTestProgress"] = std::to_string(complete);
  drive.values["SelfTestStatus"] = std::string(kind.title) + " self-test completed without error";
}

Status checkStart(const Drive& drive, const TestKind& kind, const std::string& mode) {
  if (!isTrueValue(drive, "SelfTestSupported")) return FeatureStatus::driveSelfTestNotSupported();
  if (drive.values.count(runningKind) > 0) return FeatureStatus::driveSelfTestAlreadyInProgress();
  if (numberValue(drive, kind.minutesValue, 0) == 0) {
    return statuses::withDetail(FeatureStatus::driveSelfTestNotSupported(),
                                std::string("no ") + kind.name + " self-test");
  }
  if (mode == "captive" && drive.isNVMe()) {
    return statuses::withDetail(FeatureStatus::invalidParameterSForDriveSelfTestFeature(), "captive mode is ATA only");
  }
  return success;
}

Status startSelfTest(Exchange& exchange) {
  if (Status named = requireNamedDrives(exchange); named.getCode() != 0) return named;
  // The tool sends "short" first and the chosen test after it.
  const std::vector<std::string> kinds = exchange.values("TestType");
  const TestKind* kind = findKind(kinds.empty() ? "short" : kinds.back());
  const std::string mode = exchange.value("Mode");
  if (kind == nullptr || (!mode.empty() && mode != "captive" && mode != "offline")) {
    return FeatureStatus::invalidParameterSForDriveSelfTestFeature();
  }
  for (const Drive* drive : exchange.drives) {
    if (Status checked = checkStart(*drive, *kind, mode); checked.getCode() != 0) return checked;
  }
  for (Drive* drive : exchange.drives) {
    drive->values["SelfTestProgress"] = "0";
    drive->values["SelfTestStatus"] = std::string(kind->title) + " self-test in progress";
    drive->values[runningKind] = kind->name;
    // A captive test holds the drive until it ended.
    if (mode == "captive") finish(*drive, *kind);
    reportDone(exchange, *drive);
  }
  exchange.changedDrives = true;
  return success;
}

Status showSelfTest(Exchange& exchange) {
  for (Drive* drive : exchange.drives) {
    const TestKind* kind = findKind(drive->value(runningKind));
    if (kind == nullptr) continue;
    const std::uint64_t minutes = std::max<std::uint64_t>(1, numberValue(*drive, kind->minutesValue, 1));
    const std::uint64_t step = (complete + minutes - 1) / minutes;
    const std::uint64_t progress = std::min(complete, numberValue(*drive, "SelfTestProgress", 0) + step);
    drive->values["SelfTestProgress"] = std::to_string(progress);
    if (progress == complete) finish(*drive, *kind);
    exchange.changedDrives = true;
  }
  return getCatalogueProperties(exchange);
}

}  // namespace

void addSelfTestFeatures(FeatureHandlers& handlers) {
  handlers[{"DriveSelfTest", methodType}] = startSelfTest;
  handlers[{"DriveSelfTest", propertiesType}] = showSelfTest;
}

}  // namespace quillon::simulator::method
