/*
 * Answers Identify and HealthScan requests from the values and records a drive already holds,
 * changing none of them. For Identify, the request is parsed once, each drive's structures are
 * built in a separate object, and only a complete answer is moved into the reply. For HealthScan,
 * the covered drives are chosen first, each is then reported, and the overall verdict goes into
 * the output as a property while the handler itself succeeds. Both handlers rely on the drives and
 * the namedDrives flag being set: a problem with a named drive fails the request, while an unnamed
 * drive that does not fit is left out.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "simulator/Document.h"
#include "simulator/Exchange.h"
#include "simulator/Namespaces.h"
#include "simulator/Statuses.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/veski/interface/RequestVocabulary.h"

// The NVMe Identify structures of the drives and their namespaces, the ATA identify data of a
// SATA drive, and the health scan of the server's drives.
namespace quillon::simulator {

namespace {

using vesk::core::Status;
using vesk::core::xml::XmlObject;
namespace FeatureStatus = vesk::core::FeatureStatus;
namespace KitStatus = vesk::core::KitStatus;

const Status success = KitStatus::completedSuccessfully();

// NVMe's identifier for all namespaces together. It is also the highest 32-bit value, so it serves
// as the upper limit for a requested identifier.
constexpr std::uint64_t broadcastNamespace = 0xFFFFFFFF;
constexpr std::uint32_t vendorId = 0x1F9D;
constexpr std::uint32_t ieeeOui = 0x3A5F21;
constexpr std::size_t vendorSpecificBytes = 1024;  // the controller structure's last kilobyte
constexpr std::uint64_t minimumHealthySpare = 10;   // percent

// The hexadecimal text of a value with a fixed number of digits.
std::string hex(std::uint64_t value, int digits) {
  // Sixteen digits with the prefix and the terminator take 19 characters, so the buffer holds any
  // 64-bit value at the widths used here. The digit count is a minimum: 0x5E with four digits
  // gives "0x005E", and a wider value is not cut.
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

// Reads decimal or hexadecimal text and gives nothing, instead of 0, when it is no usable number,
// so callers can tell a bad value from a real zero.
std::optional<std::uint64_t> number(const std::string& text) {
  if (text.empty() || !(vesk::core::isNumeric(text) || vesk::core::isHexString(text))) return std::nullopt;
  // The prefix does not count as digits: "0x" alone has none and gives nothing. Sixteen
  // hexadecimal digits fill 64 bits, so longer text is refused before the conversion.
  const std::size_t digits = text.size() - (vesk::core::startsWith(text, "0x", true) ? 2 : 0);
  if (digits == 0 || digits > 16 || (vesk::core::isNumeric(text) && text.size() > 19)) return std::nullopt;
  return vesk::core::stringToInt<std::uint64_t>(text);
}

// Missing and malformed text both give the fallback, so a caller has to pick one that suits both
// cases.
std::uint64_t numberOr(const std::string& text, std::uint64_t fallback) { return number(text).value_or(fallback); }

// A stable 64-bit number from a text, for the identifiers a drive was made with.
std::uint64_t fingerprint(const std::string& text) {
  // Uses nothing but the text, so a drive reports the same identifiers in every reply. Changing a
  // constant here changes every identifier derived from it. The multiplication is meant to wrap at
  // 64 bits.
  std::uint64_t hash = 1469598103934665603ULL;
  for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

// One field of a structure: its name in the structure, the value and what it holds.
void field(XmlObject& structure, const std::string& name, const std::string& value, const std::string& description) {
  appendProperty(structure, name, value).setAttribute("description", description);
}

// The vendor-specific bytes, which the tool does not show.
void vendorPayload(XmlObject& structure, const Drive& drive, std::size_t size) {
  std::string bytes = drive.serialNumber() + " " + drive.value("ModelNumber") + " " + drive.value("Firmware");
  // Pads with zero bytes or cuts, so the text has exactly two digits per byte of the size: 1024
  // bytes give 2048 digits.
  bytes.resize(size, '\0');
  std::string text;
  // Dropping the first two characters removes the "0x": 'A' adds "41". The unsigned type matters,
  // since a negative char would widen to sixteen digits.
  for (const unsigned char c : bytes) text += hex(c, 2).substr(2);
  appendProperty(structure, "VendorUniqueIdentifyPayload", text);
}

std::string controllerId(const Drive& drive) { return drive.value("NVMeControllerID"); }

// A record without a readable identifier counts as 0, which is no valid NVMe namespace.
std::uint64_t namespaceId(const Record& space) {
  const auto found = space.find("NamespaceId");
  return found == space.end() ? 0 : numberOr(found->second, 0);
}

// The result points into the drive's own list and is good only while that list is unchanged. Null
// means that no record has the identifier.
const Record* findNamespace(const Drive& drive, std::uint64_t id) {
  for (const Record& space : drive.namespaces) {
    if (namespaceId(space) == id) return &space;
  }
  return nullptr;
}

bool isAttached(const Record& space) { return vesk::core::equals(recordValue(space, "Attached"), "true", true); }

// The OUI fills the top 24 bits and the hash, shifted down to 40 bits, fills the rest, so the two
// never overlap and each result starts with 0x3A5F21. The slash keeps serial "A1" with namespace 2
// apart from serial "A" with namespace 12.
std::uint64_t eui64(const Drive& drive, std::uint64_t id) {
  return (std::uint64_t(ieeeOui) << 40) | (fingerprint(drive.serialNumber() + "/" + std::to_string(id)) >> 24);
}

// Gives 32 digits after one "0x": the first sixteen are the same for all namespaces of a drive,
// and the last sixteen are the namespace's EUI64, which sets them apart.
std::string nguid(const Drive& drive, std::uint64_t id) {
  return hex(fingerprint("nguid/" + drive.serialNumber()), 16) + hex(eui64(drive, id), 16).substr(2);
}

void identifyController(XmlObject& output, const Drive& drive) {
  XmlObject& s = appendObject(output, "Identify Controller");
  // The list is tested first because front() on an empty one is undefined.
  const bool firstSlotReadOnly =
      !drive.firmwareSlots.empty() && recordValue(drive.firmwareSlots.front(), "ReadOnly") == "True";
  const bool management = drive.value("NamespaceManagementSupported") == "True";
  field(s, "VID", hex(vendorId, 4), "PCI Vendor ID");
  field(s, "SSVID", hex(vendorId, 4), "PCI Subsystem Vendor ID");
  field(s, "SN", drive.serialNumber(), "Serial Number");
  field(s, "MN", drive.value("ModelNumber"), "Model Number");
  field(s, "FR", drive.value("Firmware"), "Firmware Revision");
  field(s, "RAB", "6", "Recommended Arbitration Burst");
  field(s, "IEEE", hex(ieeeOui, 6), "IEEE OUI Identifier");
  field(s, "CMIC", "0x00", "Controller Multi-Path I/O and Namespace Sharing Capabilities");
  // A power of two in units of the controller's minimum page size, so 5 allows 32 pages.
  field(s, "MDTS", "5", "Maximum Data Transfer Size");
  field(s, "CNTLID", hex(numberOr(controllerId(drive), 0), 4), "Controller ID");
  field(s, "VER", "1.4.0", "Version");
  // The two values differ in bit 3 (0x08), which tells the host that namespace management commands
  // are supported.
  field(s, "OACS", hex(management ? 0x5E : 0x56, 4), "Optional Admin Command Support");
  field(s, "ACL", "3", "Abort Command Limit");
  field(s, "AERL", "7", "Asynchronous Event Request Limit");
  // Bit 0 says that the first slot is read-only and the slot count sits above it: three slots with
  // a read-only first one give 3 * 2 + 1, "0x07".
  field(s, "FRMW", hex((drive.firmwareSlots.size() << 1) | (firstSlotReadOnly ? 1 : 0), 2), "Firmware Updates");
  field(s, "LPA", "0x0E", "Log Page Attributes");
  // Zero-based like the power state count below: 63 means 64 entries, and 0 there means one state.
  field(s, "ELPE", "63", "Error Log Page Entries");
  field(s, "NPSS", "0", "Number of Power States Support");
  field(s, "WCTEMP", "343", "Warning Composite Temperature Threshold (Kelvin)");
  field(s, "CCTEMP", "353", "Critical Composite Temperature Threshold (Kelvin)");
  field(s, "TNVMCAP", std::to_string(numberOr(drive.value("PhysicalSize"), 0)), "Total NVM Capacity (bytes)");
  field(s, "UNVMCAP", std::to_string(namespaces::freeBytes(drive)), "Unallocated NVM Capacity (bytes)");
  // Each hexadecimal digit is a power of two, so 6 stands for 64-byte submission entries, and 4 in
  // the next field for 16-byte completion entries.
  field(s, "SQES", "0x66", "Submission Queue Entry Size");
  field(s, "CQES", "0x44", "Completion Queue Entry Size");
  field(s, "NN", drive.value("NumberOfNamespacesSupported"), "Number of Namespaces");
  field(s, "ONCS", "0x005F", "Optional NVM Command Support");
  field(s, "VWC", "0x00", "Volatile Write Cache");
  field(s, "SUBNQN", "nqn.2021-04.com.korvo:nvm-subsystem-sn-" + drive.serialNumber(), "NVM Subsystem NVMe Qualified Name");
  vendorPayload(s, drive, vendorSpecificBytes);
}

// The power of two of a block size, as a format lists its data size.
unsigned log2Of(std::uint32_t size) {
  // Counts the halvings until 1 is left: 512 gives 9 and 4096 gives 12. A size that is no power of
  // two is rounded down, and 0 gives 0.
  unsigned shift = 0;
  while ((size >> shift) > 1) ++shift;
  return shift;
}

// The LBA formats as the drive makes them: their index, data size and metadata size.
void lbaFormats(XmlObject& structure) {
  for (std::uint64_t index = 0; index < namespaces::lbaFormatCount(); ++index) {
    // Dereferenced without a test, so there must be a format for every index below the count.
    const namespaces::LbaFormat& format = *namespaces::lbaFormat(index);
    const std::string number = std::to_string(index);
    // Data blocks of 4096 bytes with 8 bytes of metadata read "MS:8 LBADS:12 RP:0".
    field(structure, "LBAF" + number,
          "MS:" + std::to_string(format.metadataSize) + " LBADS:" + std::to_string(log2Of(format.dataSize)) + " RP:0",
          "LBA Format " + number + " Support");
  }
}

// The namespace as it stands, all zeros for one that is not active, and the capabilities common
// to every namespace for the broadcast identifier.
void identifyNamespace(XmlObject& output, const Drive& drive, std::uint64_t id, const Record* space) {
  XmlObject& s = appendObject(output, "Identify Namespace");
  s.setAttribute("key", std::to_string(id));
  // A namespace that exists but is not attached counts as inactive too. The later uses of space
  // all depend on this flag, which also covers the null pointer.
  const bool active = space != nullptr && isAttached(*space);
  const bool formats = active || id == broadcastNamespace;
  field(s, "NSZE", active ? recordValue(*space, "Size") : "0", "Namespace Size (blocks)");
  field(s, "NCAP", active ? recordValue(*space, "Capacity") : "0", "Namespace Capacity (blocks)");
  // Utilization repeats the capacity, so an active namespace reads as fully used.
  field(s, "NUSE", active ? recordValue(*space, "Capacity") : "0", "Namespace Utilization (blocks)");
  field(s, "NSFEAT", "0x00", "Namespace Features");
  // The count is zero-based.
  field(s, "NLBAF", formats ? std::to_string(namespaces::lbaFormatCount() - 1) : "0", "Number of LBA Formats");
  field(s, "FLBAS", hex(active ? namespaces::formatIndexOf(*space) : 0, 2), "Formatted LBA Size");
  field(s, "NMIC", hex(active && namespaces::isShared(*space) ? 1 : 0, 2),
        "Namespace Multi-path I/O and Namespace Sharing Capabilities");
  // An inactive namespace gets no identifier fields at all, not zero ones.
  if (active) {
    field(s, "NGUID", nguid(drive, id), "Namespace Globally Unique Identifier");
    field(s, "EUI64", hex(eui64(drive, id), 16), "IEEE Extended Unique Identifier");
  }
  if (formats) lbaFormats(s);
}

// The identifiers are computed from the drive and the number, so they match those in the namespace
// structure. The caller must first make sure that the namespace is attached.
void namespaceDescriptors(XmlObject& output, const Drive& drive, std::uint64_t id) {
  XmlObject& s = appendObject(output, "Namespace Identification Descriptor List");
  s.setAttribute("key", std::to_string(id));
  field(s, "EUI64", hex(eui64(drive, id), 16), "NIDT 1h: IEEE Extended Unique Identifier");
  field(s, "NGUID", nguid(drive, id), "NIDT 2h: Namespace Globally Unique Identifier");
}

void namespaceList(XmlObject& output, const Drive& drive, const char* name, bool activeOnly) {
  XmlObject& s = appendObject(output, name);
  std::vector<std::uint64_t> ids;
  for (const Record& space : drive.namespaces) {
    // With records 3 and 1, where 3 is detached, the active list holds 1 and the allocated list
    // holds 1 and 3.
    if (!activeOnly || isAttached(space)) ids.push_back(namespaceId(space));
  }
  // NVMe lists namespaces by rising identifier, and the drive's records may stand in another
  // order.
  std::sort(ids.begin(), ids.end());
  for (const std::uint64_t id : ids) appendProperty(s, "NamespaceId", std::to_string(id));
}

// A drive is shown with a single controller, so the list has either that one or nothing.
void controllerList(XmlObject& output, const Drive& drive, bool attached) {
  XmlObject& s = appendObject(output, "Controller List");
  appendProperty(s, "NumberOfIdentifiers", attached ? "1" : "0");
  if (attached) appendProperty(s, "NVMeControllerID", controllerId(drive));
}

void uuidList(XmlObject& output, const Drive& drive) {
  XmlObject& s = appendObject(output, "UUID List");
  // Sixteen digits from the serial number and sixteen from the model make the 32 digits that are
  // cut below into groups of 8, 4, 4, 4 and 12.
  const std::string uuid = hex(fingerprint("uuid/" + drive.serialNumber()), 16).substr(2) +
                           hex(fingerprint("uuid/" + drive.value("ModelNumber")), 16).substr(2);
  field(s, "UUID 1", uuid.substr(0, 8) + "-" + uuid.substr(8, 4) + "-" + uuid.substr(12, 4) + "-" + uuid.substr(16, 4) +
                         "-" + uuid.substr(20), "Vendor Specific");
}

// The ATA IDENTIFY DEVICE data of a SATA drive.
void ataIdentify(XmlObject& output, const Drive& drive) {
  XmlObject& s = appendObject(output, "ATA Identify Device");
  field(s, "SerialNumber", drive.serialNumber(), "Words 10-19");
  field(s, "FirmwareRevision", drive.value("Firmware"), "Words 23-26");
  field(s, "ModelNumber", drive.value("ModelNumber"), "Words 27-46");
  field(s, "QueueDepth", "32", "Word 75");
  field(s, "SATACapabilities", "Gen3 6.0Gb/s, NCQ", "Word 76");
  field(s, "MajorVersion", "ACS-4", "Word 80");
  // The stored value is the last address counted from zero, so the number of sectors is one more:
  // 999 gives 1000.
  field(s, "UserAddressableSectors", std::to_string(numberOr(drive.value("MaximumLBA"), 0) + 1), "Words 100-103");
  field(s, "LogicalSectorSize", drive.value("SectorSize"), "Words 117-118");
  field(s, "TrimSupported", "True", "Word 169");
  field(s, "RotationRate", "1 (non-rotating medium)", "Word 217");
  vendorPayload(s, drive, 62);
}

// The identifier stays 0 when the request gives none, and the structures that need a namespace
// then refuse it.
struct IdentifyRequest {
  std::vector<std::string> structures;  // CNS values in request order
  std::uint64_t namespaceId = 0;
};

// One drive's answer to the structures asked for.
Status identify(XmlObject& output, const Drive& drive, const IdentifyRequest& asked) {
  // With no structure asked for, each drive gives the identify data of its own kind, so this works
  // for NVMe and SATA drives alike.
  if (asked.structures.empty()) {
    drive.isNVMe() ? identifyController(output, drive) : ataIdentify(output, drive);
    return success;
  }
  // Numbered structures exist for NVMe alone. The caller looks for this very status to skip a SATA
  // drive nobody named, so another status here would fail the whole request.
  if (!drive.isNVMe()) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  const std::uint64_t id = asked.namespaceId;
  const Record* space = findNamespace(drive, id);
  const std::uint64_t supported = numberOr(drive.value("NumberOfNamespacesSupported"), 1);
  // A failure part of the way leaves the earlier structures in the output, which is why the caller
  // passes a separate object. The numbers are compared as decimal text, so "0x13" is not taken for
  // 19.
  for (const std::string& cns : asked.structures) {
    if (cns == "0") {
      // With 32 namespaces supported, 1 to 32 pass even if nothing was created there and then read
      // as zeros; 33 is refused, and the broadcast identifier passes.
      if (id == 0 || (id > supported && id != broadcastNamespace)) return FeatureStatus::invalidNamespaceIDGiven();
      identifyNamespace(output, drive, id, space);
    } else if (cns == "1") {
      identifyController(output, drive);
    } else if (cns == "2") {
      namespaceList(output, drive, "Active Namespace ID List", true);
    } else if (cns == "3") {
      if (space == nullptr || !isAttached(*space)) return FeatureStatus::invalidNamespaceIDGiven();
      namespaceDescriptors(output, drive, id);
    } else if (cns == "16") {
      namespaceList(output, drive, "Allocated Namespace ID List", false);
    } else if (cns == "18") {
      // The namespace must exist but need not be attached; a detached one gives a list with a
      // count of 0.
      if (space == nullptr) return FeatureStatus::invalidNamespaceIDGiven();
      controllerList(output, drive, isAttached(*space));
    } else if (cns == "19") {
      // Lists the drive's controller whatever namespace was given, so nothing is checked here.
      controllerList(output, drive, true);
    } else if (cns == "23") {
      uuidList(output, drive);
    } else {
      return statuses::withDetail(KitStatus::invalidArguments(), "CNS " + cns + " is not supported");
    }
  }
  return success;
}

// Without a drive named, the drives that have no such structure are left out.
Status answerIdentify(Exchange& exchange) {
  IdentifyRequest asked;
  asked.structures = exchange.values("ControllerNamespaceStructure");
  if (exchange.has("NamespaceId")) {
    const auto id = number(exchange.value("NamespaceId"));
    // Refuses unreadable text and anything beyond 32 bits. A request without the property skips
    // this and keeps 0.
    if (!id || *id > broadcastNamespace) return FeatureStatus::invalidNamespaceIDGiven();
    asked.namespaceId = *id;
  }
  XmlObject& output = exchange.output();
  for (const Drive* drive : exchange.drives) {
    // Collected apart from the reply, so a drive that fails or is skipped leaves no half-filled
    // entry there.
    XmlObject answer;
    const Status status = identify(answer, *drive, asked);
    if (status.getCode() != 0) {
      // Only the unsupported status lets the loop go on, and only when no drive was named. Other
      // failures, such as a bad namespace identifier, end the request even then.
      if (exchange.namedDrives || status != FeatureStatus::selectedDriveDoesNotSupportThisFeature()) return status;
      continue;
    }
    XmlObject& device = appendObject(output, "Korvo SSD");
    device.setAttribute("key", drive->value("Index"));
    for (auto& structure : answer.objects) device.objects.push_back(std::move(structure));
  }
  // Reached when every drive was skipped, for example with SATA drives only and an NVMe structure
  // asked for.
  if (output.objects.empty()) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  return success;
}

// The first failing test sets the finding and the rest are skipped. The result is whether the text
// is empty, so the caller must pass an empty one. Used endurance fails from 100 on and spare fails
// below 10. Values a drive lacks fall back to passing ones, so a missing wear counter alone does
// not make it unhealthy.
bool isHealthy(const Drive& drive, std::string& finding) {
  if (drive.value("DeviceStatus") != "Healthy") finding = "Device status is " + drive.value("DeviceStatus");
  else if (numberOr(drive.value("CriticalWarnings"), 0) != 0) finding = "Critical warnings are raised";
  else if (numberOr(drive.value("PercentageUsed"), 0) >= 100) finding = "Rated endurance is used up";
  else if (numberOr(drive.value("AvailableSpare"), 100) < minimumHealthySpare) finding = "Available spare is low";
  return finding.empty();
}

// The two kinds of scan use different members: fullScan counts only together with readScan, and
// logFolder only without it.
struct ScanRequest {
  bool readScan = false;
  bool fullScan = false;
  std::string logFolder;
};

// One drive's findings; false when the drive is not healthy.
bool scanDrive(XmlObject& output, const Drive& drive, const ScanRequest& scan) {
  XmlObject& result = appendObject(output, "Korvo SSD");
  result.setAttribute("key", drive.value("Index"));
  appendProperty(result, "SerialNumber", drive.serialNumber());
  std::string finding;
  const bool healthy = isHealthy(drive, finding);
  appendProperty(result, "SMARTCheck", healthy ? "Passed" : "Failed: " + finding);
  appendProperty(result, "IdentifyCheck", "Passed");
  if (scan.readScan) {
    const std::uint64_t blocks = numberOr(drive.value("MaximumLBA"), 0) + 1;
    appendProperty(result, "ScanType", scan.fullScan ? "Full read scan" : "Fast read scan");
    // A fast scan reports a hundredth of the blocks, rounded down: 1000 blocks give 10, and fewer
    // than 100 give 0.
    appendProperty(result, "LBAsRead", std::to_string(scan.fullScan ? blocks : blocks / 100));
    appendProperty(result, "ReadErrors", "0");
  } else {
    appendProperty(result, "ScanType", "Store logs");
    appendProperty(result, "LogsCollected", drive.isNVMe() ? "SMART, Identify, Telemetry, Nlog" : "SMART, Identify, Event log");
    appendProperty(result, "LogFolder", scan.logFolder);
  }
  appendProperty(result, "HealthStatus", healthy ? "Healthy" : "Unhealthy");
  return healthy;
}

// The drives a scan covers: the operating system's drive only when it is allowed.
Status scannedDrives(const Exchange& exchange, std::vector<const Drive*>& drives) {
  // The system drive is included by default; it is left out only when the property is there
  // without the value "true".
  const bool includeOS = !exchange.has("IncludeOS") || exchange.isTrue("IncludeOS");
  for (const Drive* drive : exchange.drives) {
    if (drive->boot && !includeOS) {
      // Naming the system drive while excluding it is a contradiction and fails the request. In a
      // scan of all drives it is quietly passed over.
      if (exchange.namedDrives) return FeatureStatus::restrictedFeatureOnOSDrive();
      continue;
    }
    drives.push_back(drive);
  }
  return drives.empty() ? FeatureStatus::noDeviceSelected() : success;
}

Status answerHealthScan(Exchange& exchange) {
  // Data integrity runs on a drive letter, which this system has none of.
  if (exchange.isTrue("DataIntegrityScan")) return FeatureStatus::thisFeatureIsNotSupportedOnThisOperating();
  ScanRequest scan;
  scan.readScan = exchange.isTrue("ReadScan");
  scan.fullScan = exchange.isTrue("FullScan");
  scan.logFolder = exchange.has("DirectoryPath") ? exchange.value("DirectoryPath") : ".";
  boost::system::error_code error;
  // The folder matters only when logs are stored, so a read scan does not check it. The overload
  // with an error code makes an unreadable path count as no directory instead of throwing.
  if (!scan.readScan && !boost::filesystem::is_directory(scan.logFolder, error)) {
    return statuses::withDetail(FeatureStatus::directoryDoesNotExist(), scan.logFolder);
  }
  std::vector<const Drive*> drives;
  const Status selected = scannedDrives(exchange, drives);
  if (selected.getCode() != 0) return selected;

  XmlObject& output = exchange.output();
  bool allHealthy = true;
  // scanDrive stands on the left so that it runs for every drive. With the operands swapped, the
  // first unhealthy drive would stop the later ones from being scanned and reported.
  for (const Drive* drive : drives) allHealthy = scanDrive(output, *drive, scan) && allHealthy;
  if (exchange.isTrue("IncludeSystemInfo")) {
    XmlObject& system = appendObject(output, "System Information");
    appendProperty(system, "OperatingSystem", "ESXi");
    appendProperty(system, "DrivesScanned", std::to_string(drives.size()));
  }
  const Status verdict = allHealthy ? success : FeatureStatus::deviceIsUnhealthyBasedOnDeviceStatusCalculations();
  // The request counts as answered even when a drive is unhealthy, so the verdict travels as a
  // code in the output and the handler returns success.
  appendProperty(output, vesk::interfaces::veski::vocabulary::healthScanStatusCode, std::to_string(verdict.getCode()));
  return success;
}

}  // namespace

void addIdentifyFeatures(FeatureHandlers& handlers) {
  // Handlers are found by feature name and request type together. Assigning replaces a handler
  // already registered under the same pair.
  handlers[{"Identify", "Method"}] = answerIdentify;
  handlers[{"HealthScan", "Method"}] = answerHealthScan;
}

}  // namespace quillon::simulator
