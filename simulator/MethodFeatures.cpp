/*
 * Answers drive operation requests such as trim, flush, error injection and latency counts by
 * reading and rewriting the text values a simulated drive holds, and supplies the number, slot and
 * reply helpers that the other method units share. A request reaches a handler through the map
 * that addMethodFeatures fills, keyed by feature name and request type. Handlers that change
 * drives check the request and each drive first, then write the values, append one reply object
 * per drive and set changedDrives. State lives in the drives' values, so one request sees what an
 * earlier one stored: a started flush shows up in the progress and background answers.
 */
#include "simulator/MethodFeatures.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "simulator/Document.h"
#include "simulator/RegularFile.h"
#include "simulator/Statuses.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Strings.h"

namespace quillon::simulator {

namespace method {

namespace FeatureStatus = vesk::core::FeatureStatus;

namespace {

const Status success = vesk::core::KitStatus::completedSuccessfully();

// Far above a real entry file.
constexpr std::size_t maximumEntryFileSize = std::size_t(1) << 20;
constexpr std::uint64_t errorInjectionFeatureId = 0xC0;
constexpr std::size_t maximumErrorInjections = 127;
constexpr std::uint64_t highestErrorInjectionType = 9;
constexpr std::uint64_t highestSMBusAddress = 255;
constexpr std::uint64_t highestSMBusSelector = 2;
constexpr std::uint64_t highestLatencyType = 3;
// A flush started at 0 shows 25, 50, 75 and then 100 at the fourth look.
constexpr std::uint64_t boosterStep = 25;  // percent per look at the progress
// The drive values the show answers read too.
constexpr char boosterProgress[] = "CurrentPercent";
// Holds the armed entries joined by "~". The key's presence marks the drive as supporting the
// feature, so a drive with nothing armed still needs it, with an empty text.
constexpr char errorInjectionEntries[] = "ErrorInjectionEntries";
constexpr std::uint64_t complete = 100;
// A slot text above this is read as 0, which stands for no slot.
constexpr std::uint64_t highestSlot = 7;

Status trim(Exchange& exchange) {
  if (Status named = requireNamedDrives(exchange); named.getCode() != 0) return named;
  std::uint64_t start = 0;
  std::uint64_t count = 0;
  if (!readNumber(exchange.value("StartLBA"), UINT64_MAX, start) ||
      !readNumber(exchange.value("Count"), UINT64_MAX, count) || count == 0) {
    return statuses::withDetail(FeatureStatus::invalidPropertySpecified(),
                                "StartLBA and Count must be numbers, Count above 0");
  }
  for (const Drive* drive : exchange.drives) {
    // MaximumLBA is the last address, so the sector count is one more: 999 gives 1000 sectors. A
    // drive without a readable value counts as having one sector.
    const std::uint64_t sectors = numberValue(*drive, "MaximumLBA", 0) + 1;
    if (start >= sectors) return FeatureStatus::givenLBAIsNotInUserLBARange();
    // Subtracting avoids the wraparound that start + count could have with 64-bit input, and the
    // check above keeps the difference from going below zero. With 1000 sectors and start 990, a
    // count of 10 passes and 11 is refused.
    if (count > sectors - start) return FeatureStatus::givenCountWillExceedLBARange();
  }
  // Reports in a second loop, so that a range refused on a later drive leaves no completed status
  // for an earlier one. No drive value changes, hence no changedDrives.
  for (const Drive* drive : exchange.drives) reportDone(exchange, *drive);
  return success;
}

// The stand-in's drives carry no activated Opal locking, so there is nothing to revert.
Status psidRevert(Exchange& exchange) {
  if (Status named = requireNamedDrives(exchange); named.getCode() != 0) return named;
  return FeatureStatus::selectedDriveCannotRunThisFeature();
}

// A drive's feature is there when it holds the feature's value.
Status requireValue(const Exchange& exchange, const std::string& name) {
  // Goes by the key's presence, so an empty value still counts as support. With no drives it
  // succeeds, which is why callers run requireNamedDrives first.
  for (const Drive* drive : exchange.drives) {
    if (drive->values.count(name) == 0) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  }
  return success;
}

// The timed workload indicators start again: the analyzer has nothing to judge until a workload ran.
Status resetEnduranceAnalyzer(Exchange& exchange) {
  if (Status named = requireNamedDrives(exchange); named.getCode() != 0) return named;
  if (Status supported = requireValue(exchange, "PowerOnHours"); supported.getCode() != 0) return supported;
  for (Drive* drive : exchange.drives) {
    // The value becomes the status message itself, so the text of that status is what later
    // readers of the value find.
    drive->values["EnduranceAnalyzer"] = FeatureStatus::mediaWorkloadIndicatorsHaveResetValues().getMessage();
    reportDone(exchange, *drive);
  }
  exchange.changedDrives = true;
  return success;
}

// The StartForceFlush value doubles as the running flag: runPerformanceBooster sets it, and
// showPerformanceBooster clears it once the progress reaches 100.
bool boosterRuns(const Drive& drive) { return isTrueValue(drive, "StartForceFlush"); }

Status runPerformanceBooster(Exchange& exchange) {
  if (Status named = requireNamedDrives(exchange); named.getCode() != 0) return named;
  if (Status supported = requireValue(exchange, boosterProgress); supported.getCode() != 0) return supported;
  // Start and stop are one request told apart by this property, so a request without it is refused
  // instead of being taken for either.
  if (!exchange.has("StartForceFlush")) {
    return statuses::withDetail(FeatureStatus::invalidPropertySpecified(), "StartForceFlush");
  }
  const bool start = exchange.isTrue("StartForceFlush");
  for (Drive* drive : exchange.drives) {
    // A start begins the flush again; a stop leaves the progress where it stood.
    if (start) drive->values[boosterProgress] = "0";
    drive->values["StartForceFlush"] = start ? trueText : falseText;
    reportDone(exchange, *drive);
  }
  exchange.changedDrives = true;
  return success;
}

// The flush goes on between two looks at its progress.
Status showPerformanceBooster(Exchange& exchange) {
  for (Drive* drive : exchange.drives) {
    if (!boosterRuns(*drive)) continue;
    // The cap matters when the progress is no multiple of the step: 90 goes to 100, not 115. An
    // unreadable progress counts as 0.
    const std::uint64_t percent = std::min(complete, numberValue(*drive, boosterProgress, 0) + boosterStep);
    drive->values[boosterProgress] = std::to_string(percent);
    // Clearing the flag ends the flush: later looks skip this drive and its progress stays at 100.
    if (percent == complete) drive->values["StartForceFlush"] = falseText;
    exchange.changedDrives = true;
  }
  // Comes after the loop so that the answer is made from the advanced progress.
  return getCatalogueProperties(exchange);
}

Status showBackgroundProcessing(Exchange& exchange) {
  if (Status named = requireNamedDrives(exchange); named.getCode() != 0) return named;
  for (const Drive* drive : exchange.drives) {
    // Only looks at the flush and does not advance it. For TestType the presence of the key
    // decides, whatever its text.
    const bool running = boosterRuns(*drive) || drive->values.count("TestType") > 0;
    appendProperty(
        driveObject(exchange, *drive), "Status",
        (running ? FeatureStatus::backgroundProcessIsRunning() : FeatureStatus::backgroundProcessIsNotRunning())
            .getMessage());
  }
  return success;
}

Status setSMBusAddress(Exchange& exchange) {
  if (Status named = requireNamedDrives(exchange); named.getCode() != 0) return named;
  std::uint64_t address = 0;
  // A request without a selector stores 0, replacing a selector set earlier.
  std::uint64_t selector = 0;
  if (!readNumber(exchange.value("SMBusAddress"), highestSMBusAddress, address) || address == 0) {
    return statuses::withDetail(FeatureStatus::invalidSMBusAddress(), "the address must be 1 to 255");
  }
  if (exchange.has("SMBusSelector") && !readNumber(exchange.value("SMBusSelector"), highestSMBusSelector, selector)) {
    return statuses::withDetail(FeatureStatus::invalidSMBusAddress(), "the selector must be 0, 1 or 2");
  }
  // One drive that is not NVMe refuses the request for all, before the loop below writes to the
  // first.
  for (const Drive* drive : exchange.drives) {
    if (!drive->isNVMe()) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  }
  for (Drive* drive : exchange.drives) {
    drive->values["SMBusAddress"] = std::to_string(address);
    drive->values["SMBusSelector"] = std::to_string(selector);
    reportDone(exchange, *drive);
  }
  exchange.changedDrives = true;
  return success;
}

// The entries of an entry file: the values of its "ErrorInjectionType" properties.
bool readEntryFile(const std::string& path, std::vector<std::string>& entries, Status& failure) {
  std::string text;
  std::string reason;
  if (readRegularFile(path, maximumEntryFileSize, true, text, reason) != FileRead::read) {
    failure = statuses::withDetail(FeatureStatus::failedReadingFileNecessaryForFeature(), path);
    return false;
  }
  const auto document = readObject(text);
  if (!document) {
    failure = statuses::withDetail(FeatureStatus::setErrorInjectionConfiguredIncorrectly(), path + " is no entry file");
    return false;
  }
  // Looks at the document's direct properties only. A document without a matching one still
  // succeeds with no entries, and checkErrorInjections then refuses the empty list.
  for (const auto& property : document->properties) {
    if (property->getAttribute("name") == "ErrorInjectionType") entries.push_back(property->getAttribute("value"));
  }
  return true;
}

// Accepts 1 to 127 entries, each a type from 1 to 9, and one bad entry refuses the whole list. The
// trimming serves the check only: injectErrors stores the entries as they came.
Status checkErrorInjections(const std::vector<std::string>& entries) {
  if (entries.empty()) {
    return statuses::withDetail(FeatureStatus::setErrorInjectionConfiguredIncorrectly(), "no entries");
  }
  if (entries.size() > maximumErrorInjections) return FeatureStatus::maximumNumberOfEntriesInNumberOfError();
  for (const std::string& entry : entries) {
    std::uint64_t type = 0;
    if (!readNumber(vesk::core::trimNonPrintable(entry), highestErrorInjectionType, type) || type == 0) {
      return statuses::withDetail(FeatureStatus::setErrorInjectionConfiguredIncorrectly(), "entry " + entry);
    }
  }
  return success;
}

// Empty pieces are skipped so that an empty value counts as 0 armed entries. Repeated types count
// separately: "1~3~3" gives 3.
std::size_t armedEntries(const Drive& drive) {
  const auto entries = vesk::core::splitString(drive.value(errorInjectionEntries), "~");
  return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const auto& entry) { return !entry.empty(); }));
}

// The OCP error injection feature: set arms the entries, get reports how many are armed.
Status injectErrors(Exchange& exchange) {
  if (Status named = requireNamedDrives(exchange); named.getCode() != 0) return named;
  if (Status supported = requireValue(exchange, errorInjectionEntries); supported.getCode() != 0) return supported;
  std::uint64_t feature = 0;
  if (!readNumber(exchange.value("FeatureId"), UINT64_MAX, feature) || feature != errorInjectionFeatureId) {
    return FeatureStatus::invalidFeatureIDGiven();
  }
  const std::string access = exchange.value("SetGetType");
  // The comparison is exact, so "Get" is refused further down. This branch only reads and leaves
  // changedDrives alone.
  if (access == "get") {
    for (const Drive* drive : exchange.drives) {
      appendProperty(driveObject(exchange, *drive), "NumberOfErrorInjections", std::to_string(armedEntries(*drive)));
    }
    return success;
  }
  if (access != "set") return statuses::withDetail(FeatureStatus::invalidPropertySpecified(), "SetGetType " + access);
  std::vector<std::string> entries;
  // The file wins when the request has both a file and inline entries.
  if (exchange.has("ErrorInjectionEntryFile")) {
    Status failure;
    if (!readEntryFile(exchange.value("ErrorInjectionEntryFile"), entries, failure)) return failure;
  } else {
    entries = vesk::core::splitString(exchange.value("ErrorInjectionEntries"), "~");
  }
  // Entries from either source pass the same check, before the first drive is touched.
  if (Status checked = checkErrorInjections(entries); checked.getCode() != 0) return checked;
  for (Drive* drive : exchange.drives) {
    // Replaces the armed list instead of adding to it.
    drive->values[errorInjectionEntries] = vesk::core::join(entries, "~");
    reportDone(exchange, *drive);
  }
  exchange.changedDrives = true;
  return success;
}

// The counts of commands by completion time, from the shortest threshold on.
constexpr std::array<const char*, 6> latencyBuckets = {"0 us - 32 us", "32 us - 1 ms", "1 ms - 32 ms",
                                                       "32 ms - 1 s",  "1 s - 32 s",   "32 s and above"};
// Each count belongs to the bucket at the same index in latencyBuckets, so the three arrays must
// keep the same length and order.
constexpr std::array<std::uint64_t, 6> readCounts = {18934211, 402117, 2213, 17, 0, 0};
constexpr std::array<std::uint64_t, 6> writeCounts = {9120450, 811302, 10544, 96, 1, 0};

Status showLatencyStatistics(Exchange& exchange) {
  if (!exchange.has("LatencyStatisticsForReadCommands")) {
    return statuses::withDetail(FeatureStatus::invalidPropertySpecified(), "LatencyStatisticsForReadCommands");
  }
  const bool reads = exchange.isTrue("LatencyStatisticsForReadCommands");
  std::uint64_t type = 0;
  // Type comes from the input properties, which may be absent. Without one it stays 0, and with
  // several the last one counts.
  if (exchange.inputProperties != nullptr) {
    for (const auto& property : exchange.inputProperties->properties) {
      if (property->getAttribute("name") == "Type" &&
          !readNumber(property->getAttribute("value"), highestLatencyType, type)) {
        return statuses::withDetail(FeatureStatus::invalidPropertySpecified(), "Type");
      }
    }
  }
  // Drives that keep no statistics are left out unless the request names them.
  std::vector<const Drive*> tracked;
  // The first drive that supports tracking but has it switched off, kept for the message below.
  const Drive* untracked = nullptr;
  for (const Drive* drive : exchange.drives) {
    const bool supported = drive->values.count("LatencyTrackingEnabled") > 0;
    if (supported && isTrueValue(*drive, "LatencyTrackingEnabled")) {
      tracked.push_back(drive);
    } else if (supported && untracked == nullptr) {
      untracked = drive;
    } else if (!supported && exchange.namedDrives) {
      return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
    }
  }
  // Named drives must all have tracking on. Otherwise a drive with tracking off is skipped as long
  // as another one tracks, and is an error only when none does.
  if (untracked != nullptr && (exchange.namedDrives || tracked.empty())) {
    return statuses::withDetail(
        FeatureStatus::featureIsNotSupported(),
        "latency tracking is off on drive " + untracked->value("Index") + "; set LatencyTrackingEnabled to true first");
  }
  // Reached with an empty list when no addressed drive supports tracking, or when there are no
  // drives.
  if (tracked.empty()) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  for (const Drive* drive : tracked) {
    XmlObject& object = driveObject(exchange, *drive);
    appendProperty(object, "Commands", reads ? "Reads" : "Writes");
    appendProperty(object, "Type", std::to_string(type));
    const auto& counts = reads ? readCounts : writeCounts;
    // Each drive and statistics type counts its own traffic.
    const std::uint64_t scale = numberValue(*drive, "Index", 0) + type + 1;
    for (std::size_t bucket = 0; bucket < latencyBuckets.size(); ++bucket) {
      appendProperty(object, latencyBuckets[bucket], std::to_string(counts[bucket] * scale));
    }
  }
  return success;
}

}  // namespace

bool isTrueValue(const Drive& drive, const std::string& name) {
  return vesk::core::equals(drive.value(name), trueText, true);
}

// Tests how the drives were addressed, not whether there are any: the drive list can be filled
// without the request naming them.
Status requireNamedDrives(const Exchange& exchange) {
  return exchange.namedDrives ? success : FeatureStatus::noDeviceSelected();
}

// Appends a new object at each call, so a handler calls it, or reportDone, once per drive and adds
// further properties through the returned reference.
XmlObject& driveObject(Exchange& exchange, const Drive& drive) {
  XmlObject& object = appendObject(exchange.output(), "Korvo SSD");
  object.setAttribute("key", drive.value("Index"));
  return object;
}

XmlObject& reportDone(Exchange& exchange, const Drive& drive) {
  XmlObject& object = driveObject(exchange, drive);
  appendProperty(object, "Status", success.getMessage());
  return object;
}

// The 64-bit check must precede the conversion. A number above the maximum is still written to
// `number` before false is returned, so callers must not use it then: "300" with maximum 255
// leaves 300 there.
bool readNumber(const std::string& text, std::uint64_t maximum, std::uint64_t& number) {
  if (text.empty() || !vesk::core::isHexString(text) || !vesk::core::fitsIn64Bits(text)) return false;
  number = vesk::core::stringToInt<std::uint64_t>(text);
  return number <= maximum;
}

std::uint64_t numberValue(const Drive& drive, const std::string& name, std::uint64_t fallback) {
  std::uint64_t number = 0;
  // With the full 64-bit range as maximum, only the text itself can lead to the fallback.
  return readNumber(drive.value(name), UINT64_MAX, number) ? number : fallback;
}

// A slot text of 9 is above highestSlot and gives 0, the same as an unreadable one.
std::uint64_t slotNumber(const Record& slot) {
  std::uint64_t number = 0;
  return readNumber(recordValue(slot, "FirmwareSlot"), highestSlot, number) ? number : 0;
}

std::uint64_t activeSlot(const Drive& drive) {
  std::uint64_t number = 0;
  return readNumber(drive.activeFirmwareSlot, highestSlot, number) ? number : 0;
}

std::string hexText(std::uint64_t number, int digits) {
  // Room for "0x", 21 digits and the terminator. A 64-bit number needs at most 16 digits, so only
  // a `digits` above 21 would be cut short. 0xC0 with 4 digits gives "0x00C0".
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(number));
  return text;
}

}  // namespace method

void addMethodFeatures(FeatureHandlers& handlers) {
  using namespace method;
  handlers[{"Trim", methodType}] = trim;
  handlers[{"PSIDRevert", methodType}] = psidRevert;
  handlers[{"EnduranceAnalyzer", methodType}] = resetEnduranceAnalyzer;
  handlers[{"ForceFlush", methodType}] = runPerformanceBooster;
  // The same feature name has two handlers, told apart by request type: the method starts or stops
  // the flush, the properties request advances and shows it.
  handlers[{"ForceFlush", propertiesType}] = showPerformanceBooster;
  handlers[{"BackgroundProcessing", methodType}] = showBackgroundProcessing;
  handlers[{"SMBusAddress", methodType}] = setSMBusAddress;
  handlers[{"OCPErrorInjection", methodType}] = injectErrors;
  handlers[{"LatencyTracking", methodType}] = showLatencyStatistics;
  // The other units fill the same map, so their pairs of name and type must differ from those
  // above, or the later assignment replaces the earlier handler.
  addFirmwareFeatures(handlers);
  addSelfTestFeatures(handlers);
  addNVMeLogFeatures(handlers);
  addNVMeFeatureCommands(handlers);
}

}  // namespace quillon::simulator
