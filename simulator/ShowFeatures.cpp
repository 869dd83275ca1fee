// The show family's own answers: what a drive computes or picks rather than lists from its
// catalogue (SMART attributes, the endurance estimate, the selectable OCP features, the error
// injection list, partitions). The other show requests get the catalogue's answer.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>

#include "simulator/Document.h"
#include "simulator/Exchange.h"
#include "vesk/core/FeatureStatus.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"

namespace quillon::simulator {

namespace {

using vesk::core::Status;
using vesk::core::xml::XmlObject;
namespace FeatureStatus = vesk::core::FeatureStatus;
namespace requestFeatures = vesk::interfaces::veski::requestFeatures;

const Status success = vesk::core::KitStatus::completedSuccessfully();

bool sameText(const std::string& a, const std::string& b) { return vesk::core::equals(a, b, true); }

std::uint64_t numberOf(const Drive& drive, const std::string& name) {
  return vesk::core::stringToInt<std::uint64_t>(drive.value(name));
}

// Whether the request's "Properties" object names the property, or names none.
bool isAsked(const Exchange& exchange, const std::string& name) {
  const XmlObject* asked = exchange.inputProperties;
  if (asked == nullptr || asked->properties.empty()) return true;
  return std::any_of(asked->properties.begin(), asked->properties.end(),
                     [&](const auto& property) { return sameText(property->getAttribute("name"), name); });
}

// The feature's definitions that the drive holds a value for, in catalogue order.
std::vector<const PropertyDefinition*> heldDefinitions(const Exchange& exchange, const Drive& drive) {
  std::vector<const PropertyDefinition*> held;
  for (const PropertyDefinition& definition : exchange.model.catalogue()) {
    if (definition.belongsTo(exchange.feature) && drive.values.count(definition.name) != 0) held.push_back(&definition);
  }
  return held;
}

// An attribute list of the values given, typed by the definitions, keyed as the drive's own.
std::unique_ptr<XmlObject> listOf(const std::vector<const PropertyDefinition*>& definitions, const Drive& drive,
                                  Record values) {
  Drive reported;
  reported.values = std::move(values);
  reported.values["Index"] = drive.value("Index");
  return attributeList(definitions, reported);
}

// The same with the feature's definitions of those values.
std::unique_ptr<XmlObject> listOf(const Exchange& exchange, const Drive& drive, const Record& values) {
  std::vector<const PropertyDefinition*> definitions;
  for (const auto& entry : values) {
    if (const PropertyDefinition* definition = exchange.model.definition(exchange.feature, entry.first)) {
      definitions.push_back(definition);
    }
  }
  return listOf(definitions, drive, values);
}

// A plain object for a drive's structured answer, shown as "Korvo SSD <index>".
std::unique_ptr<XmlObject> driveObject(const Drive& drive) {
  auto object = std::make_unique<XmlObject>();
  object->setAttribute("name", "Korvo SSD");
  object->setAttribute("key", drive.value("Index"));
  return object;
}

// One drive's answer into the output, or the status why it has none (and then nothing added).
using DriveAnswer = std::function<Status(const Exchange&, const Drive&, XmlObject& output)>;

// Answers every addressed drive. A drive that cannot answer fails the request when drives were
// named; otherwise it is left out, and only when no drive answered does its refusal stand.
Status answerEachDrive(Exchange& exchange, const DriveAnswer& answer) {
  Status refusal = FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  bool answered = false;
  for (const Drive* drive : exchange.drives) {
    const Status status = answer(exchange, *drive, exchange.output());
    if (status == success) {
      answered = true;
    } else if (exchange.namedDrives) {
      return status;
    } else {
      refusal = status;
    }
  }
  return answered ? success : refusal;
}

void addAnswer(FeatureHandlers& handlers, const char* feature, const DriveAnswer& answer) {
  handlers[{feature, vesk::interfaces::veski::methods::GetProperties}] = [answer](Exchange& exchange) {
    return answerEachDrive(exchange, answer);
  };
}

// SMART attributes: the identifier, what it counts and the drive value it reports raw. The wear
// indicator's normalized value falls with the percentage used, the temperature's with the heat.
enum class Normalized { constant, wear, temperature };

struct SmartAttribute {
  const char* id;
  const char* description;
  const char* raw;
  Normalized normalized;
  std::uint64_t threshold;
};

constexpr SmartAttribute nvmeAttributes[] = {
    {"AB", "Program Fail Count", "ProgramFailCount", Normalized::constant, 10},
    {"AC", "Erase Fail Count", "EraseFailCount", Normalized::constant, 10},
    {"AD", "Wear Leveling Count", "AverageNandEraseCycles", Normalized::wear, 5},
    {"B8", "End-to-End Error Detection Count", "EndToEndErrorDetectionCount", Normalized::constant, 90},
    {"C7", "CRC Error Count", "CrcErrorCount", Normalized::constant, 0},
    {"F1", "Total LBAs Written", "TotalLBAsWritten", Normalized::constant, 0},
    {"F2", "Total LBAs Read", "TotalLBAsRead", Normalized::constant, 0},
};

constexpr SmartAttribute sataAttributes[] = {
    {"09", "Power-On Hours Count", "PowerOnHours", Normalized::constant, 0},
    {"0C", "Power Cycle Count", "PowerCycles", Normalized::constant, 0},
    {"AB", "Program Fail Count", "ProgramFailCount", Normalized::constant, 10},
    {"AC", "Erase Fail Count", "EraseFailCount", Normalized::constant, 10},
    {"AE", "Unexpected Power Loss Count", "UnsafeShutdowns", Normalized::constant, 0},
    {"B8", "End-to-End Error Detection Count", "EndToEndErrorDetectionCount", Normalized::constant, 90},
    {"BB", "Reported Uncorrectable Errors", "MediaErrors", Normalized::constant, 0},
    {"C2", "Temperature", "Temperature", Normalized::temperature, 0},
    {"C7", "CRC Error Count", "CrcErrorCount", Normalized::constant, 0},
    {"E9", "Media Wearout Indicator", "AverageNandEraseCycles", Normalized::wear, 5},
    {"F1", "Total LBAs Written", "TotalLBAsWritten", Normalized::constant, 0},
    {"F2", "Total LBAs Read", "TotalLBAsRead", Normalized::constant, 0},
};

std::uint64_t normalizedValue(const SmartAttribute& attribute, const Drive& drive) {
  const auto below100 = [](std::uint64_t amount) { return 100 - std::min<std::uint64_t>(amount, 99); };
  switch (attribute.normalized) {
    case Normalized::wear: return below100(numberOf(drive, "PercentageUsed"));
    case Normalized::temperature: return below100(numberOf(drive, "Temperature"));
    case Normalized::constant: break;
  }
  return 100;
}

// An identifier as the drive shows it ("0xc2" and "C2" are one); "" for none or no hexadecimal.
std::string smartId(const std::string& text) {
  if (text.empty() || !vesk::core::isHexString(text)) return std::string();
  return vesk::core::toHexString(vesk::core::hexToInt<std::uint32_t>(text), 2);
}

void appendSmartAttribute(const Exchange& exchange, const SmartAttribute& attribute, const Drive& drive,
                          XmlObject& parent) {
  const std::uint64_t normalized = normalizedValue(attribute, drive);
  const std::pair<const char*, std::string> fields[] = {
      {"Description", attribute.description},
      {"ID", attribute.id},
      {"Normalized", vesk::core::toString(normalized)},
      {"Raw", vesk::core::toString(numberOf(drive, attribute.raw))},
      {"Status", normalized > attribute.threshold ? "OK" : "Threshold exceeded"},
      {"Threshold", vesk::core::toString(attribute.threshold)},
      {"Worst", vesk::core::toString(normalized)},
  };
  XmlObject& object = appendObject(parent, attribute.id);
  for (const auto& [name, value] : fields) {
    if (isAsked(exchange, name)) appendProperty(object, name, value);
  }
}

// The SATA attribute table or the NVMe drive's own; with IncludeNVMeSmartHealthLog an NVMe drive
// adds its SMART and health information log. "ID" keeps only that attribute.
Status answerSmart(const Exchange& exchange, const Drive& drive, XmlObject& output) {
  const auto health = heldDefinitions(exchange, drive);
  if (health.empty()) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  const std::string wanted = smartId(exchange.value("ID"));
  if (exchange.has("ID") && wanted.empty()) return FeatureStatus::invalidPropertySpecified();
  auto object = driveObject(drive);
  const auto addAll = [&](const auto& table) {
    for (const SmartAttribute& attribute : table) {
      if (wanted.empty() || wanted == attribute.id) appendSmartAttribute(exchange, attribute, drive, *object);
    }
  };
  if (drive.isNVMe()) {
    addAll(nvmeAttributes);
  } else {
    addAll(sataAttributes);
  }
  if (!wanted.empty() && object->objects.empty()) return FeatureStatus::invalidPropertySpecified();
  if (drive.isNVMe() && exchange.isTrue("IncludeNVMeSmartHealthLog")) {
    std::vector<const PropertyDefinition*> asked;
    std::copy_if(health.begin(), health.end(), std::back_inserter(asked),
                 [&](const PropertyDefinition* definition) { return isAsked(exchange, definition->name); });
    auto log = attributeList(asked, drive);
    log->setAttribute("key", "SMART and Health Information");
    object->objects.push_back(std::move(log));
  }
  output.objects.push_back(std::move(object));
  return success;
}

// The life left at the wear seen so far: the hours run per percent used; after a reset of the
// workload indicators, the reset's notice.
Status answerEnduranceAnalyzer(const Exchange& exchange, const Drive& drive, XmlObject& output) {
  constexpr double hoursPerYear = 24 * 365;
  const std::string reset = FeatureStatus::mediaWorkloadIndicatorsHaveResetValues().getMessage();
  if (drive.value("EnduranceAnalyzer") == reset) {
    output.objects.push_back(listOf(exchange, drive, {{"EnduranceAnalyzer", reset}}));
    return success;
  }
  if (!vesk::core::isNumeric(drive.value("PercentageUsed")) || !vesk::core::isNumeric(drive.value("PowerOnHours"))) {
    return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  }
  const std::uint64_t used = numberOf(drive, "PercentageUsed");
  if (used == 0) return FeatureStatus::workloadDidNotInduceAnyWearOnDrive();
  const double hoursPerPercent = static_cast<double>(numberOf(drive, "PowerOnHours")) / static_cast<double>(used);
  const std::string estimate = vesk::core::toString(hoursPerPercent * 100 / hoursPerYear, 0, 2) + " years";
  output.objects.push_back(listOf(exchange, drive, {{"EnduranceAnalyzer", estimate}}));
  return success;
}

// The OCP features whose value "Select" picks: 0 current, 1 the factory default, 2 saved (the set
// commands save what they set), 3 the capabilities.
struct SelectableFeature {
  const char* feature;
  const char* property;
  const char* factoryDefault;
};

constexpr SelectableFeature selectableFeatures[] = {
    {requestFeatures::OCPReadOnlyWriteMode, "Mode", "ReadOnly"},
    {requestFeatures::OCPIEEESilo, "Enable", "False"},
    {requestFeatures::OCPPLPCheck, "PLPCheckInterval", "60"},
    {requestFeatures::OCPDSSDPowerState, "DSSDPowerState", "25"},
};

const std::vector<PropertyDefinition>& capabilityDefinitions() {
  static const std::vector<PropertyDefinition> definitions = {
      {"Saveable", "Saveable", "boolean", {}, false, false},
      {"Changeable", "Changeable", "boolean", {}, false, false},
      {"NamespaceSpecific", "Namespace Specific", "boolean", {}, false, false},
  };
  return definitions;
}

DriveAnswer selectableAnswer(const SelectableFeature& selectable) {
  return [&selectable](const Exchange& exchange, const Drive& drive, XmlObject& output) {
    if (drive.values.count(selectable.property) == 0) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
    const std::string select = exchange.value("Select");
    if (select == "3") {
      std::vector<const PropertyDefinition*> definitions;
      for (const PropertyDefinition& definition : capabilityDefinitions()) definitions.push_back(&definition);
      output.objects.push_back(
          listOf(definitions, drive, {{"Saveable", "True"}, {"Changeable", "True"}, {"NamespaceSpecific", "False"}}));
      return success;
    }
    std::string value;
    if (select.empty() || select == "0" || select == "2") {
      value = drive.value(selectable.property);
    } else if (select == "1") {
      value = selectable.factoryDefault;
    } else {
      return FeatureStatus::invalidPropertySpecified();
    }
    output.objects.push_back(listOf(exchange, drive, {{selectable.property, value}}));
    return success;
  };
}

// The entries set last (a "~"-separated list) and how many there are.
Status answerErrorInjection(const Exchange& exchange, const Drive& drive, XmlObject& output) {
  const auto stored = drive.values.find("ErrorInjectionEntries");
  if (stored == drive.values.end()) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  std::size_t count = 0;
  for (const std::string& entry : vesk::core::splitString(stored->second, "~")) count += entry.empty() ? 0 : 1;
  Record values = {{"NumberOfErrorInjections", vesk::core::toString(count)}};
  if (count != 0) values["ErrorInjectionEntries"] = stored->second;
  output.objects.push_back(listOf(exchange, drive, values));
  return success;
}

// The drive's partitions, or the one "Path" names by its number or its device path.
Status answerPartitions(const Exchange& exchange, const Drive& drive, XmlObject& output) {
  const std::string wanted = exchange.value("Path");
  std::vector<const PropertyDefinition*> definitions;
  for (const PropertyDefinition& definition : exchange.model.catalogue()) {
    if (definition.belongsTo(exchange.feature)) definitions.push_back(&definition);
  }
  auto object = driveObject(drive);
  for (const Record& partition : drive.partitions) {
    const auto field = [&partition](const char* name) {
      const auto found = partition.find(name);
      return found == partition.end() ? std::string() : found->second;
    };
    const std::string id = field("ID");
    if (!wanted.empty() && !sameText(wanted, id) && !sameText(wanted, field("Path"))) continue;
    auto list = listOf(definitions, drive, partition);
    list->setAttribute("key", "Partition " + id);
    object->objects.push_back(std::move(list));
  }
  if (!wanted.empty() && object->objects.empty()) return FeatureStatus::thisSelectedPartitionWasNotFoundOnSelected();
  output.objects.push_back(std::move(object));
  return success;
}

}  // namespace

void addShowFeatures(FeatureHandlers& handlers) {
  addAnswer(handlers, requestFeatures::SMART, answerSmart);
  addAnswer(handlers, requestFeatures::EnduranceAnalyzer, answerEnduranceAnalyzer);
  for (const SelectableFeature& selectable : selectableFeatures) {
    addAnswer(handlers, selectable.feature, selectableAnswer(selectable));
  }
  addAnswer(handlers, requestFeatures::OCPErrorInjection, answerErrorInjection);
  addAnswer(handlers, requestFeatures::PartitionInformation, answerPartitions);
}

}  // namespace quillon::simulator
