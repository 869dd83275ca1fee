/*
 * Answers reads and writes of feature dwords against the values stored on the simulated drives. A
 * request enters at runNVMeFeature, which checks the drives, finds the feature's row in a fixed
 * table and hands it to getFeature or setFeature. Each row says which bits belong to which drive
 * value: currentValue packs those values into a dword and storeFields unpacks one, so the two must
 * stay inverse to each other. Drive values are written only after the checks have passed, so a
 * refused set leaves the drives as they were.
 */
#include <vector>

#include "simulator/Document.h"
#include "simulator/MethodFeatures.h"
#include "simulator/RegularFile.h"
#include "simulator/Statuses.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Strings.h"

// NVMe features as Get Features and Set Features see them (NVMeFeatures Method): each feature is
// one dword whose fields are drive values under their dictionary names, so what the set commands
// change is what a feature get reports. A field the drive holds no value for reads as the
// feature's default. The drives keep no saved values: "saved" reads the default, and a set with
// Save is refused.
namespace quillon::simulator::method {

namespace {

namespace FeatureStatus = vesk::core::FeatureStatus;

const Status success = vesk::core::KitStatus::completedSuccessfully();

constexpr std::uint64_t highestDword = 0xFFFFFFFF;
constexpr std::uint64_t allNamespaces = 0xFFFFFFFF;
// Bit 2 of the capabilities dword, which marks a feature as changeable. The saveable and
// namespace-specific bits below it stay clear.
constexpr std::uint64_t changeableCapability = 0x4;
constexpr std::size_t maximumInputFileSize = std::size_t(1) << 20;
constexpr std::uint64_t kelvinOffset = 273;

struct Field {
  const char* value;  // the drive value it holds
  unsigned shift;
  unsigned width;
  bool flag;                // a boolean value, "True" or "False"
  std::uint64_t offset = 0;  // the field holds the value plus this
};

// The fields of one feature must cover separate bits. Bits that no field covers keep their default
// in a current read and are dropped by a set: writing 0xFF to Arbitration stores a burst of 7 and
// three weights of 0, and reads back as 0x7.
struct NVMeFeature {
  std::uint64_t id;
  const char* name;
  std::uint64_t defaultValue;
  bool changeable;
  std::vector<Field> fields;
};

// Built on the first call and kept for the life of the program, so the pointers findFeature
// returns into it stay valid.
const std::vector<NVMeFeature>& nvmeFeatures() {
  static const std::vector<NVMeFeature> features = {
      {0x01,
       "Arbitration",
       0x3,
       true,
       {{"ArbitrationBurst", 0, 3, false},
        {"LowPriorityWeightArbitration", 8, 8, false},
        {"MediumPriorityWeightArbitration", 16, 8, false},
        {"HighPriorityWeightArbitration", 24, 8, false}}},
      {0x02, "Power Management", 0x0, true, {{"NVMePowerState", 0, 5, false}}},
      {0x03, "LBA Range Type", 0x0, false, {}},
      // The drive keeps the threshold in Celsius; the feature holds it in Kelvin.
      {0x04, "Temperature Threshold", 0x157, true, {{"TempThreshold", 0, 16, false, kelvinOffset}}},
      {0x05, "Error Recovery", 0x0, true, {{"TimeLimitedErrorRecovery", 0, 16, false}}},
      {0x06, "Volatile Write Cache", 0x1, true, {{"VolatileWriteCacheEnabled", 0, 1, true}}},
      // The queues are fixed once the host made them.
      {0x07,
       "Number of Queues",
       0x003F003F,
       false,
       {{"IOSubmissionQueuesRequested", 0, 16, false}, {"IOCompletionQueuesRequested", 16, 16, false}}},
      {0x08,
       "Interrupt Coalescing",
       0x0,
       true,
       {{"AggregationThreshold", 0, 8, false}, {"AggregationTime", 8, 8, false}}},
      {0x09, "Interrupt Vector Configuration", 0x0, true, {{"CoalescingDisable", 16, 1, false}}},
      {0x0A, "Write Atomicity Normal", 0x0, false, {}},
      {0x0B,
       "Asynchronous Event Configuration",
       0x0,
       true,
       {{"SMARTHealthCriticalWarningsConfiguration", 0, 8, false},
        {"NamespaceAttributeNoticesConfiguration", 8, 1, true},
        {"FirmwareActivationNoticesConfiguration", 9, 1, true},
        {"TelemetryLogNoticesConfiguration", 10, 1, true}}},
      {0xC6, "Power Governor", 0x0, false, {{"PowerGovernorMode", 0, 8, false}}},
      {0xC8, "SMBus Address", 0x6A, false, {{"SMBusAddress", 0, 8, false}}},
      {0xE2, "Latency Tracking", 0x0, false, {{"LatencyTrackingEnabled", 0, 1, true}}},
  };
  return features;
}

// Gives nullptr both for text that is not a number and for a number with no row; the caller
// reports the two alike.
const NVMeFeature* findFeature(const std::string& id) {
  std::uint64_t number = 0;
  if (!readNumber(id, UINT64_MAX, number)) return nullptr;
  for (const NVMeFeature& feature : nvmeFeatures()) {
    if (feature.id == number) return &feature;
  }
  return nullptr;
}

// The width must stay below 64, or the shift is undefined. A width of 8 gives 0xFF.
std::uint64_t mask(const Field& field) { return (std::uint64_t(1) << field.width) - 1; }

// Reads a drive value as the number its field holds, not yet cut to the field's width;
// currentValue does that. The fallback serves a missing value and also an offset value that does
// not parse.
std::uint64_t fieldNumber(const Drive& drive, const Field& field, std::uint64_t fallback) {
  if (drive.values.count(field.value) == 0) return fallback;
  if (field.flag) return isTrueValue(drive, field.value) ? 1 : 0;
  if (field.offset == 0) return numberValue(drive, field.value, fallback);
  // Below the offset the drive value is negative (a threshold below 0 Celsius).
  const std::string text = drive.value(field.value);
  // The sign is taken off by hand because the number is read as unsigned. With the offset of 273,
  // "70" gives 343 and "-5" gives 273 - 5 = 268.
  const bool negative = !text.empty() && text.front() == '-';
  std::uint64_t magnitude = 0;
  if (!readNumber(negative ? text.substr(1) : text, UINT64_MAX, magnitude)) return fallback;
  return negative ? field.offset - magnitude : magnitude + field.offset;
}

// Starts from the default and replaces one field at a time, so a field without a drive value keeps
// its default bits.
std::uint64_t currentValue(const Drive& drive, const NVMeFeature& feature) {
  std::uint64_t dword = feature.defaultValue;
  for (const Field& field : feature.fields) {
    // The shift binds tighter than the &, so this first cuts the field's default out of the dword
    // as the fallback. The outer mask keeps a drive value that is too large from spilling into the
    // neighbouring fields.
    const std::uint64_t number = fieldNumber(drive, field, dword >> field.shift & mask(field)) & mask(field);
    dword = (dword & ~(mask(field) << field.shift)) | number << field.shift;
  }
  return dword;
}

void storeFields(Drive& drive, const NVMeFeature& feature, std::uint64_t dword) {
  for (const Field& field : feature.fields) {
    const std::uint64_t number = dword >> field.shift & mask(field);
    // Both operands are signed because a threshold below the offset must come out negative: a
    // field of 256 is stored as "-17", which fieldNumber turns back into 273 - 17 = 256. Unsigned
    // subtraction would wrap to a huge number. Flags are stored as text and take no offset.
    drive.values[field.value] = field.flag ? (number != 0 ? trueText : falseText) : std::to_string(static_cast<std::int64_t>(number) - static_cast<std::int64_t>(field.offset));
  }
}

// The namespace a request names must exist; every namespace is named by 0xFFFFFFFF.
Status checkNamespace(const Exchange& exchange, const Drive& drive) {
  // A request without a namespace applies to the drive as a whole and passes.
  if (!exchange.has("NamespaceId")) return success;
  std::uint64_t id = 0;
  if (readNumber(exchange.value("NamespaceId"), allNamespaces, id) && id == allNamespaces) return success;
  for (const Record& space : drive.namespaces) {
    // Ids are compared as decimal text, so the drive's records must hold them without leading
    // zeros. Id 0 matches no namespace.
    if (id > 0 && recordValue(space, "NamespaceId") == std::to_string(id)) return success;
  }
  return statuses::withDetail(FeatureStatus::invalidNamespaceIDGiven(), exchange.value("NamespaceId"));
}

// Select: 0 current, 1 default, 2 saved (the default here), 3 capabilities.
Status getFeature(Exchange& exchange, const NVMeFeature& feature) {
  std::uint64_t select = 0;
  if (exchange.has("Select") && !readNumber(exchange.value("Select"), 3, select)) {
    return statuses::withDetail(FeatureStatus::invalidPropertySpecified(), "Select " + exchange.value("Select"));
  }
  for (const Drive* drive : exchange.drives) {
    // Only Select 0 looks at the drive; the other choices give the same dword for each drive.
    const std::uint64_t dword = select == 0   ? currentValue(*drive, feature)
                                : select == 3 ? (feature.changeable ? changeableCapability : 0)
                                              : feature.defaultValue;
    XmlObject& object = driveObject(exchange, *drive);
    appendProperty(object, "FeatureId", hexText(feature.id, 2));
    appendProperty(object, "FeatureName", feature.name);
    appendProperty(object, "Value", hexText(dword, 8));
    // A capabilities dword does not have the feature's layout, so splitting it into fields would
    // give meaningless values.
    if (select == 3) continue;
    for (const Field& field : feature.fields) {
      // These are the raw field numbers, not the drive's own text: a flag shows as 1 or 0, and a
      // temperature threshold of 70 Celsius shows as 343.
      appendProperty(object, field.value, std::to_string(dword >> field.shift & mask(field)));
    }
  }
  return success;
}

// The refusals all come before the loop over the drives, so a request either changes each of them
// or none. A feature that cannot be changed is refused before its DWORD11 is even read.
Status setFeature(Exchange& exchange, const NVMeFeature& feature) {
  if (!feature.changeable) {
    return statuses::withDetail(FeatureStatus::featureIsNotSupported(),
                                std::string(feature.name) + " cannot be changed");
  }
  std::uint64_t dword = 0;
  if (!readNumber(exchange.value("DWORD11"), highestDword, dword)) {
    return statuses::withDetail(FeatureStatus::invalidPropertySpecified(), "DWORD11 " + exchange.value("DWORD11"));
  }
  if (vesk::core::isTrue(exchange.value("Save")) || exchange.value("Save") == "1") {
    return statuses::withDetail(FeatureStatus::featureIsNotSupported(), "the drive saves no feature values");
  }
  // Read ahead of the loop, so that an unreadable file fails the request before a drive has
  // changed.
  if (exchange.has("InputFile")) {
    std::string text;
    std::string reason;
    if (readRegularFile(exchange.value("InputFile"), maximumInputFileSize, true, text, reason) != FileRead::read) {
      return statuses::withDetail(FeatureStatus::failedReadingFileNecessaryForFeature(), exchange.value("InputFile"));
    }
  }
  for (Drive* drive : exchange.drives) {
    storeFields(*drive, feature, dword);
    reportDone(exchange, *drive);
  }
  exchange.changedDrives = true;
  return success;
}

Status runNVMeFeature(Exchange& exchange) {
  if (Status named = requireNamedDrives(exchange); named.getCode() != 0) return named;
  // The whole list is checked before the feature is looked up or run, so one drive of another
  // kind, or one without the namespace, refuses the request for all of them.
  for (const Drive* drive : exchange.drives) {
    if (!drive->isNVMe()) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
    if (Status space = checkNamespace(exchange, *drive); space.getCode() != 0) return space;
  }
  const NVMeFeature* feature = findFeature(exchange.value("FeatureId"));
  if (feature == nullptr) {
    return statuses::withDetail(FeatureStatus::invalidFeatureIDGiven(), exchange.value("FeatureId"));
  }
  // Compared exactly, so "Get" or an empty text is refused as well.
  const std::string access = exchange.value("SetGetType");
  if (access == "get") return getFeature(exchange, *feature);
  if (access == "set") return setFeature(exchange, *feature);
  return statuses::withDetail(FeatureStatus::invalidPropertySpecified(), "SetGetType " + access);
}

}  // namespace

void addNVMeFeatureCommands(FeatureHandlers& handlers) { handlers[{"NVMeFeatures", methodType}] = runNVMeFeature; }

}  // namespace quillon::simulator::method
