/*
 * Builds the simulated drives' logs as byte vectors and decodes such logs into named properties. A
 * builder appends its fields in order through LogWriter, so a field's offset is the sum of the
 * widths before it, while the describe functions read the fields back at fixed offsets through
 * readNumber and readText. A change of layout therefore has to be made on both sides. The contents
 * come from the drive's values and from DriveNoise, seeded by the serial number, so nothing is
 * kept here between calls. The decoders check sizes before they read, as their bytes may come from
 * a file.
 */
#include "simulator/LogImages.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "simulator/Document.h"
#include "simulator/Statuses.h"
#include "vesk/core/FeatureStatus.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Strings.h"

namespace quillon::simulator {

namespace {

using vesk::core::Status;
using vesk::core::xml::XmlObject;
namespace FeatureStatus = vesk::core::FeatureStatus;

constexpr std::size_t blockSize = 512;
constexpr std::uint8_t hostInitiatedLog = 0x07;
constexpr std::uint8_t controllerInitiatedLog = 0x08;
constexpr std::uint8_t persistentEventLogId = 0x0D;
constexpr std::uint16_t telemetryLastBlocks[] = {1, 3, 7};  // of data areas 1 to 3
constexpr std::size_t reasonOffset = 384;
constexpr char serialTag[] = "SN:";

// The vendor logs' header: tag, version, header size, entry count and size, serial, firmware.
constexpr std::size_t vendorHeaderSize = 48;
constexpr std::size_t serialOffset = 16;
constexpr std::size_t serialSize = 20;
constexpr std::size_t nlogEntrySize = 16;
constexpr std::size_t assertRecordSize = 64;

// The persistent event log's events: a 24-byte header, then the event's own data.
constexpr std::size_t eventHeaderSize = 24;

const Status success = vesk::core::KitStatus::completedSuccessfully();

// Little-endian fields at the end of a growing log.
class LogWriter {
 public:
  LogWriter& u8(std::uint64_t value) { return number(value, 1); }
  LogWriter& u16(std::uint64_t value) { return number(value, 2); }
  LogWriter& u32(std::uint64_t value) { return number(value, 4); }
  LogWriter& u64(std::uint64_t value) { return number(value, 8); }
  // The text cut or padded to the width, with blanks as drives pad their strings.
  LogWriter& text(const std::string& value, std::size_t width, char pad = ' ') {
    for (std::size_t i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(i < value.size() ? value[i] : pad));
    return *this;
  }
  LogWriter& zeros(std::size_t count) {
    bytes.insert(bytes.end(), count, 0);
    return *this;
  }
  // Until the log is a whole number of blocks of the size.
  LogWriter& padTo(std::size_t size) { return zeros(size - bytes.size()); }
  void put16(std::size_t offset, std::uint64_t value) { put(offset, value, 2); }
  void put32(std::size_t offset, std::uint64_t value) { put(offset, value, 4); }
  void put64(std::size_t offset, std::uint64_t value) { put(offset, value, 8); }
  std::size_t size() const { return bytes.size(); }
  Bytes take() { return std::move(bytes); }

 private:
  // Low byte first: 0x1D82 with width 2 appends 0x82, then 0x1D. Bits above the width are dropped
  // silently.
  LogWriter& number(std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
  }
  // Overwrites bytes already in the log and never grows it, so the whole range must have been
  // appended before.
  void put(std::size_t offset, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }

  Bytes bytes;
};

// Starts at the highest byte: 0x82, 0x1D in the log give 0x1D, then 0x1D82. There is no bounds
// check, so the caller must know that offset + width lies within the log.
std::uint64_t readNumber(const Bytes& log, std::size_t offset, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | log[offset + static_cast<std::size_t>(i)];
  return value;
}

std::string readText(const Bytes& log, std::size_t offset, std::size_t width) {
  std::string text(log.begin() + static_cast<std::ptrdiff_t>(offset),
                   log.begin() + static_cast<std::ptrdiff_t>(offset + width));
  return vesk::core::trimNonPrintable(text);
}

std::string number(std::uint64_t value) { return vesk::core::toString(value); }

// The digits are a minimum: hex(7, 2) gives 0x07, and a longer value keeps all its digits.
std::string hex(std::uint64_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

// A drive's own sequence of made-up numbers, the same on every run.
class DriveNoise {
 public:
  // An FNV-1a hash of the serial number, its start value mixed with the salt. Each kind of log has
  // its own salt, so that one drive's logs do not repeat the same numbers.
  DriveNoise(const Drive& drive, std::uint32_t salt) : state(2166136261u ^ salt) {
    for (const char c : drive.serialNumber()) state = (state ^ static_cast<std::uint8_t>(c)) * 16777619u;
    // The shifts and XORs in next() turn 0 into 0, so a zero state would give nothing but zeros.
    if (state == 0) state = 1;
  }
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  void fill(LogWriter& log, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) log.u8(next() & 0xFF);
  }

 private:
  std::uint32_t state;
};

// From 1200 to 10199. Each call starts a new generator with the same salt, so all logs of one
// drive agree on the hours.
std::uint64_t powerOnHours(const Drive& drive) { return 1200 + static_cast<std::uint64_t>(DriveNoise(drive, 7).next() % 9000); }

LogWriter vendorHeader(const Drive& drive, const char* tag, std::uint32_t entries, std::uint16_t entrySize) {
  LogWriter log;
  // The widths put the version at offset 4, the header size at 6, the entry count at 8, the entry
  // size at 12, the serial number at 16 and the firmware at 36; four zeros complete the 48 bytes.
  log.text(tag, 4).u16(3).u16(vendorHeaderSize).u32(entries).u16(entrySize).u16(0);
  log.text(drive.serialNumber(), serialSize).text(drive.value("Firmware"), 8).zeros(4);
  return log;
}

// Nlog entries: a rising time stamp in microseconds, the event, core and severity, a parameter.
void nlogEntries(LogWriter& log, DriveNoise& noise, std::size_t count, std::uint8_t cores) {
  std::uint64_t time = 1000000;
  for (std::size_t i = 0; i < count; ++i) {
    // Steps of 250 to 50249 keep the time strictly rising, so the first and last entries give the
    // span.
    time += 250 + noise.next() % 50000;
    const std::uint32_t event = noise.next();
    // 8 + 2 + 1 + 1 + 4 bytes make up nlogEntrySize. Event codes run from 0x1000 to 0x103F, and
    // about one entry in eight gets severity 1.
    log.u64(time).u16(0x1000 + (event & 0x3F)).u8(i % cores).u8((event >> 8) % 8 == 0 ? 1 : 0).u32(noise.next());
  }
}

Bytes vendorNlog(const Drive& drive, const char* tag, std::uint32_t count, std::uint8_t cores, std::uint32_t salt) {
  LogWriter log = vendorHeader(drive, tag, count, nlogEntrySize);
  DriveNoise noise(drive, salt);
  nlogEntries(log, noise, count, cores);
  return log.take();
}

// The size test has to come first, as the other tests read the header. 64 nlog entries need 48 +
// 64 * 16 = 1072 bytes; more are accepted, which lets an assert log carry nlog entries behind its
// record.
bool hasVendorHeader(const Bytes& log, const char* tag, std::size_t entrySize) {
  if (log.size() < vendorHeaderSize || !std::equal(tag, tag + 4, log.begin())) return false;
  return readNumber(log, 12, 2) == entrySize &&
         vendorHeaderSize + readNumber(log, 8, 4) * entrySize <= log.size();
}

// One line per nlog entry, and the entries' count and time span.
void describeNlogEntries(const Bytes& log, std::size_t offset, std::size_t count, XmlObject& parsed,
                         std::string& lines) {
  static const char* const severities[] = {"INFO", "WARN"};
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = offset + i * nlogEntrySize;
    char line[96];
    // The caller has checked that all entries lie within the log. The severity byte is masked to 0
    // or 1, so whatever a file holds stays within the array.
    std::snprintf(line, sizeof line, "[%012llu us] core %u %s event 0x%04X param 0x%08X\n",
                  static_cast<unsigned long long>(readNumber(log, at, 8)), log[at + 10], severities[log[at + 11] & 1],
                  static_cast<unsigned>(readNumber(log, at + 8, 2)), static_cast<unsigned>(readNumber(log, at + 12, 4)));
    lines += line;
  }
  appendProperty(parsed, "Number of Entries", number(count));
  // An empty log has no time span, and count - 1 would wrap around.
  if (count == 0) return;
  appendProperty(parsed, "First Timestamp", number(readNumber(log, offset, 8)) + " us");
  appendProperty(parsed, "Last Timestamp", number(readNumber(log, offset + (count - 1) * nlogEntrySize, 8)) + " us");
}

std::string telemetryReason(const Drive& drive) { return serialTag + drive.serialNumber() + " FW:" + drive.value("Firmware"); }

// The persistent event log's events: firmware commit, time stamp change, power-on, thermal excursion.
struct EventKind {
  std::uint8_t type;
  const char* name;
  // The bytes after the event header; the length must match what persistentEventLog appends and
  // what describeEvent reads for this type.
  std::size_t length;
};
constexpr EventKind eventKinds[] = {
    {0x02, "Firmware Commit", 24}, {0x03, "Timestamp Change", 8}, {0x04, "Power-on or Reset", 16},
    {0x0D, "Thermal Excursion", 4}};

const EventKind* eventKind(std::uint8_t type) {
  for (const EventKind& kind : eventKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

void describeEvent(const Bytes& log, std::size_t at, const EventKind& kind, XmlObject& event) {
  const std::size_t data = at + eventHeaderSize;
  appendProperty(event, "Event Type", hex(kind.type, 2) + " (" + kind.name + ")");
  appendProperty(event, "Controller ID", number(readNumber(log, at + 4, 2)));
  appendProperty(event, "Event Timestamp", number(readNumber(log, at + 6, 8)));
  switch (kind.type) {
    case 0x02:
      appendProperty(event, "Old Firmware Revision", readText(log, data, 8));
      appendProperty(event, "New Firmware Revision", readText(log, data + 8, 8));
      appendProperty(event, "Firmware Slot", number(log[data + 17]));
      break;
    case 0x03:
      appendProperty(event, "Previous Timestamp", number(readNumber(log, data, 8)));
      break;
    case 0x04:
      appendProperty(event, "Firmware Revision", readText(log, data, 8));
      appendProperty(event, "Power Cycle Count", number(readNumber(log, data + 8, 8)));
      break;
    // Only 0x0D gets here, as the kind comes from eventKinds; a new kind needs its own case here
    // and in persistentEventLog.
    default:
      appendProperty(event, "Over Temperature", number(readNumber(log, data, 2)) + " K");
      appendProperty(event, "Threshold", number(readNumber(log, data + 2, 2)) + " K");
      break;
  }
}

}  // namespace

// The data area must be 1 to 3, as it indexes telemetryLastBlocks. The header names the last
// blocks of all three areas whichever is captured; area 2 adds blocks 1 to 3, which makes 2048
// bytes with the header block.
Bytes telemetryLog(const Drive& drive, const TelemetryCapture& capture) {
  LogWriter log;
  log.u8(capture.hostInitiated ? hostInitiatedLog : controllerInitiatedLog).zeros(4);
  log.u8(0x5C).u8(0xD2).u8(0xE4);  // the maker's IEEE OUI
  for (const std::uint16_t last : telemetryLastBlocks) log.u16(last);
  // Fills offsets 14 to 381, so that the flag lands at 382, the generation at 383 and the reason
  // at 384. The log must not already be longer than the size given to padTo, or the unsigned
  // difference wraps.
  log.padTo(382).u8(capture.controllerDataAvailable ? 1 : 0).u8(capture.generation);
  log.text(telemetryReason(drive), blockSize - reasonOffset, '\0');
  DriveNoise noise(drive, capture.hostInitiated ? 1 : 2);
  const std::size_t blocks = telemetryLastBlocks[capture.dataArea - 1];
  for (std::size_t block = 1; block <= blocks; ++block) {
    log.text("TLMB", 4).u32(block).u32(capture.generation).u32(0);
    noise.fill(log, blockSize - 16);
  }
  return log.take();
}

Bytes persistentEventLog(const Drive& drive, std::uint16_t generation) {
  DriveNoise noise(drive, 3);
  const std::uint64_t hours = powerOnHours(drive);
  const std::uint64_t cycles = 40 + hours / 100;
  LogWriter log;
  // The zero at offset 8 holds the place of the total length, which is known only once the events
  // are written.
  log.u8(persistentEventLogId).zeros(3).u32(std::size(eventKinds)).u64(0).u8(1).u8(0).u16(blockSize);
  // The events below start from the same base and span little more than four hours, so with at
  // least 1200 hours added this time stamp is later than all of theirs.
  log.u64(1767225600000ull + hours * 3600000ull).u64(hours).u64(0).u64(cycles).u16(0x1D82).u16(0x1D82);
  log.text(drive.serialNumber(), serialSize).text(drive.value("ModelNumber"), 40);
  log.text("nqn.2026-01.com.korvo:nvme:" + drive.serialNumber(), 256, '\0');
  log.u16(generation).u32(0);
  log.padTo(480);
  log.u32(0x0000201C).zeros(28);  // the events it reports: types 2, 3, 4 and 13
  std::uint64_t time = 1767225600000ull;
  for (const EventKind& kind : eventKinds) {
    time += 60000 + noise.next() % 3600000;
    // The third byte counts the header bytes after it, 24 - 3 = 21. The last field, at offset 22,
    // is the length by which the decoder steps to the next event, so each case below must append
    // exactly that many bytes.
    log.u8(kind.type).u8(1).u8(eventHeaderSize - 3).u8(0).u16(0).u64(time).zeros(6).u16(0).u16(kind.length);
    switch (kind.type) {
      case 0x02:
        log.text("SIM10160", 8).text(drive.value("Firmware"), 8).u8(1).u8(2).zeros(6);
        break;
      case 0x03:
        log.u64(time - 5000);
        break;
      case 0x04:
        log.text(drive.value("Firmware"), 8).u64(cycles);
        break;
      default:
        log.u16(353).u16(343);
        break;
    }
  }
  // 512 bytes of header, four event headers of 24 and 24 + 8 + 16 + 4 bytes of data give 660.
  log.put64(8, log.size());
  return log.take();
}

Bytes nlog(const Drive& drive) { return vendorNlog(drive, "NLOG", 64, 4, 4); }

Bytes bridgeNlog(const Drive& drive) { return vendorNlog(drive, "BNLG", 32, 2, 5); }

Bytes eventLog(const Drive& drive) {
  static const char* const events[] = {"Power on", "Unsafe shutdown", "FW activated", "Temp warning", "Power on",
                                       "Format NVM", "Power on", "Self-test done"};
  LogWriter log = vendorHeader(drive, "EVLG", std::size(events), 32);
  // Goes back 8 * 12 = 96 hours; the loop adds 12 before each entry, so the last event falls on
  // the current power-on hours. The minimum of 1200 keeps this from going below zero.
  std::uint64_t hours = powerOnHours(drive) - std::size(events) * 12;
  std::uint16_t code = 0x10;
  for (const char* event : events) {
    hours += 12;
    // 8 + 4 + 2 + 1 + 1 + 16 bytes make the entry size of 32. The flag is 1 for the unsafe
    // shutdown and the temperature warning, picked by their first letters.
    log.u64(hours * 3600).u32(hours).u16(code++).u8(event[0] == 'U' || event[0] == 'T' ? 1 : 0).u8(0).text(event, 16);
  }
  return log.take();
}

Bytes assertLog(const Drive& drive) {
  constexpr std::uint32_t nlogCount = 16;
  LogWriter log = vendorHeader(drive, "ASRT", 1, assertRecordSize);
  const std::uint64_t hours = powerOnHours(drive) / 2;
  // The 64-byte record: hours at 8, line at 12, source file at 16 and the nlog count at 44. The
  // vendor header counts this record alone, not the nlog entries after it.
  log.u64(hours * 3600).u32(hours).u32(1184).text("nand_channel.c", 24).u32(0xA55E).u32(nlogCount).zeros(16);
  DriveNoise noise(drive, 6);
  nlogEntries(log, noise, nlogCount, 4);
  return log.take();
}

Bytes systemSnapshot(const Drive& drive) {
  struct Section {
    std::uint16_t id;
    std::size_t length;
  };
  constexpr Section sections[] = {{1, 256}, {2, 128}, {3, 64}, {4, 64}};  // identify, health, slots, registers
  // The entry size is 0 because the sections differ in length; each carries its own length in an
  // 8-byte prefix instead.
  LogWriter log = vendorHeader(drive, "SSNP", std::size(sections), 0);
  DriveNoise noise(drive, 8);
  for (const Section& section : sections) {
    log.u16(section.id).u16(0).u32(section.length);
    noise.fill(log, section.length);
  }
  return log.take();
}

Status describeTelemetryLog(const Bytes& log, XmlObject& parsed) {
  if (log.size() < blockSize) return FeatureStatus::telemetryFileSizeTooSmallForValidTelemetry();
  if (log[0] != hostInitiatedLog && log[0] != controllerInitiatedLog) return FeatureStatus::failedToRetrieveTelemetryData();
  int areas = 0;
  for (int area = 0; area < 3; ++area) {
    // The + 1 counts the header block. A file of 2048 bytes holds area 2, (3 + 1) * 512, but not
    // area 3, which needs 4096, so areas becomes 2.
    if ((readNumber(log, 8 + 2 * static_cast<std::size_t>(area), 2) + 1) * blockSize <= log.size()) areas = area + 1;
  }
  if (areas == 0) return FeatureStatus::telemetryObjectSizeOverrunsTelemetryDataSize();
  const std::string reason = readText(log, reasonOffset, blockSize - reasonOffset);
  // In "SN:ABC FW:1" the first blank is at 6, so substr(3, 3) gives ABC. A reason without the tag
  // leaves the key empty.
  const std::string serial = reason.rfind(serialTag, 0) == 0 ? reason.substr(3, reason.find(' ') - 3) : "";
  parsed.setAttribute("name", "TelemetryLog");
  parsed.setAttribute("key", serial);
  appendProperty(parsed, "Log Identifier", hex(log[0], 2) + (log[0] == hostInitiatedLog ? " (Host-Initiated)" : " (Controller-Initiated)"));
  appendProperty(parsed, "IEEE OUI", hex(readNumber(log, 5, 3), 6));
  for (int area = 0; area < 3; ++area) {
    appendProperty(parsed, "Data Area " + std::to_string(area + 1) + " Last Block",
                   number(readNumber(log, 8 + 2 * static_cast<std::size_t>(area), 2)));
  }
  appendProperty(parsed, "Data Areas In File", std::to_string(areas));
  appendProperty(parsed, "Controller-Initiated Data Available", number(log[382]));
  appendProperty(parsed, "Controller-Initiated Data Generation Number", number(log[383]));
  appendProperty(parsed, "Reason Identifier", reason);
  return success;
}

Status describePersistentEventLog(const Bytes& log, XmlObject& parsed) {
  // 512 bytes cover every header field read below. The stored length may be smaller than the log,
  // and bytes beyond it are ignored.
  if (log.size() < blockSize || log[0] != persistentEventLogId || readNumber(log, 8, 8) > log.size()) {
    return FeatureStatus::couldNotParsePersistentEventLogLogMay();
  }
  const std::size_t end = static_cast<std::size_t>(readNumber(log, 8, 8));
  parsed.setAttribute("name", "persistenteventlog");
  parsed.setAttribute("key", readText(log, 56, serialSize));
  appendProperty(parsed, "Log Identifier", hex(log[0], 2));
  appendProperty(parsed, "Total Number of Events", number(readNumber(log, 4, 4)));
  appendProperty(parsed, "Total Log Length", number(end));
  appendProperty(parsed, "Log Revision", number(log[16]));
  appendProperty(parsed, "Timestamp", number(readNumber(log, 20, 8)));
  appendProperty(parsed, "Power On Hours", number(readNumber(log, 28, 8)));
  appendProperty(parsed, "Power Cycle Count", number(readNumber(log, 44, 8)));
  appendProperty(parsed, "Serial Number", readText(log, 56, serialSize));
  appendProperty(parsed, "Model Number", readText(log, 76, 40));
  appendProperty(parsed, "Generation Number", number(readNumber(log, 372, 2)));
  std::size_t at = blockSize;
  // The walk goes by the stored length, not by the header's event count; a rest of fewer than 24
  // bytes ends it without an error.
  for (std::size_t index = 0; at + eventHeaderSize <= end; ++index) {
    const std::size_t length = static_cast<std::size_t>(readNumber(log, at + 22, 2));
    const EventKind* kind = eventKind(log[at]);
    // describeEvent reads at fixed offsets, so the length must be exactly the table's and the data
    // must end within the log. Events already appended stay in parsed, which answerParse drops on
    // an error.
    if (kind == nullptr || length != kind->length || at + eventHeaderSize + length > end) {
      return FeatureStatus::couldNotParsePersistentEventLogLogMay();
    }
    XmlObject& event = appendObject(parsed, "Event");
    event.setAttribute("key", std::to_string(index));
    describeEvent(log, at, *kind, event);
    at += eventHeaderSize + length;
  }
  return success;
}

Status describeNlog(const Bytes& log, bool assertLogData, XmlObject& parsed, std::string& lines) {
  const bool bridge = hasVendorHeader(log, "BNLG", nlogEntrySize);
  if (assertLogData) {
    if (!hasVendorHeader(log, "ASRT", assertRecordSize) || readNumber(log, 8, 4) < 1) {
      return FeatureStatus::invalidAssertLogData();
    }
    const std::size_t record = vendorHeaderSize;
    const std::size_t count = static_cast<std::size_t>(readNumber(log, record + 44, 4));
    const std::size_t entries = record + assertRecordSize;
    // hasVendorHeader vouches only for the record, so the entries behind it need their own check:
    // 48 + 64 + 16 * 16 = 368 bytes for a log from assertLog.
    if (entries + count * nlogEntrySize > log.size()) return FeatureStatus::invalidAssertLogData();
    parsed.setAttribute("name", "assert");
    parsed.setAttribute("key", readText(log, serialOffset, serialSize));
    appendProperty(parsed, "Assert Source File", readText(log, record + 16, 24));
    appendProperty(parsed, "Assert Line", number(readNumber(log, record + 12, 4)));
    appendProperty(parsed, "Assert Power On Hours", number(readNumber(log, record + 8, 4)));
    describeNlogEntries(log, entries, count, parsed, lines);
    return success;
  }
  // Both kinds of nlog share one entry layout; the tag alone tells them apart and picks the name.
  if (!bridge && !hasVendorHeader(log, "NLOG", nlogEntrySize)) return FeatureStatus::invalidNlogHeader();
  parsed.setAttribute("name", bridge ? "bridgenlog" : "nlog");
  parsed.setAttribute("key", readText(log, serialOffset, serialSize));
  appendProperty(parsed, "Format Version", number(readNumber(log, 4, 2)));
  describeNlogEntries(log, vendorHeaderSize, static_cast<std::size_t>(readNumber(log, 8, 4)), parsed, lines);
  return success;
}

}  // namespace quillon::simulator
