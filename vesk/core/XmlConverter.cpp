#include "vesk/core/XmlConverter.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "vesk/core/Command.h"
#include "vesk/core/CommandHistory.h"
#include "vesk/core/CommandPath.h"
#include "vesk/core/CommandResult.h"
#include "vesk/core/Device.h"
#include "vesk/core/DeviceManager.h"
#include "vesk/core/Logging.h"
#include "vesk/core/Strings.h"
#include "vesk/core/XmlInPlaceReader.h"
#include "vesk/core/XmlList.h"
#include "vesk/core/XmlObject.h"
#include "vesk/core/XmlProperty.h"

namespace vesk::core {

namespace {

// Line numbers of the reader's failure records, fixed by the readers of the log.
constexpr std::uint32_t unableToConvertLine = 536;
constexpr std::uint32_t inputTextLine = 537;

// The parser, the tree it builds and the element tree all recurse once per nesting level, so a
// deeper text is refused before it is parsed; the kit's documents are a few levels deep.
constexpr std::size_t deepestNesting = 256;

// The deepest element nesting that the parser reaches on a text, found without recursion. It
// follows the parser's own tokenising and character classes, so markup inside attribute values,
// comments, sections and document types is skipped just as the parser skips it. Where the parser
// would stop with an error the scan stops too: nothing after that point is nested by the parser.
class NestingScan {
 public:
  // The text ends at its first zero byte, as it does for the parser; the scan never looks beyond
  // it, so each search is bounded by the length instead of running over the whole rest.
  NestingScan(const char* text, std::size_t length)
      : p(text), end(static_cast<const char*>(std::memchr(text, '\0', length))) {
    if (end == nullptr) end = text + length;
  }

  std::size_t deepest() {
    skipByteOrderMark();
    while (true) {
      if (depth == 0) {
        skip(Tables::lookup_whitespace);
        if (*p != '<') return deepestSeen;  // the end of the text, or text outside the elements
      } else {
        skipTo('<');
        if (*p != '<') return deepestSeen;  // unclosed element
        if (p[1] == '/') {
          if (!closeTag()) return deepestSeen;
          continue;
        }
      }
      ++p;
      if (!node()) return deepestSeen;
    }
  }

 private:
  using Tables = boost::property_tree::detail::rapidxml::internal::lookup_tables<0>;

  static bool in(const unsigned char* table, char c) { return table[static_cast<unsigned char>(c)] != 0; }
  void skip(const unsigned char* table) {
    while (in(table, *p)) ++p;
  }
  // Text and quoted values run to their one stop character or the end: the same as skipping by
  // their tables, which hold every character but that one and 0, in a single library search.
  void skipTo(char stop) {
    const char* found = static_cast<const char*>(std::memchr(p, stop, rest().size()));
    p = found != nullptr ? found : end;
  }
  bool skipPast(std::string_view terminator) {
    const std::size_t found = rest().find(terminator);
    if (found == std::string_view::npos) return false;
    p += found + terminator.size();
    return true;
  }
  bool startsWith(std::string_view word) const { return rest().substr(0, word.size()) == word; }
  std::string_view rest() const { return std::string_view(p, static_cast<std::size_t>(end - p)); }

  void skipByteOrderMark() {
    if (startsWith("\xEF\xBB\xBF")) p += 3;
  }

  // After "<": a declaration, processing instruction, comment, section, document type or element.
  bool node() {
    if (*p == '?') {
      ++p;
      return skipPast("?>");
    }
    if (*p == '!') {
      if (startsWith("!--")) {
        p += 3;
        return skipPast("-->");
      }
      if (startsWith("![CDATA[")) {
        p += 8;
        return skipPast("]]>");
      }
      if (startsWith("!DOCTYPE") && in(Tables::lookup_whitespace, p[8])) {
        p += 9;
        return documentType();
      }
      ++p;
      return skipPast(">");
    }
    return element();
  }

  bool documentType() {
    while (*p != '>') {
      if (*p == '\0') return false;
      if (*p++ != '[') continue;
      for (int brackets = 1; brackets > 0; ++p) {
        if (*p == '\0') return false;
        if (*p == '[') ++brackets;
        if (*p == ']') --brackets;
      }
    }
    ++p;
    return true;
  }

  bool element() {
    const char* nameStart = p;
    skip(Tables::lookup_node_name);
    if (p == nameStart) return false;
    skip(Tables::lookup_whitespace);
    while (in(Tables::lookup_attribute_name, *p)) {
      skip(Tables::lookup_attribute_name);
      skip(Tables::lookup_whitespace);
      if (*p != '=') return false;
      ++p;
      skip(Tables::lookup_whitespace);
      const char quote = *p;
      if (quote != '"' && quote != '\'') return false;
      ++p;
      skipTo(quote);
      if (*p != quote) return false;
      ++p;
      skip(Tables::lookup_whitespace);
    }
    if (*p == '>') {
      ++p;
      if (++depth > deepestSeen) deepestSeen = depth;
      return true;
    }
    if (p[0] == '/' && p[1] == '>') {
      p += 2;
      return true;
    }
    return false;
  }

  bool closeTag() {
    p += 2;
    skip(Tables::lookup_node_name);
    skip(Tables::lookup_whitespace);
    if (*p != '>') return false;
    ++p;
    --depth;
    return true;
  }

  const char* p;
  const char* end;  // the first zero byte
  std::size_t depth = 0;
  std::size_t deepestSeen = 0;
};

// A "Property" with only "name" and "value".
std::unique_ptr<xml::XmlProperty> namedValue(const std::string& name, const std::string& value) {
  auto property = std::make_unique<xml::XmlProperty>();
  property->setAttribute(XmlVocabulary::name, name);
  property->setAttribute(XmlVocabulary::value, value);
  return property;
}

// Decimal digits only, as the Property form writes them; more than 128 bits is no value.
std::optional<UInt128> decimal128(const std::string& text) {
  if (!isNumeric(text)) return std::nullopt;
  const UInt128 largest = ~UInt128(0);
  UInt128 number = 0;
  for (const char c : text) {
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (number > (largest - digit) / 10) return std::nullopt;
    number = number * 10 + digit;
  }
  return number;
}

// The whole text must be the number.
std::optional<double> wholeDouble(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
  try {
    std::size_t used = 0;
    const double number = std::stod(text, &used);
    if (used != text.size()) return std::nullopt;
    return number;
  } catch (const std::logic_error&) {  // std::invalid_argument and std::out_of_range
    return std::nullopt;
  }
}

Payload hexValueBytes(std::string text) {
  replaceAll(text, "0x", "");
  if (stringToInt<std::int64_t>(text) == 0) {
    const std::uint8_t zero = 0;
    return Payload(&zero, 1);
  }
  return hexToPayload(text, "");
}

// Sets the value from the text as the type's reading rule says; false when the type has no
// reading or the text does not fit it.
bool setValueFromXmlText(Attribute& attribute, const std::string& type, const std::string& text) {
  const auto number = [&text] { return stringToInt<std::int64_t>(text); };
  if (type == ValueType::boolean()) {
    attribute.setValue(isTrue(text));
  } else if (type == ValueType::sint8()) {
    attribute.setValue(static_cast<std::int8_t>(number()));
  } else if (type == ValueType::sint16()) {
    attribute.setValue(static_cast<std::int16_t>(number()));
  } else if (type == ValueType::sint32()) {
    attribute.setValue(static_cast<std::int32_t>(number()));
  } else if (type == ValueType::sint64()) {
    attribute.setValue(static_cast<std::int64_t>(number()));
  } else if (type == ValueType::string() || type == ValueType::vectorOfStrings()) {
    attribute.setValue(text);
  } else if (type == ValueType::uint8()) {
    attribute.setValue(static_cast<std::uint8_t>(number()));
  } else if (type == ValueType::uint16()) {
    attribute.setValue(static_cast<std::uint16_t>(number()));
  } else if (type == ValueType::uint32()) {
    attribute.setValue(static_cast<std::uint32_t>(number()));
  } else if (type == ValueType::uint64() || type == ValueType::ulong()) {
    if (!fitsIn64Bits(text)) return false;
    const std::uint64_t unsignedNumber = stringToInt<std::uint64_t>(text);
    if (type == ValueType::uint64()) {
      attribute.setValue(static_cast<unsigned long long>(unsignedNumber));
    } else {
      attribute.setValue(static_cast<unsigned long>(unsignedNumber));
    }
  } else if (type == ValueType::uint128()) {
    const auto wide = decimal128(text);
    if (!wide) return false;
    attribute.setValue(*wide);
  } else if (type == ValueType::double_()) {
    const auto real = wholeDouble(text);
    if (!real) return false;
    attribute.setValue(*real);
  } else if (type == ValueType::bytepointer() || type == ValueType::list_uint64()) {
    attribute.setPayload(hexToPayload(text, ""));
  } else if (type == ValueType::hexValue()) {
    attribute.setPayload(hexValueBytes(text));
  } else {
    return false;  // "vectorOfPayloads" has no text form; other names are no value types
  }
  return true;
}

// What read() builds from the text (a tree, or a document that holds one), unless the text nests
// too deeply; a text refused either way is logged as the log's readers expect it of toXml.
template <class Read>
auto readDocument(const std::string& text, Read read) -> decltype(read()) {
  try {
    if (NestingScan(text.c_str(), text.size()).deepest() > deepestNesting) throw std::length_error("nested too deeply");
    return read();
  } catch (const std::exception&) {
    constexpr char function[] = "toXml";
    logSite(Severity::error, __FILE__, unableToConvertLine, function,
            [] { return std::string("Unable to convert the given xml string to an XmlElement"); });
    logSite(Severity::error, __FILE__, inputTextLine, function, [&] { return text; });
    return nullptr;
  }
}

}  // namespace

// The parser is the property tree's own, so both readers accept the same texts; the tree is built
// from the parsed nodes directly (XmlInPlaceReader), which saves the property tree's copies and the
// copy of the text.
std::unique_ptr<xml::XmlElement> XmlConverter::toXml(const std::string& text) {
  return toXml(text, std::numeric_limits<std::size_t>::max());
}

std::unique_ptr<xml::XmlElement> XmlConverter::toXml(const std::string& text, std::size_t depth) {
  return readDocument(text, [&] { return XmlInPlaceReader::read(text, depth); });
}

std::unique_ptr<const XmlInPlaceDocument> XmlConverter::toXmlLeavingPayloads(std::string text) {
  // The reader takes the text only when it gives a document, so a refused text is still here to log.
  return readDocument(text, [&] { return XmlInPlaceReader::readLeavingPayloads(std::move(text)); });
}

std::unique_ptr<xml::XmlElement> XmlConverter::toXmlThroughPropertyTree(const std::string& text) {
  return readDocument(text, [&]() -> std::unique_ptr<xml::XmlElement> {
    std::istringstream stream(text);
    boost::property_tree::ptree document;
    boost::property_tree::read_xml(stream, document, boost::property_tree::xml_parser::trim_whitespace);
    if (document.empty()) return nullptr;
    const auto& [rootName, root] = document.front();
    return createElement(root, rootName);
  });
}

std::unique_ptr<xml::XmlElement> XmlConverter::createElement(const boost::property_tree::ptree& node,
                                                             const std::string& name) {
  std::unique_ptr<xml::XmlElement> element = xml::newElementOfKind(name);
  if (!element) return nullptr;
  element->importAttributes(node);
  if (name == xml::XmlProperty::elementName) return element;
  for (const auto& [childName, child] : node) {
    const xml::AdoptChild adopt = xml::childAdopter(*element, childName);
    if (adopt == nullptr) continue;
    if (auto childElement = createElement(child, childName)) adopt(*element, std::move(childElement));
  }
  return element;
}

std::unique_ptr<xml::XmlProperty> XmlConverter::attributeToXml(const Attribute& attribute) {
  auto property = std::make_unique<xml::XmlProperty>();
  property->setAttribute(XmlVocabulary::category, XmlVocabulary::attribute);
  property->setAttribute(XmlVocabulary::type, attribute.getType());
  if (!attribute.getDescription().empty()) {
    property->setAttribute(XmlVocabulary::description, attribute.getDescription());
  }
  property->setAttribute(XmlVocabulary::displayName, attribute.getDisplayName());
  property->setAttribute(XmlVocabulary::name, attribute.getName());
  property->setAttribute(XmlVocabulary::value, attribute.getValueAsString());
  property->setAttribute(XmlVocabulary::size, toString(attribute.getSize()));
  return property;
}

std::unique_ptr<xml::XmlObject> XmlConverter::attributeMapToXml(const AttributeMap& map) {
  auto object = std::make_unique<xml::XmlObject>();
  object->setAttribute(XmlVocabulary::category, XmlVocabulary::attributeList);
  for (const auto& entry : map) object->properties.push_back(attributeToXml(entry.second));
  return object;
}

std::unique_ptr<xml::XmlObject> XmlConverter::statusToXml(const Status& status) {
  auto object = std::make_unique<xml::XmlObject>();
  object->setAttribute(XmlVocabulary::category, XmlVocabulary::status);
  object->properties.push_back(namedValue("Category", toString(status.getCategory())));
  object->properties.push_back(namedValue("Code", toString(status.getCode())));
  object->properties.push_back(namedValue("Message", status.getMessage()));
  return object;
}

std::unique_ptr<xml::XmlProperty> XmlConverter::payloadToXml(const std::uint8_t* data, std::uint32_t size) {
  auto property = std::make_unique<xml::XmlProperty>();
  property->setAttribute(XmlVocabulary::category, XmlVocabulary::payload);
  property->setAttribute(XmlVocabulary::displayName, XmlVocabulary::payload);
  property->setAttribute(XmlVocabulary::name, XmlVocabulary::payload);
  property->setAttribute(XmlVocabulary::size, toString(size));
  property->setAttribute(XmlVocabulary::type, ValueType::bytepointer());
  property->setAttribute(XmlVocabulary::value, bytesToHex(data, size));
  return property;
}

std::unique_ptr<xml::XmlProperty> XmlConverter::payloadToXml(const Payload& payload) {
  return payloadToXml(payload.getData(), payload.getSize());
}

std::unique_ptr<xml::XmlElement> XmlConverter::commandToXml(const Command& command) { return command.toXml(); }

std::unique_ptr<xml::XmlElement> XmlConverter::protocolResultToXml(const ProtocolResult& result) {
  return result.toXml();
}

std::unique_ptr<Attribute> XmlConverter::xmlToAttribute(const xml::XmlElement& element) {
  static const std::string category = XmlVocabulary::category;
  static const std::string type = XmlVocabulary::type;
  static const std::string name = XmlVocabulary::name;
  static const std::string displayName = XmlVocabulary::displayName;
  static const std::string value = XmlVocabulary::value;
  static const std::string description = XmlVocabulary::description;
  if (element.getAttribute(category) != XmlVocabulary::attribute) return nullptr;
  const std::string& typeName = element.getAttribute(type);
  auto attribute =
      std::make_unique<Attribute>(element.getAttribute(name), element.getAttribute(displayName), typeName);
  if (!setValueFromXmlText(*attribute, typeName, element.getAttribute(value))) return nullptr;
  attribute->setDescription(element.getAttribute(description));
  return attribute;
}

std::unique_ptr<AttributeMap> XmlConverter::xmlToAttributeMap(const xml::XmlElement& element) {
  auto map = std::make_unique<AttributeMap>();
  if (const auto* container = dynamic_cast<const xml::XmlContainer*>(&element)) {
    for (const auto& property : container->properties) {
      if (auto attribute = xmlToAttribute(*property)) map->setAttribute(*attribute);
    }
  }
  return map;
}

std::vector<std::unique_ptr<AttributeMap>> XmlConverter::xmlToAttributeMapList(const xml::XmlElement& list) {
  std::vector<std::unique_ptr<AttributeMap>> maps;
  if (const auto* items = dynamic_cast<const xml::XmlList*>(&list)) {
    for (const auto& item : items->items) maps.push_back(xmlToAttributeMap(*item));
  }
  return maps;
}

std::string toXmlString(const xml::XmlElement& element) { return element.toXmlDocument(); }

namespace {

// An element that a command or protocol result gives as an Object; anything else has no place
// among an Object's children and is left out.
std::unique_ptr<xml::XmlObject> asObject(std::unique_ptr<xml::XmlElement> element) {
  // Tested by type, not by name: a plug-in's own element kind may call itself "Object".
  auto* object = dynamic_cast<xml::XmlObject*>(element.get());
  if (object == nullptr) return nullptr;
  element.release();
  return std::unique_ptr<xml::XmlObject>(object);
}

void addObject(xml::XmlObject& parent, std::unique_ptr<xml::XmlElement> element) {
  if (auto object = asObject(std::move(element))) parent.objects.push_back(std::move(object));
}

std::unique_ptr<xml::XmlProperty> categoryValue(const std::string& category, const std::string& value) {
  auto property = std::make_unique<xml::XmlProperty>();
  property->setAttribute(XmlVocabulary::category, category);
  property->setAttribute(XmlVocabulary::value, value);
  return property;
}

std::unique_ptr<xml::XmlList> categoryList(const std::string& category) {
  auto list = std::make_unique<xml::XmlList>();
  list->setAttribute(XmlVocabulary::category, category);
  return list;
}

}  // namespace

std::unique_ptr<xml::XmlObject> XmlConverter::commandPathToXml(const CommandPath& path) {
  auto object = std::make_unique<xml::XmlObject>();
  object->setAttribute(XmlVocabulary::category, XmlVocabulary::commandPath);
  object->properties.push_back(namedValue(XmlVocabulary::name, path.getName()));
  object->properties.push_back(namedValue(XmlVocabulary::timeout, toString(path.getTimeoutSeconds())));
  return object;
}

std::unique_ptr<xml::XmlList> XmlConverter::commandPathsToXml(const Device::CommandPaths& paths) {
  auto list = categoryList(XmlVocabulary::commandPathList);
  for (const auto& path : paths) list->items.push_back(commandPathToXml(*path.second));
  return list;
}

std::unique_ptr<xml::XmlObject> XmlConverter::commandResultToXml(const CommandResult& result) {
  auto object = std::make_unique<xml::XmlObject>();
  if (result.getCommand()) addObject(*object, result.getCommand()->toXml());
  if (result.getProtocolResult()) addObject(*object, result.getProtocolResult()->toXml());
  object->setAttribute(XmlVocabulary::category, XmlVocabulary::commandResult);
  object->objects.push_back(statusToXml(result.getStatus()));
  if (!result.isQuietToXml()) {
    auto input = payloadToXml(result.getInputPayload());
    input->setAttribute(XmlVocabulary::category, XmlVocabulary::inputPayload);
    object->properties.push_back(std::move(input));
    auto output = payloadToXml(result.getOutputPayload());
    output->setAttribute(XmlVocabulary::category, XmlVocabulary::outputPayload);
    object->properties.push_back(std::move(output));
  }
  object->properties.push_back(categoryValue(XmlVocabulary::quietToXml, boolToString(result.isQuietToXml())));
  object->properties.push_back(
      categoryValue(XmlVocabulary::startTime, boost::posix_time::to_simple_string(result.getStartTime())));
  object->properties.push_back(
      categoryValue(XmlVocabulary::endTime, boost::posix_time::to_simple_string(result.getEndTime())));
  object->properties.push_back(
      categoryValue(XmlVocabulary::duration, boost::posix_time::to_simple_string(result.getDuration())));
  if (result.getCommandPath()) object->objects.push_back(commandPathToXml(*result.getCommandPath()));
  return object;
}

std::unique_ptr<xml::XmlList> XmlConverter::commandHistoryToXml(const CommandHistory& history) {
  CommandHistory copy(history);
  auto list = categoryList(XmlVocabulary::commandHistory);
  list->setAttribute(XmlVocabulary::size, toString(copy.size()));
  list->setAttribute(XmlVocabulary::maxSize, toString(copy.getMaxSize()));
  while (copy.size() != 0) {
    list->items.push_back(commandResultToXml(copy.getOldest()));
    copy.removeOldest();
  }
  return list;
}

std::unique_ptr<xml::XmlList> XmlConverter::commandSetsToXml(const Device::CommandSets& sets) {
  auto list = categoryList(XmlVocabulary::commandSetList);
  for (const auto& set : sets) {
    auto item = std::make_unique<xml::XmlObject>();
    item->setAttribute(XmlVocabulary::category, XmlVocabulary::commandSet);
    item->properties.push_back(namedValue(XmlVocabulary::name, set.first));
    item->properties.push_back(namedValue(XmlVocabulary::commandPathName, set.second));
    list->items.push_back(std::move(item));
  }
  return list;
}

std::unique_ptr<xml::XmlList> XmlConverter::partitionsToXml(const Device::Partitions& partitions) {
  auto list = categoryList(XmlVocabulary::partitionList);
  for (const AttributeMap& partition : partitions) {
    auto item = attributeMapToXml(partition);
    item->setAttribute(XmlVocabulary::category, XmlVocabulary::partition);
    list->items.push_back(std::move(item));
  }
  return list;
}

std::unique_ptr<xml::XmlObject> XmlConverter::deviceToXml(const Device& device) {
  auto object = std::make_unique<xml::XmlObject>();
  object->setAttribute(XmlVocabulary::category, XmlVocabulary::device);
  object->objects.push_back(attributeMapToXml(device.getAttributes()));
  object->lists.push_back(commandSetsToXml(device.getCommandSets()));
  object->lists.push_back(commandPathsToXml(device.getCommandPaths()));
  object->lists.push_back(partitionsToXml(device.getPartitions()));
  return object;
}

std::unique_ptr<xml::XmlList> XmlConverter::deviceListToXml(const DeviceManager& manager) {
  auto list = categoryList(XmlVocabulary::deviceList);
  for (const auto& device : manager.getDevices()) list->items.push_back(deviceToXml(*device));
  return list;
}

}  // namespace vesk::core
