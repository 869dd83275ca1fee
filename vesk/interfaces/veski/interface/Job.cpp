#include "vesk/interfaces/veski/interface/Job.h"

#include "vesk/core/Attributes.h"
#include "vesk/core/Strings.h"
#include "vesk/core/System.linux.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/core/XmlList.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"

namespace vesk::interfaces::veski {

namespace {

namespace vocabulary = core::XmlVocabulary;
using core::xml::XmlList;
using core::xml::XmlObject;
using core::xml::XmlProperty;

constexpr char bootDriveWord[] = "bootdrive";
constexpr char physicalDrivePrefix[] = "PHYSICALDRIVE";
constexpr char physicalDriveNamespace[] = "\\\\.\\";

std::unique_ptr<XmlObject> requestRoot(const std::string& feature, const std::string& method, bool scan) {
  auto root = std::make_unique<XmlObject>();
  root->setAttribute(vocabulary::name, feature);
  root->setAttribute(vocabulary::type, method);
  // A request without a scan has no "Scan" at all, never one with "false".
  if (scan) addRequestProperty(*root, core::attributes::Scan(), "true");
  return root;
}

std::string classifyDeviceIdentifier(const std::string& identifier) {
  if (core::isNumeric(identifier)) return vocabulary::Index;
  if (core::equals(identifier, bootDriveWord, true)) return vocabulary::BootDrive;
  if (core::System::isDevicePath(identifier)) return vocabulary::Path;
  return vocabulary::SerialNumber;
}

}  // namespace

std::unique_ptr<XmlObject> buildJobRequest(const std::string& feature, const std::string& method, bool scan,
                                           std::string& identifier) {
  auto root = requestRoot(feature, method, scan);
  if (identifier.empty()) return root;
  const std::string kind = classifyDeviceIdentifier(identifier);
  if (kind == vocabulary::Path && core::startsWith(identifier, physicalDrivePrefix, true)) {
    identifier = physicalDriveNamespace + identifier;
  }
  addDeviceIdentifier(*root, identifier, kind);
  return root;
}

std::unique_ptr<XmlObject> buildJobRequest(const std::string& feature, const std::string& method, bool scan,
                                           const std::string& identifier, const std::string& kind) {
  auto root = requestRoot(feature, method, scan);
  addDeviceIdentifier(*root, identifier, kind);
  return root;
}

void addRequestProperty(XmlObject& request, const core::Attribute& definition, const std::string& value) {
  std::unique_ptr<XmlProperty> property = core::XmlConverter::attributeToXml(definition);
  property->setAttribute(vocabulary::value, value);
  request.properties.push_back(std::move(property));
}

void addDeviceIdentifier(XmlObject& request, const std::string& identifier, const std::string& kind) {
  if (identifier.empty()) return;
  auto property = std::make_unique<XmlProperty>();
  property->setAttribute(vocabulary::category, vocabulary::attribute);
  property->setAttribute(vocabulary::name, kind);
  property->setAttribute(vocabulary::type, core::ValueType::string());
  property->setAttribute(vocabulary::value, identifier);
  auto device = std::make_unique<XmlObject>();
  device->setAttribute(vocabulary::name, vocabulary::Device);
  device->properties.push_back(std::move(property));
  auto list = std::make_unique<XmlList>();
  list->setAttribute(vocabulary::name, vocabulary::Devices);
  list->items.push_back(std::move(device));
  request.lists.push_back(std::move(list));
}

void addToPropertiesObject(XmlObject& request, const core::Attribute& attribute) {
  XmlObject* properties = nullptr;
  for (const auto& child : request.objects) {
    if (child->getAttribute(vocabulary::name) == propertiesObject) {
      properties = child.get();
      break;
    }
  }
  if (properties == nullptr) {
    properties = request.objects.emplace_back(std::make_unique<XmlObject>()).get();
    properties->setAttribute(vocabulary::name, propertiesObject);
  }
  properties->properties.push_back(core::XmlConverter::attributeToXml(attribute));
}

}  // namespace vesk::interfaces::veski
