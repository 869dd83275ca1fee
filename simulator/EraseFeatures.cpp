#include <algorithm>
#include <limits>
#include <optional>

#include "simulator/Document.h"
#include "simulator/Exchange.h"
#include "simulator/Namespaces.h"
#include "simulator/SanitizeStatus.h"
#include "simulator/Statuses.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"
#include "vesk/interfaces/veski/interface/RequestVocabulary.h"

// Erasing a drive ("Format": delete, NVMe format, sanitize) and managing its NVMe namespaces, as
// a drive answers: every value is checked before anything changes, and a refusal changes nothing.
namespace quillon::simulator {

namespace {

using vesk::core::Status;
using vesk::core::xml::XmlObject;
namespace FeatureStatus = vesk::core::FeatureStatus;
namespace vocabulary = vesk::interfaces::veski::vocabulary;

const Status success = vesk::core::KitStatus::completedSuccessfully();
constexpr std::uint64_t anyNumber = std::numeric_limits<std::uint64_t>::max();

// The usage counters that read as on a new drive after an erase, all of them together: the wear
// (the percentage used and the NAND erase cycles it follows), the traffic in each of its units and
// the time it kept the controller busy, and the media errors with the error log's entries.
// Power-on hours, power cycles, unsafe shutdowns and the temperature records count on.
constexpr const char* usageCounters[] = {
    "PercentageUsed",   "AverageNandEraseCycles", "MaxNandEraseCycles", "MinNandEraseCycles",
    "DataUnitsRead",    "DataUnitsWritten",       "TotalLBAsRead",      "TotalLBAsWritten",
    "HostReadCommands", "HostWriteCommands",      "ControllerBusyTime", "MediaErrors",
    "ErrorInfoLogEntries"};

// The NVMe sanitize actions.
constexpr std::uint64_t exitFailureMode = 1;
constexpr std::uint64_t blockErase = 2;
constexpr std::uint64_t overwrite = 3;
constexpr std::uint64_t cryptoErase = 4;
constexpr std::uint64_t mostOverwritePasses = 16;  // a pass count of 0 asks for as many

bool failed(const Status& status) { return status.getCode() != 0; }

// Whether the drive reports the capability as missing; one it does not report is there.
bool lacks(const Drive& drive, const std::string& capability) {
  return vesk::core::equals(drive.value(capability), "false", true);
}

Status selectOneDrive(const Exchange& exchange, Drive*& drive) {
  if (!exchange.namedDrives || exchange.drives.empty()) return FeatureStatus::noDeviceSelected();
  if (exchange.drives.size() > 1) return FeatureStatus::multipleDevicesSelected();
  drive = exchange.drives.front();
  return success;
}

// An optional number of the request: the fallback when it is absent; nothing when it cannot be
// read as the type or is above the largest value allowed.
std::optional<std::uint64_t> optionalNumber(const Exchange& exchange, const std::string& name, const std::string& type,
                                            std::uint64_t fallback, std::uint64_t largest = anyNumber) {
  if (!exchange.has(name)) return fallback;
  const auto value = namespaces::readUnsigned(exchange.value(name), type);
  if (!value || *value > largest) return std::nullopt;
  return value;
}

// An optional true/false of the request, readable when absent.
bool readableFlag(const Exchange& exchange, const std::string& name) {
  return !exchange.has(name) || vesk::core::isBoolean(exchange.value(name));
}

// The LBA format the request names, or the fallback when it names none.
Status chosenLbaFormat(const Exchange& exchange, std::uint64_t fallback, std::uint64_t& index) {
  const auto value = optionalNumber(exchange, "LBAFormat", "uint8", fallback);
  if (!value) return FeatureStatus::invalidLBAFormat();
  if (namespaces::lbaFormat(*value) == nullptr) return FeatureStatus::lbaFormatSpecifiedIsNotSupported();
  index = *value;
  return success;
}

// Protection information needs at least eight bytes of metadata per block.
bool protectionFits(std::uint64_t protection, std::uint64_t formatIndex) {
  return protection == 0 || namespaces::lbaFormat(formatIndex)->metadataSize >= 8;
}

// The drive's object in the reply's output.
XmlObject& driveResult(Exchange& exchange, const Drive& drive) {
  XmlObject& result = appendObject(exchange.output(), "Korvo SSD");
  result.setAttribute("key", drive.value("Index"));
  return result;
}

// Reports the drive's change done, into its object of the reply.
Status reportDone(Exchange& exchange, XmlObject& result) {
  appendProperty(result, "Status", success.getMessage());
  exchange.changedDrives = true;
  return success;
}

Status reportDone(Exchange& exchange, const Drive& drive) { return reportDone(exchange, driveResult(exchange, drive)); }

void readAsNew(Drive& drive) {
  for (const char* counter : usageCounters) {
    if (drive.values.count(counter) != 0) drive.values[counter] = "0";
  }
  if (drive.values.count("GlobalDataErased") != 0) drive.values["GlobalDataErased"] = "True";
}

// The namespaces the id text names; the broadcast id names every one where it may.
Status namespacesOf(Drive& drive, const std::string& text, bool broadcast, std::vector<Record*>& spaces) {
  const auto id = namespaces::readUnsigned(text, "uint32");
  if (id && *id == namespaces::allNamespaces && broadcast) {
    for (Record& space : drive.namespaces) spaces.push_back(&space);
    return success;
  }
  Record* space = id ? namespaces::find(drive, *id) : nullptr;
  if (space == nullptr) return FeatureStatus::invalidNamespaceIDGiven();
  spaces.push_back(space);
  return success;
}

// What one kind of erase or namespace operation does to the drive, by the name the request gives.
using DriveChange = Status (*)(Exchange&, Drive&);
struct NamedChange {
  const char* name;
  DriveChange change;
};

// The change of the name, compared exactly; null when the table has none.
template <std::size_t size>
DriveChange changeNamed(const NamedChange (&table)[size], const std::string& name) {
  for (const NamedChange& entry : table) {
    if (name == entry.name) return entry.change;
  }
  return nullptr;
}

// --- Format ---

Status deleteData(Exchange& exchange, Drive& drive) {
  readAsNew(drive);
  return reportDone(exchange, drive);
}

Status formatNamespaces(Exchange& exchange, Drive& drive) {
  if (!drive.isNVMe()) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  const auto secureErase = optionalNumber(exchange, "SecureEraseSetting", "uint8", 0, 2);
  if (!secureErase || (*secureErase == 2 && lacks(drive, "FormatNVMCryptoEraseSupported"))) {
    return FeatureStatus::invalidSettingForSecureErase();
  }
  if (!optionalNumber(exchange, "MetadataSettings", "uint8", 0, 1)) return FeatureStatus::invalidMetadataSettings();
  // Without a namespace id the format is the whole drive's.
  std::vector<Record*> spaces;
  const std::string id =
      exchange.has("NamespaceId") ? exchange.value("NamespaceId") : std::to_string(namespaces::allNamespaces);
  const Status named = namespacesOf(drive, id, true, spaces);
  if (failed(named)) return named;

  // What the request leaves out, each namespace keeps.
  struct Change {
    Record* space;
    std::uint64_t format;
    std::uint64_t protection;
  };
  std::vector<Change> changes;
  for (Record* space : spaces) {
    Change change{space, 0, 0};
    const Status chosen = chosenLbaFormat(exchange, namespaces::formatIndexOf(*space), change.format);
    if (failed(chosen)) return chosen;
    const auto protection =
        optionalNumber(exchange, "ProtectionInformation", "uint8", namespaces::protectionOf(*space), 3);
    if (!protection || !protectionFits(*protection, change.format)) {
      return FeatureStatus::invalidProtectionInformationValue();
    }
    change.protection = *protection;
    changes.push_back(change);
  }
  for (const Change& change : changes) {
    namespaces::reformat(drive, *change.space, change.format);
    if (exchange.has("ProtectionInformation")) {
      (*change.space)["ProtectionInformation"] = std::to_string(change.protection);
    }
  }
  readAsNew(drive);
  return reportDone(exchange, drive);
}

// Whether this drive can run the action; overwrite and exit from failure mode are NVMe's.
Status sanitizeActionAllowed(const Drive& drive, std::uint64_t action) {
  switch (action) {
    case exitFailureMode:
      return drive.isNVMe() ? success : FeatureStatus::unsupportedValueForSanitize();
    case blockErase:
      return lacks(drive, "SanitizeBlockEraseSupported")
                 ? FeatureStatus::sanitizeBlockEraseNotSupportedOnSelectedDevice()
                 : success;
    case overwrite:
      return !drive.isNVMe() || lacks(drive, "SanitizeOverwriteSupported")
                 ? FeatureStatus::sanitizeOverwriteEraseNotSupportedOnThisDevice()
                 : success;
    case cryptoErase:
      return lacks(drive, "SanitizeCryptoScrambleSupported")
                 ? FeatureStatus::sanitizeCryptoScrambleNotSupportedOnSelectedDevice()
                 : success;
    default:
      return FeatureStatus::unsupportedValueForSanitize();
  }
}

// The sanitize status log's values of the drive as its attribute list in the reply.
void reportSanitizeStatus(Exchange& exchange, const Drive& drive) {
  exchange.output().objects.push_back(
      attributeList(sanitizeStatusDefinitions(exchange.model, exchange.feature), drive));
}

Status sanitize(Exchange& exchange, Drive& drive) {
  if (lacks(drive, "SanitizeSupported")) return FeatureStatus::sanitizeCommandNotSupportedOnSelectedDevice();
  const auto action = namespaces::readUnsigned(exchange.value("SanitizeAction"), "uint8");
  const Status allowed = action ? sanitizeActionAllowed(drive, *action) : FeatureStatus::unsupportedValueForSanitize();
  if (failed(allowed)) return allowed;
  const auto passes = optionalNumber(exchange, "OverwritePassCount", "uint8", 1, mostOverwritePasses);
  const bool readable = passes && optionalNumber(exchange, "OverwritePattern", "uint32", 0) &&
                        readableFlag(exchange, "NoDeallocateAfterSanitize") &&
                        readableFlag(exchange, "OverwriteInvertPattern") &&
                        readableFlag(exchange, "AllowUnrestrictedExit") && readableFlag(exchange, "ReturnImmediately");
  if (!readable) return FeatureStatus::unsupportedValueForSanitize();
  // Leaving the failure mode erases nothing.
  if (*action == exitFailureMode) {
    reportSanitizeStatus(exchange, drive);
    return success;
  }

  // A sanitize that returns at once reports it has started; the drive is done by the next request.
  Drive started = drive;
  started.values["Status"] = vocabulary::sanitizeStates::InProgress;
  started.values["Progress"] = "0";
  drive.values["Status"] = vocabulary::sanitizeStates::Success;
  drive.values["Progress"] = std::to_string(sanitizeNotRunning);
  const std::uint64_t passCount = *passes == 0 ? mostOverwritePasses : *passes;
  drive.values["Passes"] = std::to_string(*action == overwrite ? passCount : 0);
  readAsNew(drive);
  exchange.changedDrives = true;
  reportSanitizeStatus(exchange, exchange.isTrue("ReturnImmediately") ? started : drive);
  return success;
}

Status answerFormat(Exchange& exchange) {
  Drive* drive = nullptr;
  const Status selected = selectOneDrive(exchange, drive);
  if (failed(selected)) return selected;
  const NamedChange erasers[] = {{vocabulary::operations::Delete, deleteData},
                                 {vocabulary::operations::NVMeFormat, formatNamespaces},
                                 {vocabulary::operations::Sanitize, sanitize}};
  const DriveChange erase = changeNamed(erasers, exchange.value("Type"));
  if (erase == nullptr) return FeatureStatus::invalidFormatType();
  // The operating system's partitions are on the boot drive: only a forced erase goes on.
  if (drive->boot && !exchange.isTrue("Force")) return FeatureStatus::selectedDriveContainsPartition();
  return erase(exchange, *drive);
}

// --- NamespaceManagement ---

// The one namespace the request names, and the controller: the one named, or the one the host
// talks to.
Status attachment(const Exchange& exchange, Drive& drive, Record*& space, std::string& controller) {
  if (exchange.value("NamespaceId").empty()) return FeatureStatus::noNamespaceIDGiven();
  std::vector<Record*> spaces;
  const Status named = namespacesOf(drive, exchange.value("NamespaceId"), false, spaces);
  if (failed(named)) return named;
  space = spaces.front();
  const std::vector<std::string> own = namespaces::driveControllers(drive);
  if (exchange.has("NVMeControllerID")) {
    const auto id = namespaces::readUnsigned(exchange.value("NVMeControllerID"), "uint16");
    controller = id ? std::to_string(*id) : std::string();
  } else {
    controller = own.empty() ? std::string() : own.front();
  }
  if (std::find(own.begin(), own.end(), controller) == own.end()) {
    return FeatureStatus::controllerListProvidedIsInvalid();
  }
  return success;
}

Status attachNamespace(Exchange& exchange, Drive& drive) {
  Record* space = nullptr;
  std::string controller;
  const Status chosen = attachment(exchange, drive, space, controller);
  if (failed(chosen)) return chosen;
  std::vector<std::string> attached = namespaces::attachedControllers(drive, *space);
  if (std::find(attached.begin(), attached.end(), controller) != attached.end()) {
    return FeatureStatus::specifiedControllerIsAlreadyAttachedToGivenNamespace();
  }
  if (!attached.empty() && !namespaces::isShared(*space)) return FeatureStatus::couldNotAttachGivenController();
  attached.push_back(controller);
  namespaces::setAttachedControllers(*space, attached);
  return reportDone(exchange, drive);
}

Status detachNamespace(Exchange& exchange, Drive& drive) {
  Record* space = nullptr;
  std::string controller;
  const Status chosen = attachment(exchange, drive, space, controller);
  if (failed(chosen)) return chosen;
  std::vector<std::string> attached = namespaces::attachedControllers(drive, *space);
  const auto found = std::find(attached.begin(), attached.end(), controller);
  if (found == attached.end()) return FeatureStatus::specifiedControllerIsNotAttachedToGivenNamespace();
  attached.erase(found);
  namespaces::setAttachedControllers(*space, attached);
  return reportDone(exchange, drive);
}

Status deleteNamespace(Exchange& exchange, Drive& drive) {
  if (exchange.value("NamespaceId").empty()) return FeatureStatus::noNamespaceIDGiven();
  std::vector<Record*> spaces;
  const Status named = namespacesOf(drive, exchange.value("NamespaceId"), true, spaces);
  if (failed(named)) return named;
  std::vector<std::uint64_t> ids;
  for (const Record* space : spaces) ids.push_back(namespaces::idOf(*space));
  drive.namespaces.erase(std::remove_if(drive.namespaces.begin(), drive.namespaces.end(),
                                        [&](const Record& space) {
                                          return std::count(ids.begin(), ids.end(), namespaces::idOf(space)) != 0;
                                        }),
                         drive.namespaces.end());
  namespaces::describeFirst(drive);
  return reportDone(exchange, drive);
}

// The new namespace's record from the request; what it leaves out takes the drive's defaults.
Status newNamespace(const Exchange& exchange, const Drive& drive, Record& space) {
  const auto size = namespaces::readUnsigned(exchange.value("Size"), "uint64");
  if (!size || *size == 0) return FeatureStatus::noNamespaceSizeGiven();
  const auto capacity = optionalNumber(exchange, "Capacity", "uint64", *size);
  if (!capacity || *capacity == 0) return FeatureStatus::invalidCapacity();
  if (*capacity > *size) return FeatureStatus::cannotCreateNamespaceWithCapacityLargerThanIts();
  if (*capacity < *size) return FeatureStatus::thinProvisioningIsNotSupportedByController();
  std::uint64_t format = 0;
  const Status chosen = chosenLbaFormat(exchange, 0, format);
  if (failed(chosen)) return chosen;
  const auto protection = optionalNumber(exchange, "ProtectionInformation", "uint8", 0, 3);
  if (!protection || !protectionFits(*protection, format)) return FeatureStatus::invalidProtectionInformationValue();
  const auto multiPath = optionalNumber(exchange, "MultiPathIoCapabilities", "uint8", 0, 1);
  if (!multiPath) return FeatureStatus::invalidNamespaceMultiPathIOCapabilities();
  const auto limit = namespaces::readUnsigned(drive.value("NumberOfNamespacesSupported"), "uint32");
  if (limit && drive.namespaces.size() >= *limit) return FeatureStatus::numberOfNamespacesSupportedHasBeenExceeded();
  if (*size > namespaces::freeBytes(drive) / namespaces::lbaFormat(format)->dataSize) {
    return FeatureStatus::moreFreeSpaceIsRequiredToCreateNamespace();
  }
  space = {{"NamespaceId", std::to_string(namespaces::nextFreeId(drive))},
           {"Size", std::to_string(*size)},
           {"Capacity", std::to_string(*capacity)},
           {"LBAFormat", std::to_string(format)},
           {"ProtectionInformation", std::to_string(*protection)},
           {"MultiPathIoCapabilities", std::to_string(*multiPath)}};
  // A new namespace is attached to no controller until it is asked to be.
  namespaces::setAttachedControllers(space, {});
  return success;
}

Status createNamespace(Exchange& exchange, Drive& drive) {
  Record space;
  const Status made = newNamespace(exchange, drive, space);
  if (failed(made)) return made;
  const std::uint64_t id = namespaces::idOf(space);
  const auto after = std::find_if(drive.namespaces.begin(), drive.namespaces.end(),
                                  [&](const Record& other) { return namespaces::idOf(other) > id; });
  drive.namespaces.insert(after, space);
  namespaces::describeFirst(drive);
  XmlObject& result = driveResult(exchange, drive);
  appendProperty(result, "NamespaceId", std::to_string(id));
  return reportDone(exchange, result);
}

Status answerNamespaceManagement(Exchange& exchange) {
  Drive* drive = nullptr;
  const Status selected = selectOneDrive(exchange, drive);
  if (failed(selected)) return selected;
  if (!vesk::core::isTrue(drive->value("NamespaceManagementSupported"))) {
    return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  }
  namespace actions = vocabulary::namespaceOperations;
  const NamedChange operations[] = {{actions::Create, createNamespace},
                                    {actions::Delete, deleteNamespace},
                                    {actions::Attach, attachNamespace},
                                    {actions::Detach, detachNamespace}};
  const DriveChange operation = changeNamed(operations, exchange.value("Action"));
  if (operation == nullptr) return FeatureStatus::invalidNamespaceManagementAction();
  return operation(exchange, *drive);
}

}  // namespace

void addEraseFeatures(FeatureHandlers& handlers) {
  namespace features = vesk::interfaces::veski::requestFeatures;
  const std::string method = vesk::interfaces::veski::methods::Method;
  handlers[{features::Format, method}] = answerFormat;
  handlers[{features::NamespaceManagement, method}] = answerNamespaceManagement;
}

}  // namespace quillon::simulator
