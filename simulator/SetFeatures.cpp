#include <cstdio>
#include <optional>
#include <vector>

#include "simulator/Exchange.h"
#include "simulator/Statuses.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Strings.h"
#include "vesk/core/XmlProperty.h"

// What a drive keeps of a set request, and what it refuses: the value ranges of the NVMe, OCP
// and vendor features the tool sets, the forms of the maximum LBA, the LED blink settings and
// the time stamp.
namespace quillon::simulator {

namespace {

using vesk::core::Status;
namespace FeatureStatus = vesk::core::FeatureStatus;
namespace KitStatus = vesk::core::KitStatus;

const Status success = KitStatus::completedSuccessfully();

constexpr std::uint64_t maximumAggregation = 255;
constexpr std::uint64_t maximumTempThreshold = 80;  // Celsius
constexpr std::uint64_t maximumPowerGovernorMode = 2;
constexpr std::uint64_t maximumLedMultiplier = 15;
constexpr std::uint64_t maximumTimestamp = (std::uint64_t(1) << 48) - 1;  // milliseconds, 48 bits
constexpr std::uint64_t maximumPLPCheckInterval = 65535;                // minutes, 16 bits
constexpr std::uint64_t minimumDSSDPowerState = 10;                     // watts
constexpr std::uint64_t maximumDSSDPowerState = 25;
constexpr std::uint64_t bytesPerGB = 1000000000;

Status invalidValue(const std::string& detail) { return statuses::withDetail(KitStatus::invalidArguments(), detail); }

// The value of decimal digits, none when the text is anything else or beyond 64 bits.
std::optional<std::uint64_t> decimal(const std::string& text) {
  if (!vesk::core::isNumeric(text) || text.size() > 19) return std::nullopt;
  return vesk::core::stringToInt<std::uint64_t>(text);
}

// Checks of a number the drive takes up to a maximum; the refusal is the drive's own status.
template <std::uint64_t minimum, std::uint64_t maximum, Status (*refusal)()>
Status numberIn(const Drive&, std::string& value) {
  const auto number = decimal(value);
  return number && *number >= minimum && *number <= maximum ? success : refusal();
}

Status refusedAggregationThreshold() { return FeatureStatus::invalidAggregateThresholdGiven(); }
Status refusedAggregationTime() { return FeatureStatus::invalidAggregateTimeGiven(); }
Status refusedTempThreshold() { return FeatureStatus::invalidTemperatureThresholdGiven(); }
Status refusedPowerGovernorMode() { return FeatureStatus::invalidPowerModeGiven(); }
Status refusedLedMultiplier() { return invalidValue("an LED multiplier is 0 to 15"); }
Status refusedTimestamp() { return invalidValue("the time stamp holds 48 bits of milliseconds"); }
Status refusedPLPCheckInterval() { return invalidValue("the PLP health check interval is 0 to 65535 minutes"); }
Status refusedDSSDPowerState() { return invalidValue("the DSSD power state is 10 to 25 watts"); }

Status accepted(const Drive&, std::string&) { return success; }

Status durationBase(const Drive&, std::string& value) {
  return value == "25" || value == "50" ? success : invalidValue("the duration base is 25 or 50 milliseconds");
}

// The LED's idle state as the drive reports it.
Status idleState(const Drive&, std::string& value) {
  for (const char* state : {"On", "Off"}) {
    if (vesk::core::equals(value, state, true)) {
      value = state;
      return success;
    }
  }
  return invalidValue("the idle state is on or off");
}

// End-of-life mode 1 is read only, 2 write through, as the drive reports them.
Status readOnlyWriteMode(const Drive&, std::string& value) {
  if (value == "1") value = "ReadOnly";
  else if (value == "2") value = "WriteThrough";
  else return FeatureStatus::invalidReadOnlyWriteThroughModeValueGiven();
  return success;
}

// A decimal text the drive keeps without leading zeros.
template <Status (*check)(const Drive&, std::string&)>
Status normalised(const Drive& drive, std::string& value) {
  const Status status = check(drive, value);
  if (status.getCode() == 0) value = std::to_string(*decimal(value));
  return status;
}

// The maximum LBA from its forms: "native", a percentage of the native capacity (1-100%), a
// size in gigabytes ("100GB") or the LBA itself.
Status maximumLBA(const Drive& drive, std::string& value) {
  const auto native = decimal(drive.value("NativeMaxLBA"));
  const auto sectorSize = decimal(drive.value("SectorSize"));
  if (!native || !sectorSize || *sectorSize == 0) return FeatureStatus::maxAddressCommandNotSupportedOnThisDrive();
  const std::uint64_t blocks = *native + 1;
  std::optional<std::uint64_t> lba;
  if (vesk::core::equals(value, "native", true)) {
    lba = *native;
  } else if (vesk::core::endsWith(value, "%", false)) {
    const auto percent = decimal(value.substr(0, value.size() - 1));
    if (!percent || *percent < 1 || *percent > 100) return FeatureStatus::invalidParameterForMaxAddressFeature();
    lba = blocks * *percent / 100 - 1;
  } else if (vesk::core::endsWith(value, "GB", true)) {
    const auto gigabytes = decimal(value.substr(0, value.size() - 2));
    if (!gigabytes) return FeatureStatus::invalidParameterForMaxAddressFeature();
    if (*gigabytes == 0 || *gigabytes > blocks * *sectorSize / bytesPerGB) return FeatureStatus::invalidMaxAddressValue();
    lba = *gigabytes * bytesPerGB / *sectorSize - 1;
  } else {
    lba = decimal(value);
    if (!lba) return FeatureStatus::invalidParameterForMaxAddressFeature();
  }
  if (*lba == 0 || *lba > *native) return FeatureStatus::invalidMaxAddressValue();
  value = std::to_string(*lba);
  return success;
}

// The capacity the drive reports for its maximum LBA.
void updateCapacity(Drive& drive) {
  const auto lba = decimal(drive.value("MaximumLBA"));
  const auto sectorSize = decimal(drive.value("SectorSize"));
  if (!lba || !sectorSize) return;
  char text[32];
  std::snprintf(text, sizeof text, "%.2f GB", static_cast<double>(*lba + 1) * static_cast<double>(*sectorSize) / 1e9);
  drive.values["Capacity"] = text;
}

struct Setting {
  const char* property;
  ValueCheck check;
};

const std::vector<Setting>& settings() {
  static const std::vector<Setting> all = {
      {"AggregationThreshold", numberIn<0, maximumAggregation, refusedAggregationThreshold>},
      {"AggregationTime", numberIn<0, maximumAggregation, refusedAggregationTime>},
      {"TempThreshold", numberIn<0, maximumTempThreshold, refusedTempThreshold>},
      {"SMARTHealthCriticalWarningsConfiguration", accepted},
      {"TelemetryLogNoticesConfiguration", accepted},
      {"FirmwareActivationNoticesConfiguration", accepted},
      {"NamespaceAttributeNoticesConfiguration", accepted},
      {"MaximumLBA", maximumLBA},
      {"PowerGovernorMode", numberIn<0, maximumPowerGovernorMode, refusedPowerGovernorMode>},
      {"LatencyTrackingEnabled", accepted},
      {"DurationBase", durationBase},
      {"IdleState", idleState},
      {"FormatOffMultiplier", numberIn<0, maximumLedMultiplier, refusedLedMultiplier>},
      {"FormatOnMultiplier", numberIn<0, maximumLedMultiplier, refusedLedMultiplier>},
      {"IoOffMultiplier", numberIn<0, maximumLedMultiplier, refusedLedMultiplier>},
      {"IoOnMultiplier", numberIn<0, maximumLedMultiplier, refusedLedMultiplier>},
      {"Timestamp", numberIn<0, maximumTimestamp, refusedTimestamp>},
      {"Mode", readOnlyWriteMode},
      {"Enable", accepted},
      {"PLPCheckInterval", normalised<numberIn<0, maximumPLPCheckInterval, refusedPLPCheckInterval>>},
      {"DSSDPowerState", normalised<numberIn<minimumDSSDPowerState, maximumDSSDPowerState, refusedDSSDPowerState>>},
  };
  return all;
}

// The name of the one property the request sets, "" when it holds none or several (the generic
// answer refuses those).
std::string requestedProperty(const Exchange& exchange) {
  const auto* input = exchange.inputProperties;
  if (input == nullptr || input->properties.size() != 1) return std::string();
  return input->properties.front()->getAttribute("name");
}

Status setChecked(Exchange& exchange) {
  const std::string name = requestedProperty(exchange);
  for (const Setting& setting : settings()) {
    if (vesk::core::equals(name, setting.property, true)) return setCatalogueProperty(exchange, setting.check);
  }
  return setCatalogueProperty(exchange);
}

// Clearing the PCIe correctable error counter is a command, not a setting: only "true" asks for it.
Status clearCounter(Exchange& exchange) {
  if (exchange.drives.size() != 1 || !exchange.namedDrives) return setCatalogueProperty(exchange);
  if (!exchange.drives.front()->isNVMe()) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  const std::string value = exchange.inputProperties->properties.front()->getAttribute("value");
  return vesk::core::equals(value, "true", true) ? success : invalidValue("only true clears the counter");
}

Status setNVMeFeature(Exchange& exchange) {
  if (vesk::core::equals(requestedProperty(exchange), "ClearCounter", true)) return clearCounter(exchange);
  return setChecked(exchange);
}

Status setMaximumLBA(Exchange& exchange) {
  const Status status = setChecked(exchange);
  if (status.getCode() == 0) updateCapacity(*exchange.drives.front());
  return status;
}

}  // namespace

void addSetFeatures(FeatureHandlers& handlers) {
  handlers[{"NVMeFeatures", "SetProperty"}] = setNVMeFeature;
  handlers[{"MaxAddress", "SetProperty"}] = setMaximumLBA;
  for (const char* feature : {"PowerGovernor", "LatencyTracking", "LedActivity", "Timestamp", "OCPReadOnlyWriteMode",
                              "OCPIEEESilo", "OCPPLPCheck", "OCPDSSDPowerState"}) {
    handlers[{feature, "SetProperty"}] = setChecked;
  }
}

}  // namespace quillon::simulator
