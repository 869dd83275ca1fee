/*
 * Resolves one parsed request into the drives it addresses and gives the generic answers to it.
 * The constructor copies the request's name and type into the reply; selectDrives must run next,
 * because the handlers read drives, namedDrives and inputProperties, which it fills. A handler
 * then writes under output() and reports its outcome as a Status. The exchange holds references
 * and plain pointers into the model, the request and the reply, so all of them must outlive it and
 * the model's drives must stay in place meanwhile.
 */
#include "simulator/Exchange.h"

#include <algorithm>

#include "simulator/Document.h"
#include "simulator/Statuses.h"
#include "vesk/core/Attribute.h"
#include "vesk/core/AttributeMap.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Strings.h"
#include "vesk/core/XmlConverter.h"

namespace quillon::simulator {

namespace {

using vesk::core::Status;
using vesk::core::xml::XmlObject;
using vesk::core::xml::XmlProperty;
namespace FeatureStatus = vesk::core::FeatureStatus;
namespace JobStatus = vesk::interfaces::veski::JobStatus;

bool sameText(const std::string& a, const std::string& b) { return vesk::core::equals(a, b, true); }

const Status success = vesk::core::KitStatus::completedSuccessfully();

// What a drive's log holds: its name and the drive's serial number.
std::unique_ptr<XmlProperty> logPayload(const std::string& log, const Drive& drive) {
  const std::string bytes = log + " of " + drive.serialNumber();
  return vesk::core::XmlConverter::payloadToXml(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                static_cast<std::uint32_t>(bytes.size()));
}

// A drive keeps its counters as numbers; the ones the dictionary types "hexValue" (the health
// log's wide counters) go into the reply as their bytes, most significant first.
Status setDriveValue(vesk::core::Attribute& attribute, const std::string& text) {
  if (attribute.getType() != vesk::core::ValueType::hexValue()) return attribute.setValueFromString(text);
  // Text that fails either test leaves here before the payload is touched, so the conversion below
  // gets only a number that fits.
  if (!vesk::core::isNumeric(text) || !vesk::core::fitsIn64Bits(text)) {
    return vesk::core::KitStatus::invalidValueTypeProvidedForAttribute();
  }
  const auto number = vesk::core::stringToInt<std::uint64_t>(text);
  attribute.setPayload(vesk::core::hexToPayload(vesk::core::toHexString(number, 16), ""));
  return success;
}

// A Properties object with entries decides alone, and names match whatever their case. An empty
// one counts as no selection, so the defaults below apply: KorvoSSD without ShowAll reports the
// brief properties, and other features report all of theirs.
bool isRequested(const Exchange& exchange, const PropertyDefinition& definition) {
  if (exchange.inputProperties != nullptr && !exchange.inputProperties->properties.empty()) {
    const auto& asked = exchange.inputProperties->properties;
    return std::any_of(asked.begin(), asked.end(), [&](const auto& property) {
      return sameText(property->getAttribute("name"), definition.name);
    });
  }
  if (exchange.feature == "KorvoSSD" && !exchange.isTrue("ShowAll")) return definition.brief;
  return true;
}

}  // namespace

Exchange::Exchange(DriveModel& model, const Scenario& scenario, const XmlObject& request, XmlObject& reply)
    : model(model),
      scenario(scenario),
      request(request),
      feature(request.getAttribute("name")),
      method(request.getAttribute("type")),
      reply(reply) {
  reply.setAttribute("name", feature);
  reply.setAttribute("type", method);
}

// Meant to run once per exchange, as it appends to drives. On failure it returns at once, so
// drives may hold the ones found so far and inputProperties is still null.
Status Exchange::selectDrives() {
  for (const auto& list : request.lists) {
    if (list->getAttribute("name") != "Devices") continue;
    // Set before the list is checked: from here on the request counts as naming drives, and the
    // fallback to every drive is off.
    namedDrives = true;
    // Each Devices list names one drive by one property, so several drives take several lists. An
    // empty list is refused here too.
    if (list->items.size() != 1 || list->items.front()->properties.size() != 1) return JobStatus::invalidInput();
    const XmlProperty& identifier = *list->items.front()->properties.front();
    const std::string kind = identifier.getAttribute("name");
    const std::string text = identifier.getAttribute("value");
    Drive* drive = model.find(kind, text);
    if (drive == nullptr) {
      return statuses::withDetail(JobStatus::invalidDriveIdentifier(), "no drive has the " + kind + " " + text);
    }
    // Two lists can name the same drive, for example by different kinds of identifier; keeping it
    // once stops a handler from answering for it twice.
    if (std::find(drives.begin(), drives.end(), drive) == drives.end()) drives.push_back(drive);
  }
  for (const auto& object : request.objects) {
    if (object->getAttribute("name") == "Properties") {
      inputProperties = object.get();
      break;
    }
  }
  if (!namedDrives) {
    for (Drive& drive : model.drives()) drives.push_back(&drive);
  }
  return success;
}

bool Exchange::has(const std::string& name) const {
  return std::any_of(request.properties.begin(), request.properties.end(),
                     [&](const auto& property) { return property->getAttribute("name") == name; });
}

std::string Exchange::value(const std::string& name) const {
  // A property that is there with an empty value gives the same result as an absent one; has()
  // tells the two apart.
  for (const auto& property : request.properties) {
    if (property->getAttribute("name") == name) return property->getAttribute("value");
  }
  return std::string();
}

std::vector<std::string> Exchange::values(const std::string& name) const {
  std::vector<std::string> found;
  for (const auto& property : request.properties) {
    if (property->getAttribute("name") == name) found.push_back(property->getAttribute("value"));
  }
  return found;
}

bool Exchange::isTrue(const std::string& name) const {
  return std::any_of(request.properties.begin(), request.properties.end(), [&](const auto& property) {
    return property->getAttribute("name") == name && sameText(property->getAttribute("value"), "true");
  });
}

XmlObject& Exchange::output() { return outputOf(reply); }

XmlObject& outputOf(XmlObject& reply) {
  // The object is found by its category, so later calls get the one made by the first and handlers
  // add to the same output.
  for (const auto& object : reply.objects) {
    if (object->getAttribute("category") == "Output") return *object;
  }
  XmlObject& created = appendObject(reply, "Output");
  created.setAttribute("category", "Output");
  return created;
}

std::optional<vesk::core::Attribute> driveAttribute(const PropertyDefinition& definition, const Drive& drive) {
  vesk::core::Attribute attribute = definition.attribute();
  if (setDriveValue(attribute, drive.value(definition.name)) != success) return std::nullopt;
  return attribute;
}

std::unique_ptr<XmlObject> attributeList(const std::vector<const PropertyDefinition*>& definitions, const Drive& drive) {
  vesk::core::AttributeMap attributes;
  for (const PropertyDefinition* definition : definitions) {
    // A value that cannot be converted drops just that property, and the rest of the drive's list
    // is still reported.
    if (const auto attribute = driveAttribute(*definition, drive)) attributes.setAttribute(*attribute);
  }
  std::unique_ptr<XmlObject> list = vesk::core::XmlConverter::attributeMapToXml(attributes);
  list->setAttribute("name", "Korvo SSD");
  list->setAttribute("key", "Korvo SSD " + drive.value("Index"));
  return list;
}

Status getCatalogueProperties(Exchange& exchange) {
  XmlObject& output = exchange.output();
  for (const Drive* drive : exchange.drives) {
    std::vector<const PropertyDefinition*> reported;
    bool supported = false;
    for (const PropertyDefinition& definition : exchange.model.catalogue()) {
      // A drive has a property only when its values hold an entry for it; the catalogue alone is
      // not enough.
      if (!definition.belongsTo(exchange.feature) || drive->values.count(definition.name) == 0) continue;
      // Support is noted before the request's selection is applied. A drive that has the feature
      // but none of the requested names therefore gets an empty list instead of the unsupported
      // status.
      supported = true;
      if (isRequested(exchange, definition)) reported.push_back(&definition);
    }
    if (supported) {
      output.objects.push_back(attributeList(reported, *drive));
    } else if (exchange.namedDrives) {
      // A drive asked for by name must support the feature or the whole request fails. When the
      // request names none, such drives are just left out.
      return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
    }
  }
  if (output.objects.empty()) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  return success;
}

Status setCatalogueProperty(Exchange& exchange) {
  return setCatalogueProperty(exchange, [](const Drive&, std::string&) { return success; });
}

// The order of the tests decides which status a request with several mistakes gets: two named
// drives and no property give the multiple-devices status. The drive is written only after every
// test has passed, so a refused value leaves it as it was.
Status setCatalogueProperty(Exchange& exchange, const ValueCheck& check) {
  // Without a named drive the list holds every drive, so the flag is tested as well; otherwise a
  // model with a single drive would be changed by a request that never named it.
  if (exchange.drives.empty() || !exchange.namedDrives) return FeatureStatus::noDeviceSelected();
  if (exchange.drives.size() > 1) return FeatureStatus::multipleDevicesSelected();
  const XmlObject* input = exchange.inputProperties;
  if (input == nullptr || input->properties.empty()) return FeatureStatus::noPropertiesSpecifiedForThisFeature();
  if (input->properties.size() > 1) return FeatureStatus::tooManyPropertiesSpecifiedForThisFeature();
  const XmlProperty& property = *input->properties.front();
  const std::string value = property.getAttribute("value");
  if (value.empty()) return FeatureStatus::noValueAssociatedWithSpecifiedProperty();
  Drive& drive = *exchange.drives.front();
  const PropertyDefinition* definition = exchange.model.definition(exchange.feature, property.getAttribute("name"));
  if (definition == nullptr || !definition->settable || drive.values.count(definition->name) == 0) {
    return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
  }
  vesk::core::Attribute attribute = definition->attribute();
  const Status parsed = attribute.setValueFromString(value);
  if (parsed != success) return statuses::withDetail(parsed, definition->name + " = " + value);
  // The value is read back from the attribute, so the check and the drive get the text as the
  // property's type writes it, not as the request spelled it.
  std::string kept = attribute.getValueAsString();
  const Status accepted = check(drive, kept);
  // Any status with code 0 counts as acceptance, and kept may by now hold the form chosen by the
  // check.
  if (accepted.getCode() != 0) return accepted;
  // Stored under the catalogue's spelling of the name, which the test above found in the drive, so
  // this replaces an entry and never adds one.
  drive.values[definition->name] = kept;
  exchange.changedDrives = true;
  return success;
}

// Changes no drive and leaves changedDrives alone. With no drives it still makes the output object
// and succeeds.
Status runGenericMethod(Exchange& exchange) {
  XmlObject& output = exchange.output();
  for (const Drive* drive : exchange.drives) {
    if (exchange.model.isDumpFeature(exchange.feature)) {
      XmlObject& data = appendObject(output, exchange.feature);
      data.setAttribute("key", drive->value("Index"));
      // The payload is built from the feature name and the serial number, so two drives' dumps can
      // be told apart.
      data.properties.push_back(logPayload(exchange.feature, *drive));
    } else {
      XmlObject& result = appendObject(output, "Korvo SSD");
      result.setAttribute("key", drive->value("Index"));
      appendProperty(result, "Status", success.getMessage());
    }
  }
  return success;
}

}  // namespace quillon::simulator
