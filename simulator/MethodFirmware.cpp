#include <algorithm>

#include <boost/filesystem.hpp>

#include "simulator/Document.h"
#include "simulator/MethodFeatures.h"
#include "simulator/RegularFile.h"
#include "simulator/Statuses.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Strings.h"

// Firmware as a drive keeps it: images in numbered slots (Drive::firmwareSlots, records of
// "FirmwareSlot", "Firmware", "ReadOnly"), one of them active (Drive::activeFirmwareSlot) and
// running (the drive's "Firmware" value). An update writes an image into a slot and, as its commit
// action says, activates it now (3), at the next controller reset (1, marked in the slot's record
// as "CommitAction") or not at all (0); an activation switches to a slot's image now (3) or at the
// next reset (2). SATA drives have one slot and run a new image at once.
//
// A firmware image is a file whose first line is "KORVO-SIM-FIRMWARE " and the revision; it fits a
// drive whose running revision begins with the same four characters. Without a firmware file, the
// update takes the newest image newer than the running one from the module folders of the request,
// and the drive listing reports whether there is one.
namespace quillon::simulator::method {

namespace {

namespace FeatureStatus = vesk::core::FeatureStatus;
using vesk::core::xml::XmlObject;

const Status success = vesk::core::KitStatus::completedSuccessfully();

constexpr char imageTag[] = "KORVO-SIM-FIRMWARE ";
constexpr std::size_t maximumImageSize = std::size_t(8) << 20;  // real images are a few MiB
constexpr std::size_t maximumRevisionLength = 8;
constexpr std::size_t familyLength = 4;
constexpr std::uint64_t highestSlot = 7;
constexpr std::uint64_t keepInSlot = 0;
constexpr std::uint64_t activateAtReset = 1;
constexpr std::uint64_t activateSlotAtReset = 2;
constexpr std::uint64_t activateNow = 3;
constexpr char pendingMark[] = "CommitAction";
constexpr char moduleDirectorySeparator[] = "~";
constexpr char componentSeparator = '-';
constexpr char updateAvailableKey[] = "FirmwareUpdateAvailable";

// The revision of an image file's text; "" for a text that is no image.
std::string imageRevision(const std::string& text) {
  const std::size_t tagLength = sizeof imageTag - 1;
  if (text.compare(0, tagLength, imageTag) != 0) return "";
  const std::size_t end = text.find('\n');
  const std::string revision = vesk::core::trimNonPrintable(
      text.substr(tagLength, end == std::string::npos ? std::string::npos : end - tagLength));
  if (revision.empty() || revision.size() > maximumRevisionLength || revision.find(' ') != std::string::npos) return "";
  return revision;
}

bool fits(const std::string& revision, const Drive& drive) {
  const std::string running = drive.value("Firmware");
  return running.size() >= familyLength && revision.compare(0, familyLength, running, 0, familyLength) == 0;
}

Status readImage(const std::string& path, const Drive& drive, std::string& revision) {
  std::string text;
  std::string reason;
  if (readRegularFile(path, maximumImageSize, true, text, reason) != FileRead::read) {
    return statuses::withDetail(FeatureStatus::failedReadingFileNecessaryForFeature(), path);
  }
  revision = imageRevision(text);
  if (revision.empty()) {
    return statuses::withDetail(FeatureStatus::failedToLoadFirmware(), path + " is no firmware image");
  }
  if (!fits(revision, drive)) {
    return statuses::withDetail(FeatureStatus::failedToLoadFirmware(),
                                "image " + revision + " is not for the " + drive.value("ModelNumber"));
  }
  return success;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits, or of other characters, that starts at `at`; `at` moves past it.
std::string nextRun(const std::string& text, std::size_t& at) {
  const std::size_t start = at;
  const bool digits = isDigit(text[at]);
  while (at < text.size() && isDigit(text[at]) == digits) ++at;
  return text.substr(start, at - start);
}

// Below, equal to or above 0 as the first run is older, as old as or newer than the second.
int compareRuns(const std::string& first, const std::string& second) {
  const bool digits = isDigit(first.front());
  if (digits != isDigit(second.front())) return digits ? -1 : 1;
  if (!digits) return first.compare(second);
  // The value's digits without leading zeros.
  const auto value = [](const std::string& run) {
    return run.substr(std::min(run.find_first_not_of('0'), run.size()));
  };
  const std::string a = value(first);
  const std::string b = value(second);
  return a.size() != b.size() ? (a.size() < b.size() ? -1 : 1) : a.compare(b);
}

// Whether a revision is newer than another. Revisions compare as runs of digits and runs of other
// characters, from the left: digit runs by their value, other runs byte by byte, a digit run below
// another run at the same place; when one revision is the start of the other, the longer is the
// newer. So SIM10170 < SIM10200 < SIM10200A < SIM10210, SIM1020A < SIM10200 (1020 is below 10200),
// and SIM10200 and SIM010200 are equally new.
bool isNewer(const std::string& revision, const std::string& than) {
  std::size_t at = 0;
  std::size_t thanAt = 0;
  while (at < revision.size() && thanAt < than.size()) {
    const int order = compareRuns(nextRun(revision, at), nextRun(than, thanAt));
    if (order != 0) return order > 0;
  }
  return at < revision.size();
}

// The revisions of the images in the module folders ("~"-separated); other files count for nothing.
std::vector<std::string> moduleRevisions(const std::string& folders) {
  std::vector<std::string> revisions;
  for (const std::string& folder : vesk::core::splitString(folders, moduleDirectorySeparator)) {
    boost::system::error_code error;
    for (boost::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
      std::string text;
      std::string reason;
      if (readRegularFile(entry->path().string(), maximumImageSize, false, text, reason) != FileRead::read) continue;
      const std::string revision = imageRevision(text);
      if (!revision.empty()) revisions.push_back(revision);
    }
  }
  return revisions;
}

// The newest of the revisions that fits the drive and is newer than its running one; "" for none.
std::string newestFitting(const std::vector<std::string>& revisions, const Drive& drive) {
  std::string newest = drive.value("Firmware");
  const std::string running = newest;
  for (const std::string& revision : revisions) {
    if (fits(revision, drive) && isNewer(revision, newest)) newest = revision;
  }
  return newest == running ? std::string() : newest;
}

Record* slotRecord(Drive& drive, std::uint64_t number) {
  for (Record& slot : drive.firmwareSlots) {
    if (number > 0 && slotNumber(slot) == number) return &slot;
  }
  return nullptr;
}

bool isReadOnly(const Record& slot) { return vesk::core::equals(recordValue(slot, "ReadOnly"), trueText, true); }

// The slot the request names, or the drive's choice: the first writable slot that is not active,
// else the active one.
Status chooseSlot(const Exchange& exchange, Drive& drive, std::uint64_t& number) {
  if (exchange.has("FirmwareSlot")) {
    if (!readNumber(exchange.value("FirmwareSlot"), highestSlot, number) || slotRecord(drive, number) == nullptr) {
      return statuses::withDetail(FeatureStatus::invalidFirmwareSlotValue(), exchange.value("FirmwareSlot"));
    }
    if (isReadOnly(*slotRecord(drive, number))) {
      return statuses::withDetail(FeatureStatus::invalidFirmwareSlotValue(),
                                  "slot " + std::to_string(number) + " is read-only");
    }
    return success;
  }
  number = 0;
  for (const Record& slot : drive.firmwareSlots) {
    const std::uint64_t candidate = slotNumber(slot);
    if (isReadOnly(slot) || candidate == 0) continue;
    if (candidate != activeSlot(drive)) {
      number = candidate;
      break;
    }
    number = candidate;
  }
  return number == 0 ? FeatureStatus::invalidFirmwareSlotValue() : success;
}

Status readCommitAction(const Exchange& exchange, const Drive& drive, std::uint64_t fallback, std::uint64_t& action) {
  action = fallback;
  if (!exchange.has("CommitAction")) return success;
  if (!drive.isNVMe()) {
    return statuses::withDetail(FeatureStatus::invalidFirmwareCommitActionValue(), "commit actions are NVMe only");
  }
  if (!readNumber(exchange.value("CommitAction"), activateNow, action)) {
    return statuses::withDetail(FeatureStatus::invalidFirmwareCommitActionValue(), exchange.value("CommitAction"));
  }
  return success;
}

// Runs the active slot's image; a slot marked for the next reset becomes the active one first.
void resetController(Drive& drive) {
  for (Record& slot : drive.firmwareSlots) {
    if (slot.erase(pendingMark) > 0) drive.activeFirmwareSlot = slot["FirmwareSlot"];
  }
  if (Record* active = slotRecord(drive, activeSlot(drive))) drive.values["Firmware"] = (*active)["Firmware"];
}

void commit(Drive& drive, std::uint64_t number, std::uint64_t action) {
  if (action == keepInSlot) return;
  for (Record& slot : drive.firmwareSlots) slot.erase(pendingMark);
  Record& slot = *slotRecord(drive, number);
  if (action == activateNow) {
    drive.activeFirmwareSlot = slot["FirmwareSlot"];
    drive.values["Firmware"] = slot["Firmware"];
  } else {
    slot[pendingMark] = std::to_string(action);
  }
}

struct Update {
  Drive* drive;
  std::string revision;
  std::uint64_t slot;
  std::uint64_t action;
};

Status planUpdate(const Exchange& exchange, Drive& drive, Update& update) {
  update.drive = &drive;
  if (exchange.has("FirmwareFile")) {
    if (Status read = readImage(exchange.value("FirmwareFile"), drive, update.revision); read.getCode() != 0) {
      return read;
    }
  } else {
    update.revision = newestFitting(moduleRevisions(exchange.value("AdditionalModuleDirs")), drive);
    if (update.revision.empty()) return FeatureStatus::selectedDriveContainsCurrentFirmwareAsOfThis();
  }
  if (Status slot = chooseSlot(exchange, drive, update.slot); slot.getCode() != 0) return slot;
  // A SATA drive runs what it was given at once.
  if (Status action = readCommitAction(exchange, drive, drive.isNVMe() ? activateAtReset : activateNow, update.action);
      action.getCode() != 0) {
    return action;
  }
  if (update.action == activateSlotAtReset) {
    return statuses::withDetail(FeatureStatus::invalidFirmwareCommitActionValue(),
                                "2 activates an image already in its slot, which is the firmware activation");
  }
  return success;
}

std::string componentBase(const std::string& serial) { return serial.substr(0, serial.find(componentSeparator)); }

// The addressed drives and, unless the request skips them, the other components of each
// multi-component drive among them.
std::vector<Drive*> updateTargets(Exchange& exchange) {
  std::vector<Drive*> targets = exchange.drives;
  if (exchange.isTrue("SkipMembers")) return targets;
  for (const Drive* named : exchange.drives) {
    if (!isTrueValue(*named, "MultiComponentDevice") ||
        named->serialNumber().find(componentSeparator) == std::string::npos) {
      continue;
    }
    for (Drive& drive : exchange.model.drives()) {
      if (componentBase(drive.serialNumber()) == componentBase(named->serialNumber()) &&
          std::find(targets.begin(), targets.end(), &drive) == targets.end()) {
        targets.push_back(&drive);
      }
    }
  }
  return targets;
}

Status updateFirmware(Exchange& exchange) {
  if (Status named = requireNamedDrives(exchange); named.getCode() != 0) return named;
  std::vector<Update> updates;
  for (Drive* drive : updateTargets(exchange)) {
    Update update{};
    if (Status planned = planUpdate(exchange, *drive, update); planned.getCode() != 0) return planned;
    updates.push_back(update);
  }
  for (const Update& update : updates) {
    (*slotRecord(*update.drive, update.slot))["Firmware"] = update.revision;
    commit(*update.drive, update.slot, update.action);
    XmlObject& object = reportDone(exchange, *update.drive);
    appendProperty(object, "FirmwareSlot", std::to_string(update.slot));
    appendProperty(object, "Firmware", update.revision);
  }
  exchange.changedDrives = true;
  return success;
}

Status activateFirmware(Exchange& exchange) {
  if (Status named = requireNamedDrives(exchange); named.getCode() != 0) return named;
  std::vector<std::uint64_t> slots;
  std::uint64_t action = 0;
  for (Drive* drive : exchange.drives) {
    std::uint64_t number = 0;
    if (!drive->isNVMe()) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
    if (!readNumber(exchange.value("FirmwareSlot"), highestSlot, number) || slotRecord(*drive, number) == nullptr) {
      return statuses::withDetail(FeatureStatus::invalidFirmwareSlotValue(), exchange.value("FirmwareSlot"));
    }
    if ((*slotRecord(*drive, number))["Firmware"].empty()) {
      return statuses::withDetail(FeatureStatus::invalidFirmwareSlotValue(),
                                  "slot " + std::to_string(number) + " holds no image");
    }
    if (!exchange.has("CommitAction") || readCommitAction(exchange, *drive, 0, action).getCode() != 0 ||
        (action != activateSlotAtReset && action != activateNow)) {
      return statuses::withDetail(FeatureStatus::invalidFirmwareCommitActionValue(),
                                  "an activation takes 2 (at the next reset) or 3 (now)");
    }
    slots.push_back(number);
  }
  for (std::size_t at = 0; at < slots.size(); ++at) {
    Drive& drive = *exchange.drives[at];
    commit(drive, slots[at], action);
    XmlObject& object = reportDone(exchange, drive);
    appendProperty(object, "FirmwareSlot", std::to_string(slots[at]));
    appendProperty(object, "Firmware", (*slotRecord(drive, slots[at]))["Firmware"]);
  }
  exchange.changedDrives = true;
  return success;
}

Status resetControllers(Exchange& exchange) {
  if (Status named = requireNamedDrives(exchange); named.getCode() != 0) return named;
  for (const Drive* drive : exchange.drives) {
    if (!drive->isNVMe()) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  }
  for (Drive* drive : exchange.drives) {
    resetController(*drive);
    reportDone(exchange, *drive);
  }
  exchange.changedDrives = true;
  return success;
}

// The drive listing says for each drive whether the module folders hold an update for it: the
// image an update without a file would take.
Status listDrives(Exchange& exchange) {
  const std::vector<std::string> revisions = moduleRevisions(exchange.value("AdditionalModuleDirs"));
  for (Drive* drive : exchange.drives) {
    if (drive->values.count(updateAvailableKey) == 0) continue;
    const Status verdict = newestFitting(revisions, *drive).empty()
                               ? FeatureStatus::selectedDriveContainsCurrentFirmwareAsOfThis()
                               : FeatureStatus::firmwareUpdateAvailableForSelectedKorvoSSDAs();
    drive->values[updateAvailableKey] = verdict.getMessage();
  }
  return getCatalogueProperties(exchange);
}

}  // namespace

void addFirmwareFeatures(FeatureHandlers& handlers) {
  handlers[{"KorvoSSD", "GetProperties"}] = listDrives;
  handlers[{"FirmwareUpdate", methodType}] = updateFirmware;
  handlers[{"FirmwareActivate", methodType}] = activateFirmware;
  handlers[{"NVMeReset", methodType}] = resetControllers;
}

}  // namespace quillon::simulator::method
