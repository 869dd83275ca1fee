#include "simulator/RequestHandler.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <optional>

#include "simulator/Document.h"
#include "simulator/Statuses.h"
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

// The value texts the drives report: booleans as True or False, integers in decimal.
std::optional<std::string> normalisedValue(const std::string& type, const std::string& text) {
  if (type == "boolean") {
    if (!vesk::core::isBoolean(text)) return std::nullopt;
    return vesk::core::boolToString(vesk::core::isTrue(text) || text == "1");
  }
  static const std::map<std::string, std::pair<long long, unsigned long long>> ranges = {
      {"sint8", {-128, 127}},
      {"sint16", {-32768, 32767}},
      {"sint32", {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}},
      {"sint64", {std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()}},
      {"uint8", {0, 0xFF}},
      {"uint16", {0, 0xFFFF}},
      {"uint32", {0, 0xFFFFFFFF}},
      {"uint64", {0, std::numeric_limits<unsigned long long>::max()}},
      {"ulong", {0, std::numeric_limits<unsigned long long>::max()}},
  };
  const auto range = ranges.find(type);
  if (range == ranges.end()) return text;
  if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  if (text[0] == '-') {
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || number < range->second.first) return std::nullopt;
    return std::to_string(number);
  }
  const unsigned long long number = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || number > range->second.second) return std::nullopt;
  return std::to_string(number);
}

void fillStatus(XmlObject& status, const StatusTexts& texts) {
  status.properties.clear();
  appendProperty(status, "Category", texts.category);
  appendProperty(status, "Code", texts.code);
  appendProperty(status, "Message", texts.message);
}

void writeStatus(XmlObject& parent, const StatusTexts& texts) {
  XmlObject& status = appendObject(parent, "Status");
  status.setAttribute("category", "status");
  fillStatus(status, texts);
}

void writeStatus(XmlObject& parent, const Status& status) {
  writeStatus(parent, {std::to_string(status.getCategory()), std::to_string(status.getCode()), status.getMessage()});
}

XmlObject& outputOf(XmlObject& root) {
  for (const auto& object : root.objects) {
    if (object->getAttribute("category") == "Output") return *object;
  }
  XmlObject& output = appendObject(root, "Output");
  output.setAttribute("category", "Output");
  return output;
}

std::string driveKey(const Drive& drive) { return "Korvo SSD " + drive.value("Index"); }

// Bytes of the type as the kit stores them, for the "size" attribute.
std::string valueSize(const std::string& type, const std::string& value) {
  static const std::map<std::string, int> widths = {
      {"sint8", 1}, {"uint8", 1}, {"boolean", 1}, {"sint16", 2}, {"uint16", 2}, {"sint32", 4}, {"uint32", 4},
      {"sint64", 8}, {"uint64", 8}, {"ulong", 8}, {"double", 8}, {"uint128", 16}};
  const auto width = widths.find(type);
  return std::to_string(width == widths.end() ? value.size() + 1 : static_cast<std::size_t>(width->second));
}

void writeAttribute(XmlObject& list, const PropertyDefinition& definition, const std::string& value) {
  XmlProperty& property = appendProperty(list, definition.name, value);
  property.setAttribute("category", "attribute");
  property.setAttribute("displayName", definition.displayName);
  property.setAttribute("size", valueSize(definition.type, value));
  property.setAttribute("type", definition.type);
}

std::string hexText(const std::string& bytes) {
  return vesk::core::bytesToHex(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                static_cast<std::uint32_t>(bytes.size()));
}

// The request as the handlers need it.
struct Request {
  std::string feature;
  std::string method;
  const XmlObject* root = nullptr;
  const XmlObject* inputProperties = nullptr;  // the "Properties" object
  std::vector<Drive*> drives;                // the addressed drives; every drive when none is named
  bool namedDrives = false;

  bool hasFlag(const std::string& name) const {
    return std::any_of(root->properties.begin(), root->properties.end(), [&](const auto& property) {
      return property->getAttribute("name") == name && sameText(property->getAttribute("value"), "true");
    });
  }
};

class Answer {
 public:
  explicit Answer(DriveModel& model) : model(model) {}

  Reply run(const std::string& text) {
    const std::unique_ptr<XmlObject> document = readObject(text);
    if (!document) return finish(text.empty() ? JobStatus::noInputXml() : JobStatus::invalidInput());
    request.root = document.get();
    request.feature = document->getAttribute("name");
    request.method = document->getAttribute("type");
    root.setAttribute("name", request.feature);
    root.setAttribute("type", request.method);
    if (!model.knowsFeature(request.feature)) return finish(JobStatus::invalidJobName());
    if (const auto failure = selectDrives()) return finish(*failure);
    if (request.method == "GetProperties") return finish(getProperties());
    if (request.method == "SetProperty") return finish(setProperty());
    if (request.method == "Method") return finish(runMethod());
    return finish(JobStatus::invalidMethodType());
  }

  XmlObject& replyRoot() { return root; }
  const std::string& feature() const { return request.feature; }

 private:
  std::optional<Status> selectDrives() {
    for (const auto& list : request.root->lists) {
      if (list->getAttribute("name") != "Devices") continue;
      request.namedDrives = true;
      if (list->items.size() != 1 || list->items.front()->properties.size() != 1) return JobStatus::invalidInput();
      const XmlProperty& identifier = *list->items.front()->properties.front();
      const std::string kind = identifier.getAttribute("name");
      const std::string value = identifier.getAttribute("value");
      Drive* drive = model.find(kind, value);
      if (drive == nullptr) {
        return statuses::withDetail(JobStatus::invalidDriveIdentifier(), "no drive has the " + kind + " " + value);
      }
      if (std::find(request.drives.begin(), request.drives.end(), drive) == request.drives.end()) {
        request.drives.push_back(drive);
      }
    }
    for (const auto& object : request.root->objects) {
      if (object->getAttribute("name") == "Properties") {
        request.inputProperties = object.get();
        break;
      }
    }
    if (!request.namedDrives) {
      for (Drive& drive : model.drives()) request.drives.push_back(&drive);
    }
    return std::nullopt;
  }

  bool isRequested(const PropertyDefinition& definition) const {
    if (request.inputProperties != nullptr && !request.inputProperties->properties.empty()) {
      const auto& asked = request.inputProperties->properties;
      return std::any_of(asked.begin(), asked.end(), [&](const auto& property) {
        return sameText(property->getAttribute("name"), definition.name);
      });
    }
    if (request.feature == "KorvoSSD" && !request.hasFlag("ShowAll")) return definition.brief;
    return true;
  }

  Status getProperties() {
    XmlObject& output = outputOf(root);
    for (const Drive* drive : request.drives) {
      auto list = std::make_unique<XmlObject>();
      list->setAttribute("category", "attributeList");
      list->setAttribute("name", "Korvo SSD");
      list->setAttribute("key", driveKey(*drive));
      bool supported = false;
      for (const PropertyDefinition& definition : model.catalogue()) {
        if (!definition.belongsTo(request.feature)) continue;
        const auto value = drive->values.find(definition.name);
        if (value == drive->values.end()) continue;
        supported = true;
        if (isRequested(definition)) writeAttribute(*list, definition, value->second);
      }
      if (supported) {
        output.objects.push_back(std::move(list));
      } else if (request.namedDrives) {
        return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
      }
    }
    if (output.objects.empty()) return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
    return vesk::core::KitStatus::completedSuccessfully();
  }

  Status setProperty() {
    if (request.drives.empty() || !request.namedDrives) return FeatureStatus::noDeviceSelected();
    if (request.drives.size() > 1) return FeatureStatus::multipleDevicesSelected();
    if (request.inputProperties == nullptr || request.inputProperties->properties.empty()) {
      return FeatureStatus::noPropertiesSpecifiedForThisFeature();
    }
    if (request.inputProperties->properties.size() > 1) return FeatureStatus::tooManyPropertiesSpecifiedForThisFeature();
    const XmlProperty& property = *request.inputProperties->properties.front();
    const std::string value = property.getAttribute("value");
    if (value.empty()) return FeatureStatus::noValueAssociatedWithSpecifiedProperty();
    Drive& drive = *request.drives.front();
    const PropertyDefinition* definition = model.definition(request.feature, property.getAttribute("name"));
    if (definition == nullptr || !definition->settable || drive.values.count(definition->name) == 0) {
      return FeatureStatus::selectedDriveDoesNotSupportThisFeature();
    }
    const auto normalised = normalisedValue(definition->type, value);
    if (!normalised) return statuses::withDetail(JobStatus::invalidInput(), definition->name + " = " + value);
    drive.values[definition->name] = *normalised;
    changedDrives = true;
    return vesk::core::KitStatus::completedSuccessfully();
  }

  Status runMethod() {
    XmlObject& output = outputOf(root);
    const Status success = vesk::core::KitStatus::completedSuccessfully();
    for (const Drive* drive : request.drives) {
      if (model.isDumpFeature(request.feature)) {
        XmlObject& data = appendObject(output, request.feature);
        data.setAttribute("key", drive->value("Index"));
        appendProperty(data, "Payload", hexText(request.feature + " of " + drive->serialNumber()))
            .setAttribute("category", "payload");
      } else {
        XmlObject& result = appendObject(output, "Korvo SSD");
        result.setAttribute("key", drive->value("Index"));
        appendProperty(result, "Status", success.getMessage());
      }
    }
    return success;
  }

  Reply finish(const Status& status) {
    if (status.getCode() != 0) root.objects.clear();  // a failed request reports no output
    writeStatus(root, status);
    // The status object goes first among the root's objects.
    std::rotate(root.objects.begin(), root.objects.end() - 1, root.objects.end());
    Reply reply;
    reply.changedDrives = changedDrives;
    return reply;
  }

  DriveModel& model;
  XmlObject root;
  Request request;
  bool changedDrives = false;
};

void applyFault(XmlObject& root, const FeatureFault& fault) {
  if (fault.status) {
    fillStatus(*root.objects.front(), *fault.status);  // the handler's own status object comes first
  }
  const bool touchesOutput = fault.nestedStatus || fault.healthScanStatusCode || !fault.outputObjects.empty() ||
                             !fault.dataObjects.empty();
  if (!touchesOutput) return;
  XmlObject& output = outputOf(root);
  if (fault.healthScanStatusCode) appendProperty(output, "HealthScanStatusCode", *fault.healthScanStatusCode);
  if (fault.nestedStatus) writeStatus(output, *fault.nestedStatus);
  for (const OutputObject& extra : fault.outputObjects) {
    XmlObject& object = appendObject(output, extra.name);
    object.setAttribute("key", extra.key);
    for (const auto& [name, value] : extra.properties) appendProperty(object, name, value);
  }
  for (const DataObject& data : fault.dataObjects) {
    XmlObject& object = appendObject(output, data.name);
    object.setAttribute("key", data.key);
    if (data.payload) appendProperty(object, "Payload", *data.payload).setAttribute("category", "payload");
    if (data.status) writeStatus(object, *data.status);
  }
}

// Pads the reply with an object that no reader looks at.
void pad(XmlObject& root, std::size_t size) {
  const std::size_t current = vesk::core::toXmlString(root).size();
  if (current >= size) return;
  XmlObject& padding = appendObject(root, "Padding");
  padding.setAttribute("category", "padding");
  const std::size_t withFill = vesk::core::toXmlString(root).size() + std::string("<Property name=\"Fill\" value=\"\"/>").size();
  appendProperty(padding, "Fill", std::string(size > withFill ? size - withFill : 0, 'A'));
}

}  // namespace

std::string statusReply(const Status& status) {
  XmlObject root;
  writeStatus(root, status);
  return vesk::core::toXmlString(root);
}

Reply RequestHandler::handle(const std::string& requestText) {
  Answer answer(model);
  Reply reply = answer.run(requestText);
  XmlObject& root = answer.replyRoot();
  const FeatureFault* fault = scenario.faultFor(answer.feature());
  if (fault != nullptr) {
    applyFault(root, *fault);
    reply.receive = fault->receive;
    reply.receiveStatus = fault->receiveStatus;
    if (fault->receive == ReceiveFault::large) pad(root, fault->replySize);
  }
  reply.text = vesk::core::toXmlString(root);
  if (reply.receive == ReceiveFault::unparsable) reply.text = reply.text.substr(0, reply.text.size() / 2) + "<";
  return reply;
}

}  // namespace quillon::simulator
