/*
 * Renders log pages from a drive's stored values, either as named fields or as raw bytes.
 * readNVMeLog picks the pages and the NVMe drives, checks the file name and the byte range, and
 * then builds each page for each drive. A table row joins a page's id, name and size with two
 * functions, one that lists the fields as text and one that writes bytes into a zeroed buffer. The
 * result goes into the reply or to a file; the drives are only read.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "simulator/Document.h"
#include "simulator/MethodFeatures.h"
#include "simulator/SanitizeStatus.h"
#include "simulator/Statuses.h"
#include "vesk/core/File.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/veski/interface/RequestVocabulary.h"

// The NVMe log pages an NVMe drive offers (NVMeLog Method): the list of them, one page by id or by
// name (each parsed into its fields), every page when none is named, and with "file" the page's
// bytes, or the part of them that LogPageOffset and NumDWORDs choose, written to that file.
namespace quillon::simulator::method {

namespace {

namespace FeatureStatus = vesk::core::FeatureStatus;

const Status success = vesk::core::KitStatus::completedSuccessfully();

using Fields = std::vector<std::pair<std::string, std::string>>;
using Bytes = std::string;

// Serves both as the key the handler is registered under and as the name sanitizeStatusFields
// looks its definitions up by, so a change affects both.
constexpr char logFeature[] = "NVMeLog";
constexpr std::uint64_t highestLogId = 0xFF;
constexpr int kelvinOffset = 273;
constexpr std::uint64_t spareThreshold = 10;
constexpr std::size_t revisionLength = 8;
constexpr std::size_t slotsOffset = 8;
constexpr std::size_t dwordSize = 4;

// Keeps the low eight bits and does not check the position, so a page's size in the table must
// cover each offset its fill function writes.
void putByte(Bytes& bytes, std::size_t at, std::uint64_t value) { bytes[at] = static_cast<char>(value & 0xFF); }

// Low byte first, as NVMe lays out its numbers: 303 (0x12F) becomes 0x2F, then 0x01.
void putWord(Bytes& bytes, std::size_t at, std::uint64_t value) {
  putByte(bytes, at, value);
  putByte(bytes, at + 1, value >> 8);
}

// The two functions describe the same page separately, so a value added to one usually has to be
// added to the other. The size is the length of the buffer that fill receives.
struct LogPage {
  std::uint64_t id;
  const char* name;
  std::size_t size;
  Fields (*fields)(const DriveModel& model, const Drive& drive);
  void (*fill)(const Drive& drive, Bytes& bytes);
};

// Every page the drive offers, in the order of their ids.
const std::vector<LogPage>& logPages();

// Walks the table that this function is itself a row of, which is why logPages is declared ahead
// of its definition.
Fields supportedFields(const DriveModel&, const Drive&) {
  Fields fields;
  for (const LogPage& page : logPages()) fields.emplace_back(page.name, hexText(page.id, 2));
  return fields;
}

// One dword per possible id, with bit 0 set for a page that is offered. Id 0x81 lands at 129 * 4 =
// 516, and the highest id, 0xFF, would still fit at 1020 of the 1024 bytes.
void fillSupported(const Drive&, Bytes& bytes) {
  for (const LogPage& page : logPages()) putByte(bytes, page.id * dwordSize, 1);
}

Fields errorFields(const DriveModel&, const Drive&) { return {{"ErrorCount", "0"}}; }

// The buffer arrives zeroed, so a page without entries needs no bytes written.
void fillNothing(const Drive&, Bytes&) {}

// A drive without a temperature counts as 0 Celsius and reads as 273.
std::uint64_t kelvin(const Drive& drive) { return numberValue(drive, "Temperature", 0) + kelvinOffset; }

Fields smartFields(const DriveModel&, const Drive& drive) {
  return {{"CriticalWarnings", drive.value("CriticalWarnings")},
          {"Temperature", std::to_string(kelvin(drive)) + " K"},
          {"AvailableSpare", drive.value("AvailableSpare")},
          {"AvailableSpareThreshold", std::to_string(spareThreshold)},
          {"PercentageUsed", drive.value("PercentageUsed")}};
}

// The temperature is a word at the odd offset 1, so it takes bytes 1 and 2 and the spare follows
// at 3. Bytes from 6 on stay zero.
void fillSmart(const Drive& drive, Bytes& bytes) {
  putByte(bytes, 0, numberValue(drive, "CriticalWarnings", 0));
  putWord(bytes, 1, kelvin(drive));
  putByte(bytes, 3, numberValue(drive, "AvailableSpare", 0));
  putByte(bytes, 4, spareThreshold);
  putByte(bytes, 5, numberValue(drive, "PercentageUsed", 0));
}

// The slot activated at the next reset, 0 for none.
std::uint64_t pendingSlot(const Drive& drive) {
  for (const Record& slot : drive.firmwareSlots) {
    // The mere presence of CommitAction marks a slot as pending, whatever its value; with several
    // marked, the first in the drive's order wins.
    if (slot.count("CommitAction") > 0) return slotNumber(slot);
  }
  return 0;
}

Fields firmwareSlotFields(const DriveModel&, const Drive& drive) {
  Fields fields = {{"ActiveFirmwareSlot", drive.activeFirmwareSlot},
                   {"NextActivationSlot", std::to_string(pendingSlot(drive))}};
  for (const Record& slot : drive.firmwareSlots) {
    const std::string revision = recordValue(slot, "Firmware");
    // The slot is listed even without firmware, so the reply shows which slots are free.
    fields.emplace_back("Slot " + recordValue(slot, "FirmwareSlot"), revision.empty() ? "(empty)" : revision);
  }
  return fields;
}

void fillFirmwareSlots(const Drive& drive, Bytes& bytes) {
  // The shift is done before the |: active slot 1 with slot 2 pending gives 0x21, and with nothing
  // pending 0x01.
  putByte(bytes, 0, activeSlot(drive) | pendingSlot(drive) << 4);
  for (const Record& slot : drive.firmwareSlots) {
    // Cut to eight characters so that a long revision cannot run into the next slot. A shorter one
    // leaves its remaining bytes zero, and as the replaced length equals the new one, the page
    // keeps its size.
    const std::string revision = recordValue(slot, "Firmware").substr(0, revisionLength);
    // Slots count from 1, so slot 1 starts at byte 8 and slot 2 at 16. Slot 0 would work out to
    // offset 0 and overwrite the active slot.
    if (slotNumber(slot) > 0) {
      bytes.replace(slotsOffset + (slotNumber(slot) - 1) * revisionLength, revision.size(), revision);
    }
  }
}

// Admin commands the drive carries out.
constexpr std::uint64_t adminCommands[] = {0x00, 0x01, 0x02, 0x04, 0x05, 0x06, 0x08, 0x09,
                                           0x0A, 0x0C, 0x10, 0x11, 0x14, 0x80, 0x84};

Fields effectsFields(const DriveModel&, const Drive&) {
  Fields fields;
  for (const std::uint64_t opcode : adminCommands) fields.emplace_back("Admin " + hexText(opcode, 2), "Supported");
  return fields;
}

// Same layout as the supported pages, indexed by opcode: 0x84 marks byte 132 * 4 = 528.
void fillEffects(const Drive&, Bytes& bytes) {
  for (const std::uint64_t opcode : adminCommands) putByte(bytes, opcode * dwordSize, 1);
}

// The current operation: 0 none, 1 short, 2 extended.
std::uint64_t selfTestOperation(const Drive& drive) {
  const std::string kind = drive.value("TestType");
  return kind == "short" ? 1 : kind == "extended" ? 2 : 0;
}

Fields selfTestFields(const DriveModel&, const Drive& drive) {
  return {{"CurrentOperation", std::to_string(selfTestOperation(drive))},
          {"CurrentCompletion", drive.value("SelfTestProgress")},
          {"SelfTestStatus", drive.value("SelfTestStatus")}};
}

void fillSelfTest(const Drive& drive, Bytes& bytes) {
  putByte(bytes, 0, selfTestOperation(drive));
  // With no test running the completion byte is 0, even if the drive still holds a progress value.
  putByte(bytes, 1, selfTestOperation(drive) == 0 ? 0 : numberValue(drive, "SelfTestProgress", 0));
}

// The page holds what a sanitize reports, typed as the log's properties.
Fields sanitizeStatusFields(const DriveModel& model, const Drive& drive) {
  Fields fields;
  for (const PropertyDefinition* definition : sanitizeStatusDefinitions(model, logFeature)) {
    // A definition the drive yields no attribute for is left out rather than reported empty.
    if (const auto attribute = driveAttribute(*definition, drive)) {
      fields.emplace_back(attribute->getName(), attribute->getValueAsString());
    }
  }
  return fields;
}

// The SSTAT status of each state the drive reports; any other text reads as never sanitized.
std::uint64_t sanitizeState(const Drive& drive) {
  namespace states = vesk::interfaces::veski::vocabulary::sanitizeStates;
  const std::string state = drive.value("Status");
  return state == states::Success ? 1 : state == states::InProgress ? 2 : state == states::Failed ? 3 : 0;
}

// SPROG, then SSTAT: the state in bits 2:0, the overwrite passes in bits 7:3, global data erased in bit 8.
void fillSanitizeStatus(const Drive& drive, Bytes& bytes) {
  // Without a progress value the word holds the marker for no running sanitize, not 0, which would
  // read as one that has just begun.
  putWord(bytes, 0, numberValue(drive, "Progress", sanitizeNotRunning));
  // The passes are cut to five bits so they cannot reach the erased flag in bit 8. A successful
  // sanitize with 3 passes and all data erased gives 1 | 24 | 256 = 281 (0x119).
  putWord(bytes, 2,
          sanitizeState(drive) | (numberValue(drive, "Passes", 0) & 0x1F) << 3 |
              static_cast<std::uint64_t>(isTrueValue(drive, "GlobalDataErased")) << 8);
}

// A row added here also appears in the supported pages and in a request that names no page. Sizes
// must be multiples of four, since pageRange counts in whole dwords, and ids must be at most 0xFF
// to be found by LogId.
const std::vector<LogPage>& logPages() {
  static const std::vector<LogPage> pages = {
      {0x00, "SupportedLogPages", 1024, supportedFields, fillSupported},
      {0x01, "ErrorInfo", 64, errorFields, fillNothing},
      {0x02, "SmartHealthInfo", 512, smartFields, fillSmart},
      {0x03, "FirmwareSlotInfo", 512, firmwareSlotFields, fillFirmwareSlots},
      {0x05, "CommandEffectsLog", 4096, effectsFields, fillEffects},
      {0x06, "DeviceSelfTestLog", 564, selfTestFields, fillSelfTest},
      {0x81, "SanitizeStatus", 512, sanitizeStatusFields, fillSanitizeStatus},
  };
  return pages;
}

// The pages the request asks for: the list (the page of supported pages), one by id or name, or all.
Status selectPages(const Exchange& exchange, std::vector<const LogPage*>& pages) {
  const bool listing = exchange.isTrue("List");
  std::uint64_t id = 0;
  for (const LogPage& page : logPages()) {
    const bool chosen = listing                 ? page.id == 0
                        : exchange.has("LogId") ? readNumber(exchange.value("LogId"), highestLogId, id) && id == page.id
                                                : !exchange.has("LogName") ||
                                                      vesk::core::equals(exchange.value("LogName"), page.name, true);
    if (chosen) pages.push_back(&page);
  }
  // A listing finds page 0 and a request without names takes every page, so an empty result can
  // only come from a LogId or LogName that matched nothing. On success the list therefore has at
  // least one page.
  if (!pages.empty()) return success;
  return exchange.has("LogId")
             ? statuses::withDetail(FeatureStatus::invalidLogIDGiven(), exchange.value("LogId"))
             : statuses::withDetail(FeatureStatus::invalidLogNameSpecified(), exchange.value("LogName"));
}

// The bytes of the page that the offset and the number of dwords choose; the whole page without them.
Status pageRange(const Exchange& exchange, const LogPage& page, std::size_t& offset, std::size_t& length) {
  std::uint64_t start = 0;
  std::uint64_t dwords = page.size / dwordSize;
  const bool startGiven = exchange.has("LogPageOffset");
  const bool dwordsGiven = exchange.has("NumDWORDs");
  // Each number is bounded by the page before the sum is formed, so the sum cannot overflow. On a
  // 512-byte page, offset 256 with 64 dwords ends at 512 and passes, while 65 dwords would end at
  // 516 and is refused. An offset inside a dword and a count of 0 are refused too.
  if ((startGiven && (!readNumber(exchange.value("LogPageOffset"), page.size - 1, start) || start % dwordSize != 0)) ||
      (dwordsGiven && (!readNumber(exchange.value("NumDWORDs"), page.size / dwordSize, dwords) || dwords == 0)) ||
      start + dwords * dwordSize > page.size) {
    return statuses::withDetail(
        FeatureStatus::invalidPropertySpecified(),
        std::string("the range is outside the ") + page.name + " page of " + std::to_string(page.size) + " bytes");
  }
  // Written only once the range has passed, so a refusal leaves the caller's values alone.
  offset = start;
  length = dwordsGiven ? dwords * dwordSize : page.size - start;
  return success;
}

Bytes pageBytes(const LogPage& page, const Drive& drive) {
  // The parentheses matter: braces would be taken as a list of characters instead of a length and
  // a fill. The fill functions count on the zeros and write only what differs.
  Bytes bytes(page.size, '\0');
  page.fill(drive, bytes);
  return bytes;
}

void reportPage(XmlObject& driveReply, const DriveModel& model, const LogPage& page, const Drive& drive,
                const Bytes& part, bool whole) {
  XmlObject& object = appendObject(driveReply, page.name);
  object.setAttribute("key", hexText(page.id, 2));
  // Bytes cut from a page may split a field, so they are given as hex; the parsed fields come from
  // the drive and do not use the bytes at all.
  if (!whole) {
    appendProperty(object, "Data",
                   vesk::core::bytesToHex(reinterpret_cast<const std::uint8_t*>(part.data()),
                                          static_cast<std::uint32_t>(part.size())));
    return;
  }
  for (const auto& [name, value] : page.fields(model, drive)) appendProperty(object, name, value);
}

// Whatever a request names, the stand-in writes only below the folder it runs in: a request that
// reaches it from a fuzzer or a script never replaces a file elsewhere.
bool staysInWorkingFolder(const std::string& path) {
  // An absolute path would leave the folder at once, and an empty one names no file.
  if (path.empty() || path.front() == '/') return false;
  for (const std::string& part : vesk::core::splitString(path, "/")) {
    // Only a whole part of ".." counts, so "logs/../x" is refused while "a..b.bin" is accepted.
    if (part == "..") return false;
  }
  return true;
}

// Selection, drives, file name and range are checked in that order before a reply object is made,
// so a request refused by them leaves no partial reply.
Status readNVMeLog(Exchange& exchange) {
  std::vector<const LogPage*> pages;
  if (Status selected = selectPages(exchange, pages); selected.getCode() != 0) return selected;
  std::vector<const Drive*> drives;
  for (const Drive* drive : exchange.drives) {
    if (drive->isNVMe()) {
      // A drive of another kind is passed over when the request covers drives it did not name, but
      // is an error when the request named it.
      drives.push_back(drive);
    } else if (exchange.namedDrives) {
      return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
    }
  }
  if (drives.empty()) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  const bool toFile = exchange.has("file");
  if (toFile && !staysInWorkingFolder(exchange.value("file"))) {
    return statuses::withDetail(FeatureStatus::failedToWriteToFile(),
                                exchange.value("file") + " is not below the folder the stand-in runs in");
  }
  // The file holds one page of one drive; with more, each write would go to the same path and
  // replace the one before.
  if (toFile && drives.size() > 1) return FeatureStatus::multipleDevicesSelected();
  if (toFile && pages.size() > 1) {
    return statuses::withDetail(FeatureStatus::invalidPropertySpecified(), "a file takes one log");
  }
  std::size_t offset = 0;
  std::size_t length = pages.front()->size;
  if (pages.size() == 1) {
    if (Status range = pageRange(exchange, *pages.front(), offset, length); range.getCode() != 0) return range;
  }
  for (const Drive* drive : drives) {
    XmlObject& driveReply = driveObject(exchange, *drive);
    for (const LogPage* page : pages) {
      const Bytes part = pageBytes(*page, *drive).substr(offset, length);
      if (!toFile) {
        reportPage(driveReply, exchange.model, *page, *drive, part, length == page->size);
        continue;
      }
      const std::string path = exchange.value("file");
      // The drive's entry in the reply gets the file properties only after the write has
      // succeeded.
      if (vesk::core::File::writeSafely(path, part) != vesk::core::KitStatus::completedSuccessfully()) {
        return statuses::withDetail(FeatureStatus::failedToWriteToFile(), path);
      }
      appendProperty(driveReply, "LogId", hexText(page->id, 2));
      appendProperty(driveReply, "LogName", page->name);
      appendProperty(driveReply, "file", path);
      // Counts the bytes written, not the page: a request for 16 dwords reports 64.
      appendProperty(driveReply, "Size", std::to_string(part.size()));
    }
  }
  return success;
}

}  // namespace

void addNVMeLogFeatures(FeatureHandlers& handlers) { handlers[{logFeature, methodType}] = readNVMeLog; }

}  // namespace quillon::simulator::method
