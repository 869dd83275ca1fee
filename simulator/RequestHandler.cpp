#include "simulator/RequestHandler.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <optional>

#include "simulator/Document.h"
#include "simulator/Statuses.h"
#include "vesk/core/Strings.h"

namespace quillon::simulator {

namespace {

using vesk::core::Status;

bool sameText(const std::string& a, const std::string& b) { return vesk::core::equals(a, b, true); }

// The value texts the drives report: booleans as True or False, integers in decimal.
std::optional<std::string> normalisedValue(const std::string& type, const std::string& text) {
  if (type == "boolean") {
    if (sameText(text, "true") || text == "1") return std::string("True");
    if (sameText(text, "false") || text == "0") return std::string("False");
    return std::nullopt;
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

void fillStatus(Element& status, const StatusTexts& texts) {
  status.properties.clear();
  status.addProperty("Category", texts.category);
  status.addProperty("Code", texts.code);
  status.addProperty("Message", texts.message);
}

void writeStatus(Element& parent, const StatusTexts& texts) {
  Element& status = parent.addObject("Status");
  status.set("category", "status");
  fillStatus(status, texts);
}

void writeStatus(Element& parent, const Status& status) {
  writeStatus(parent, {std::to_string(status.getCategory()), std::to_string(status.getCode()), status.getMessage()});
}

Element& outputOf(Element& root) {
  for (Element& object : root.objects) {
    if (object.attribute("category") == "Output") return object;
  }
  Element& output = root.addObject("Output");
  output.set("category", "Output");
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

void writeAttribute(Element& list, const PropertyDefinition& definition, const std::string& value) {
  Element& property = list.properties.emplace_back("Property");
  property.set("category", "attribute");
  property.set("displayName", definition.displayName);
  property.set("name", definition.name);
  property.set("size", valueSize(definition.type, value));
  property.set("type", definition.type);
  property.set("value", value);
}

std::string hexText(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char byte : bytes) {
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
  }
  return out;
}

// The request as the handlers need it.
struct Request {
  std::string feature;
  std::string method;
  const Element* root = nullptr;
  const Element* inputProperties = nullptr;  // the "Properties" object
  std::vector<Drive*> drives;                // the addressed drives; every drive when none is named
  bool namedDrives = false;

  bool hasFlag(const std::string& name) const {
    return std::any_of(root->properties.begin(), root->properties.end(), [&](const Element& property) {
      return property.attribute("name") == name && sameText(property.attribute("value"), "true");
    });
  }
};

class Answer {
 public:
  explicit Answer(DriveModel& model) : model(model), root("Object") {}

  Reply run(const std::string& text) {
    const std::unique_ptr<Element> document = readDocument(text);
    if (!document) return finish(text.empty() ? statuses::noInputXml() : statuses::invalidInput());
    request.root = document.get();
    request.feature = document->attribute("name");
    request.method = document->attribute("type");
    root.set("name", request.feature);
    root.set("type", request.method);
    if (!model.knowsFeature(request.feature)) return finish(statuses::invalidJobName());
    if (const auto failure = selectDrives()) return finish(*failure);
    if (request.method == "GetProperties") return finish(getProperties());
    if (request.method == "SetProperty") return finish(setProperty());
    if (request.method == "Method") return finish(runMethod());
    return finish(statuses::invalidMethodType());
  }

  Element& replyRoot() { return root; }
  const std::string& feature() const { return request.feature; }

 private:
  std::optional<Status> selectDrives() {
    for (const Element& list : request.root->lists) {
      if (list.attribute("name") != "Devices") continue;
      request.namedDrives = true;
      if (list.objects.size() != 1 || list.objects.front().properties.size() != 1) return statuses::invalidInput();
      const Element& identifier = list.objects.front().properties.front();
      const std::string kind = identifier.attribute("name");
      const std::string value = identifier.attribute("value");
      Drive* drive = model.find(kind, value);
      if (drive == nullptr) return statuses::invalidDriveIdentifier("no drive has the " + kind + " " + value);
      if (std::find(request.drives.begin(), request.drives.end(), drive) == request.drives.end()) {
        request.drives.push_back(drive);
      }
    }
    for (const Element& object : request.root->objects) {
      if (object.attribute("name") == "Properties") {
        request.inputProperties = &object;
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
      return std::any_of(asked.begin(), asked.end(),
                         [&](const Element& property) { return sameText(property.attribute("name"), definition.name); });
    }
    if (request.feature == "KorvoSSD" && !request.hasFlag("ShowAll")) return definition.brief;
    return true;
  }

  Status getProperties() {
    Element& output = outputOf(root);
    for (const Drive* drive : request.drives) {
      Element list("Object");
      list.set("category", "attributeList");
      list.set("name", "Korvo SSD");
      list.set("key", driveKey(*drive));
      bool supported = false;
      for (const PropertyDefinition& definition : model.catalogue()) {
        if (!definition.belongsTo(request.feature)) continue;
        const auto value = drive->values.find(definition.name);
        if (value == drive->values.end()) continue;
        supported = true;
        if (isRequested(definition)) writeAttribute(list, definition, value->second);
      }
      if (supported) {
        output.objects.push_back(std::move(list));
      } else if (request.namedDrives) {
        return statuses::driveDoesNotSupportFeature();
      }
    }
    if (output.objects.empty()) return statuses::driveDoesNotSupportFeature();
    return statuses::success();
  }

  Status setProperty() {
    if (request.drives.empty() || !request.namedDrives) return statuses::noDeviceSelected();
    if (request.drives.size() > 1) return statuses::multipleDevicesSelected();
    if (request.inputProperties == nullptr || request.inputProperties->properties.empty()) {
      return statuses::noProperties();
    }
    if (request.inputProperties->properties.size() > 1) return statuses::tooManyProperties();
    const Element& property = request.inputProperties->properties.front();
    const std::string value = property.attribute("value");
    if (value.empty()) return statuses::noValue();
    Drive& drive = *request.drives.front();
    const PropertyDefinition* definition = model.definition(request.feature, property.attribute("name"));
    if (definition == nullptr || !definition->settable || drive.values.count(definition->name) == 0) {
      return statuses::driveDoesNotSupportFeature();
    }
    const auto normalised = normalisedValue(definition->type, value);
    if (!normalised) {
      Status refused = statuses::invalidInput();
      refused.setMessage("Invalid value for " + definition->name + ": " + value);
      return refused;
    }
    drive.values[definition->name] = *normalised;
    changedDrives = true;
    return statuses::success();
  }

  Status runMethod() {
    Element& output = outputOf(root);
    for (const Drive* drive : request.drives) {
      if (model.isDumpFeature(request.feature)) {
        Element& data = output.addObject(request.feature);
        data.set("key", drive->value("Index"));
        Element& payload = data.addProperty("Payload", hexText(request.feature + " of " + drive->serialNumber()));
        payload.set("category", "payload");
      } else {
        Element& result = output.addObject("Korvo SSD");
        result.set("key", drive->value("Index"));
        result.addProperty("Status", statuses::success().getMessage());
      }
    }
    return statuses::success();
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
  Element root;
  Request request;
  bool changedDrives = false;
};

void applyFault(Element& root, const FeatureFault& fault) {
  if (fault.status) {
    fillStatus(root.objects.front(), *fault.status);  // the handler's own status object comes first
  }
  const bool touchesOutput = fault.nestedStatus || fault.healthScanStatusCode || !fault.outputObjects.empty() ||
                             !fault.dataObjects.empty();
  if (!touchesOutput) return;
  Element& output = outputOf(root);
  if (fault.healthScanStatusCode) output.addProperty("HealthScanStatusCode", *fault.healthScanStatusCode);
  if (fault.nestedStatus) writeStatus(output, *fault.nestedStatus);
  for (const OutputObject& extra : fault.outputObjects) {
    Element& object = output.addObject(extra.name);
    object.set("key", extra.key);
    for (const auto& [name, value] : extra.properties) object.addProperty(name, value);
  }
  for (const DataObject& data : fault.dataObjects) {
    Element& object = output.addObject(data.name);
    object.set("key", data.key);
    if (data.payload) object.addProperty("Payload", *data.payload).set("category", "payload");
    if (data.status) writeStatus(object, *data.status);
  }
}

// Pads the reply with an object that no reader looks at.
void pad(Element& root, std::size_t size) {
  const std::size_t current = writeDocument(root).size();
  if (current >= size) return;
  Element& padding = root.addObject("Padding");
  padding.set("category", "padding");
  const std::size_t overhead = writeDocument(root).size() + std::string("<Property value=\"\"/>").size() - current;
  padding.properties.emplace_back("Property").set("value", std::string(size > current + overhead ? size - current - overhead : 0, 'A'));
}

}  // namespace

std::string statusReply(const Status& status) {
  Element root("Object");
  writeStatus(root, status);
  return writeDocument(root);
}

Reply RequestHandler::handle(const std::string& requestText) {
  Answer answer(model);
  Reply reply = answer.run(requestText);
  Element& root = answer.replyRoot();
  const FeatureFault* fault = scenario.faultFor(answer.feature());
  if (fault != nullptr) {
    applyFault(root, *fault);
    reply.receive = fault->receive;
    reply.receiveStatus = fault->receiveStatus;
    if (fault->receive == ReceiveFault::large) pad(root, fault->replySize);
  }
  reply.text = writeDocument(root);
  if (reply.receive == ReceiveFault::unparsable) reply.text = reply.text.substr(0, reply.text.size() / 2) + "<";
  return reply;
}

}  // namespace quillon::simulator
