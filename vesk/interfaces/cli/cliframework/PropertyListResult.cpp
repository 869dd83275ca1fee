/*
 * Keeps key and value results in insertion order and renders them as text, XML, esxcli XML, JSON
 * or CSV. Both insert forms append to one vector, and each renderer walks it from front to back,
 * asks every value for its own rendering and wraps that in the syntax of the list. The output type
 * set on a value, not the one set on the list, decides what its embedded text looks like.
 */
#include "vesk/interfaces/cli/cliframework/PropertyListResult.h"

#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/OutputCsv.h"
#include "vesk/interfaces/cli/cliframework/OutputText.h"
#include "vesk/interfaces/cli/cliframework/OutputXml.h"
#include "vesk/interfaces/cli/cliframework/SimpleResult.h"

namespace cli::framework {

namespace {

// XML names cannot hold spaces, so "Serial Number" becomes "Serial_Number" before xmlName treats
// the rest.
std::string elementName(std::string text) {
  vesk::core::replaceAll(text, " ", "_");
  return xmlName(text);
}

}  // namespace

PropertyListResult::PropertyListResult() : name("Root") { CLI_TRACE_SCOPE(); }

void PropertyListResult::insert(const std::string& key, const std::string& text) {
  CLI_TRACE_SCOPE();
  properties.emplace_back(key, std::make_shared<SimpleResult>(text));
}

void PropertyListResult::insert(const std::string& key, std::unique_ptr<ResultBase> value) {
  CLI_TRACE_SCOPE();
  // The renderers dereference each value unchecked, so a null must never enter the list.
  if (value == nullptr) return;
  properties.emplace_back(key, std::move(value));
}

void PropertyListResult::setName(const std::string& listName) {
  CLI_TRACE_SCOPE();
  name = listName;
}

std::size_t PropertyListResult::getCount() const {
  CLI_TRACE_SCOPE();
  return properties.size();
}

std::string PropertyListResult::operator[](const std::string& key) const {
  CLI_TRACE_SCOPE();
  const Property* property = find(key);
  // An absent key and a value that renders as nothing both give ""; contains tells them apart.
  return property == nullptr ? std::string() : property->second->output();
}

bool PropertyListResult::contains(const std::string& key) const {
  CLI_TRACE_SCOPE();
  return find(key) != nullptr;
}

PropertyListResult::Properties::const_iterator PropertyListResult::propertiesBegin() const {
  CLI_TRACE_SCOPE();
  return properties.begin();
}

PropertyListResult::Properties::const_iterator PropertyListResult::propertiesEnd() const {
  CLI_TRACE_SCOPE();
  return properties.end();
}

const PropertyListResult::Property* PropertyListResult::find(const std::string& key) const {
  for (const Property& property : properties) {
    // The first match wins when keys repeat. The pointer leads into the vector, so it holds only
    // until the next insert.
    if (stringsIEqual(property.first, key)) return &property;
  }
  return nullptr;
}

std::string PropertyListResult::textForm(bool printed) const {
  if (properties.empty()) return NO_RESULTS + "\n";
  std::string text;
  for (const auto& [key, value] : properties) {
    // Only the key is escaped here, since printedOutput escapes a text value by its own layout.
    // Key "Size" with text "10" gives "Size: 10".
    text += printed ? escapeText(key, TextLayout::oneLine) + ": " + value->printedOutput()
                    : key + ": " + value->output();
    text += "\n";
  }
  return text;
}

std::string PropertyListResult::outputText() const {
  CLI_TRACE_SCOPE();
  return textForm(false);
}

std::string PropertyListResult::printedText() const { return textForm(true); }

std::string PropertyListResult::outputXml() const {
  CLI_TRACE_SCOPE();
  const std::string tag = elementName(name);
  std::string xml = "<" + tag + ">";
  // An empty list keeps its opening and closing tags on one line.
  if (!properties.empty()) xml += "\n";
  for (const auto& [key, value] : properties) {
    const std::string keyTag = elementName(key);
    // The whole rendering of the value is embedded as escaped content, even if the value itself
    // renders as XML.
    xml += "\t<" + keyTag + ">" + escapeXmlContent(value->output()) + "</" + keyTag + ">\n";
  }
  return xml + "</" + tag + ">\n";
}

std::string PropertyListResult::outputEsxXml() const {
  CLI_TRACE_SCOPE();
  std::string xml = ESX_HEADER + ESX_LIST_STRUCTURE;
  for (const auto& [key, value] : properties) {
    // The key is content here, not a tag, so it keeps its spaces and needs no elementName.
    xml += ESX_STRUCTURE_KEYVALUE + ESX_FIELD_ATTRIBUTE_NAME + ESX_STRING_START + escapeXmlContent(key) +
           ESX_STRING_END + ESX_FIELD_END + ESX_FIELD_VALUE + ESX_STRING_START + escapeXmlContent(value->output()) +
           ESX_STRING_END + ESX_FIELD_END + ESX_STRUCTURE_END;
  }
  return xml + ESX_LIST_END + ESX_FOOTER;
}

std::string PropertyListResult::outputJson() const {
  CLI_TRACE_SCOPE();
  std::vector<JsonMember> members;
  members.reserve(properties.size());
  for (const auto& [key, value] : properties) members.push_back({key, jsonValue(value->output())});
  return "\t" + jsonObject(std::move(members), "\t\t", "\t");
}

std::string PropertyListResult::outputCSV() const {
  CLI_TRACE_SCOPE();
  std::string csv;
  // A value as its text form shows it, its own layout kept.
  for (const auto& [key, value] : properties) {
    // Every field ends in a comma and no line break follows: plain pairs a=1 and b=2 give
    // "a,1,b,2,".
    csv += csvField(key, TextLayout::oneLine) + "," + csvField(value->printedOutput(), TextLayout::own) + ",";
  }
  return csv;
}

}  // namespace cli::framework
