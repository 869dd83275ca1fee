#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/property_tree/ptree_fwd.hpp>

#include "vesk/core/Attribute.h"
#include "vesk/core/AttributeMap.h"
#include "vesk/core/Payload.h"
#include "vesk/core/Status.h"
#include "vesk/core/XmlElement.h"
#include "vesk/core/XmlInPlaceReader.h"
#include "vesk/core/XmlList.h"
#include "vesk/core/XmlObject.h"
#include "vesk/core/XmlProperty.h"

namespace vesk::core {

class Command;
class CommandHistory;
class CommandPath;
class CommandResult;
class Device;
class DeviceManager;
class ProtocolResult;

// The kit's XML vocabulary: element attribute names and the values of "category".
namespace XmlVocabulary {
constexpr char category[] = "category";
constexpr char description[] = "description";
constexpr char displayName[] = "displayName";
constexpr char identifier[] = "identifier";
constexpr char key[] = "key";
constexpr char name[] = "name";
constexpr char size[] = "size";
constexpr char maxSize[] = "maxSize";
constexpr char type[] = "type";
constexpr char timeout[] = "timeout";
constexpr char commandPathName[] = "commandPathName";
constexpr char value[] = "value";

constexpr char attribute[] = "attribute";
constexpr char attributeList[] = "attributeList";
constexpr char commandHistory[] = "commandHistory";
constexpr char commandPath[] = "commandPath";
constexpr char commandPathList[] = "commandPathList";
constexpr char commandResult[] = "commandResult";
constexpr char commandSet[] = "commandSet";
constexpr char commandSetList[] = "commandSetList";
constexpr char device[] = "device";
constexpr char deviceList[] = "deviceList";
constexpr char partition[] = "partition";
constexpr char partitionList[] = "partitionList";
constexpr char payload[] = "payload";
constexpr char status[] = "status";

// Names in the XML form of a command result.
constexpr char duration[] = "duration";
constexpr char endTime[] = "endTime";
constexpr char inputPayload[] = "inputPayload";
constexpr char outputPayload[] = "outputPayload";
constexpr char quietToXml[] = "quietToXml";
constexpr char startTime[] = "startTime";

// The drive selection of a request and the ways of naming a drive.
constexpr char Device[] = "Device";
constexpr char Devices[] = "Devices";
constexpr char Index[] = "Index";
constexpr char SerialNumber[] = "SerialNumber";
constexpr char Path[] = "Path";
constexpr char BootDrive[] = "BootDrive";
constexpr char CSMIIdentifiers[] = "CSMIIdentifiers";
constexpr char DriveId[] = "DriveId";
constexpr char DriveLetter[] = "DriveLetter";
constexpr char Generic[] = "Generic";
}  // namespace XmlVocabulary

// Conversions between XML text, element trees and the kit's values.
class XmlConverter {
 public:
  XmlConverter() = delete;

  // The root element of a document, or null when the text holds none or does not parse (logged).
  // The root is the first top-level node; a text that begins with a comment has none.
  static std::unique_ptr<xml::XmlElement> toXml(const std::string& text);
  // The same text read as far as XmlElement::find with that depth looks: the containers down to
  // depth levels (the root is 1, and so is 0), each with its Properties. The whole text is parsed,
  // so it is refused as the full reading refuses it.
  static std::unique_ptr<xml::XmlElement> toXml(const std::string& text, std::size_t depth);
  // The whole reading of a text that the document takes over, except that the "value" of a
  // Property of category "payload" (case ignored) stays where it lies in the text instead of being
  // copied into the tree (XmlInPlaceReader::readLeavingPayloads). Null where toXml gives null, and
  // a refused text is logged alike.
  static std::unique_ptr<const XmlInPlaceDocument> toXmlLeavingPayloads(std::string text);
  // The same reading through a property tree, as the kit read before: the reference that toXml
  // must equal, tree for tree and refusal for refusal (checked by a fuzz target).
  static std::unique_ptr<xml::XmlElement> toXmlThroughPropertyTree(const std::string& text);
  // The element for one parsed node with its attributes and children, or null for a node that
  // is none of the four kinds. Children of other kinds are dropped.
  static std::unique_ptr<xml::XmlElement> createElement(const boost::property_tree::ptree& node,
                                                        const std::string& name);

  // A "Property" of category "attribute" carrying the texts, the value as text and its size.
  static std::unique_ptr<xml::XmlProperty> attributeToXml(const Attribute& attribute);
  // An "Object" of category "attributeList" with one Property per entry, in the map's order.
  static std::unique_ptr<xml::XmlObject> attributeMapToXml(const AttributeMap& map);
  // An "Object" of category "status" with the Properties Category, Code and Message.
  static std::unique_ptr<xml::XmlObject> statusToXml(const Status& status);
  // A "Property" of category "payload" holding the bytes as hexadecimal text.
  static std::unique_ptr<xml::XmlProperty> payloadToXml(const std::uint8_t* data, std::uint32_t size);
  static std::unique_ptr<xml::XmlProperty> payloadToXml(const Payload& payload);
  // What the object's own XML form gives.
  static std::unique_ptr<xml::XmlElement> commandToXml(const Command& command);
  static std::unique_ptr<xml::XmlElement> protocolResultToXml(const ProtocolResult& result);

  // The device model. Each element carries its "category"; a command's or protocol result's own
  // form is taken only when it is an Object. A history is read from a copy, oldest first.
  static std::unique_ptr<xml::XmlObject> commandPathToXml(const CommandPath& path);
  static std::unique_ptr<xml::XmlList> commandPathsToXml(const std::map<std::string, std::shared_ptr<CommandPath>>& paths);
  static std::unique_ptr<xml::XmlObject> commandResultToXml(const CommandResult& result);
  static std::unique_ptr<xml::XmlList> commandHistoryToXml(const CommandHistory& history);
  static std::unique_ptr<xml::XmlList> commandSetsToXml(const std::map<std::string, std::string>& sets);
  static std::unique_ptr<xml::XmlList> partitionsToXml(const std::vector<AttributeMap>& partitions);
  static std::unique_ptr<xml::XmlObject> deviceToXml(const Device& device);
  static std::unique_ptr<xml::XmlList> deviceListToXml(const DeviceManager& manager);

  // The Attribute of a Property of category "attribute" and a known value type; null otherwise,
  // and null when the value text cannot be held by its type.
  static std::unique_ptr<Attribute> xmlToAttribute(const xml::XmlElement& element);
  // The Attributes of the Property children of an Object or a Message; a later Property of
  // exactly the same name replaces an earlier one. Never null.
  static std::unique_ptr<AttributeMap> xmlToAttributeMap(const xml::XmlElement& element);
  // One map per Object of a List, in order.
  static std::vector<std::unique_ptr<AttributeMap>> xmlToAttributeMapList(const xml::XmlElement& list);

  // The same through an owning pointer; a null element reads as one without Properties.
  template <class Element>
  static std::unique_ptr<Attribute> xmlToAttribute(const std::unique_ptr<Element>& element) {
    return element ? xmlToAttribute(*element) : nullptr;
  }
  template <class Element>
  static std::unique_ptr<AttributeMap> xmlToAttributeMap(const std::unique_ptr<Element>& element) {
    return element ? xmlToAttributeMap(*element) : std::make_unique<AttributeMap>();
  }
  template <class Element>
  static std::vector<std::unique_ptr<AttributeMap>> xmlToAttributeMapList(const std::unique_ptr<Element>& list) {
    return list ? xmlToAttributeMapList(*list) : std::vector<std::unique_ptr<AttributeMap>>();
  }
};

// The document text of an element: the XML declaration, then the element.
std::string toXmlString(const xml::XmlElement& element);

}  // namespace vesk::core
