#include "simulator/RequestHandler.h"

#include <algorithm>
#include <optional>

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

void fillStatus(XmlObject& status, const StatusTexts& texts) {
  status.properties.clear();
  appendProperty(status, "Category", texts.category);
  appendProperty(status, "Code", texts.code);
  appendProperty(status, "Message", texts.message);
}

void writeStatus(XmlObject& parent, const Status& status) {
  parent.objects.push_back(vesk::core::XmlConverter::statusToXml(status));
}

void writeStatus(XmlObject& parent, const StatusTexts& texts) {
  writeStatus(parent, Status());
  fillStatus(*parent.objects.back(), texts);
}

XmlObject& outputOf(XmlObject& root) {
  for (const auto& object : root.objects) {
    if (object->getAttribute("category") == "Output") return *object;
  }
  XmlObject& output = appendObject(root, "Output");
  output.setAttribute("category", "Output");
  return output;
}

// The drive's values of one feature as an attribute list; a value its type cannot hold is left out.
std::unique_ptr<XmlObject> attributeList(const std::vector<const PropertyDefinition*>& definitions, const Drive& drive) {
  vesk::core::AttributeMap attributes;
  for (const PropertyDefinition* definition : definitions) {
    vesk::core::Attribute attribute = definition->attribute();
    if (attribute.setValueFromString(drive.value(definition->name)) == vesk::core::KitStatus::completedSuccessfully()) {
      attributes.setAttribute(attribute);
    }
  }
  std::unique_ptr<XmlObject> list = vesk::core::XmlConverter::attributeMapToXml(attributes);
  list->setAttribute("name", "Korvo SSD");
  list->setAttribute("key", "Korvo SSD " + drive.value("Index"));
  return list;
}

// What a drive's log holds: its name and the drive's serial number.
std::unique_ptr<XmlProperty> logPayload(const std::string& log, const Drive& drive) {
  const std::string bytes = log + " of " + drive.serialNumber();
  return vesk::core::XmlConverter::payloadToXml(reinterpret_cast<const std::uint8_t*>(bytes.data()),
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
    // A zero byte in a value ("&#0;") would cut the reply short wherever the value is echoed.
    if (vesk::core::toXmlString(*document).find('\0') != std::string::npos) return finish(JobStatus::invalidInput());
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
      std::vector<const PropertyDefinition*> reported;
      bool supported = false;
      for (const PropertyDefinition& definition : model.catalogue()) {
        if (!definition.belongsTo(request.feature) || drive->values.count(definition.name) == 0) continue;
        supported = true;
        if (isRequested(definition)) reported.push_back(&definition);
      }
      if (supported) {
        output.objects.push_back(attributeList(reported, *drive));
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
    vesk::core::Attribute attribute = definition->attribute();
    const Status parsed = attribute.setValueFromString(value);
    if (parsed != vesk::core::KitStatus::completedSuccessfully()) {
      return statuses::withDetail(parsed, definition->name + " = " + value);
    }
    drive.values[definition->name] = attribute.getValueAsString();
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
        data.properties.push_back(logPayload(request.feature, *drive));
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
    if (data.payload) appendProperty(object, "payload", *data.payload).setAttribute("category", "payload");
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
