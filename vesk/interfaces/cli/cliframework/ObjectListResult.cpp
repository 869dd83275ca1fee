/*
 * Renders the items in insertion order, mostly by letting each property list write its own part
 * and adding names, separators and enclosing tags around it. The text table and the esxcli form
 * for several items read the properties of the lists directly instead. Plain and printed text
 * share textForm and differ only in escaping. The root name shows up in the XML forms alone.
 */
#include "vesk/interfaces/cli/cliframework/ObjectListResult.h"

#include <algorithm>

#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/OutputCsv.h"
#include "vesk/interfaces/cli/cliframework/OutputText.h"
#include "vesk/interfaces/cli/cliframework/OutputXml.h"

namespace cli::framework {

namespace {

// A text-table cell: the text as the terminal shows it, padded to width, then one blank.
std::string cell(const std::string& text, std::size_t width) {
  // The padding is measured after escaping, since that can change the length. Text longer than
  // width is not cut.
  std::string padded = escapeText(text, TextLayout::oneLine);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded + " ";
}

}  // namespace

ObjectListResult::ObjectListResult() : root("Root") { CLI_TRACE_SCOPE(); }

void ObjectListResult::insert(const std::string& name, PropertyListResult& list) {
  CLI_TRACE_SCOPE();
  // The name must be set before the copy is made, because outputXml relies on the list alone to
  // know it. Names are not checked for duplicates: a repeated one gives a second item.
  list.setName(name);
  items.emplace_back(name, list);
}

void ObjectListResult::setRoot(const std::string& rootName) {
  CLI_TRACE_SCOPE();
  root = rootName;
}

std::size_t ObjectListResult::getCount() const {
  CLI_TRACE_SCOPE();
  return items.size();
}

std::uint32_t ObjectListResult::columnWidth(const std::string& key) const {
  std::size_t width = escapeText(key, TextLayout::oneLine).size();
  // Measures the escaped text, as cell writes it: key "Name" with values "ab" and "abcdef" gives
  // 6, and each cell then takes 7 bytes with its blank.
  for (const auto& item : items) width = std::max(width, escapeText(item.second[key], TextLayout::oneLine).size());
  return static_cast<std::uint32_t>(width);
}

std::string ObjectListResult::textForm(bool printed) const {
  if (items.empty()) return NO_RESULTS;
  std::string text;
  for (const auto& [name, list] : items) {
    text += printed ? "- " + escapeText(name, TextLayout::oneLine) + " -\n" + list.printedOutput()
                    : "- " + name + " -\n" + list.output();
    text += "\n";
  }
  return text;
}

std::string ObjectListResult::outputText() const {
  CLI_TRACE_SCOPE();
  return textForm(false);
}

std::string ObjectListResult::printedText() const { return textForm(true); }

// The table escapes every cell already, so the same text serves for printing.
std::string ObjectListResult::printedTextTable() const { return outputTextTable(); }

std::string ObjectListResult::outputXml() const {
  CLI_TRACE_SCOPE();
  const std::string tag = xmlName(root + LIST_TAG);
  std::string xml = "<" + tag + ">";
  // An empty list keeps its opening and closing tag on one line.
  if (!items.empty()) xml += "\n";
  for (const auto& item : items) xml += item.second.outputXml();
  return xml + "</" + tag + ">\n";
}

std::string ObjectListResult::outputEsxXml() const {
  CLI_TRACE_SCOPE();
  if (items.size() == 1) return items.front().second.outputEsxXml();
  // The root goes in as an argument, not as part of the format, so a percent sign in it does no
  // harm. One start tag serves every structure.
  const std::string structureStart = formatString(ESX_STRUCTURE_START.c_str(), escapeXmlAttribute(root).c_str());
  std::string xml = ESX_HEADER + ESX_LIST_STRUCTURE;
  for (const auto& item : items) {
    xml += structureStart;
    for (auto property = item.second.propertiesBegin(); property != item.second.propertiesEnd(); ++property) {
      xml += formatString(ESX_FIELD_START.c_str(), escapeXmlAttribute(property->first).c_str()) + ESX_STRING_START +
             escapeXmlContent(property->second->output()) + ESX_STRING_END + ESX_FIELD_END;
    }
    xml += ESX_STRUCTURE_END;
  }
  return xml + ESX_LIST_END + ESX_FOOTER;
}

std::string ObjectListResult::outputTextTable() const {
  CLI_TRACE_SCOPE();
  if (items.empty()) return NO_RESULTS;
  const PropertyListResult& first = items.front().second;
  std::vector<std::size_t> widths;
  std::string table;
  for (auto column = first.propertiesBegin(); column != first.propertiesEnd(); ++column) {
    widths.push_back(columnWidth(column->first));
    table += cell(column->first, widths.back());
  }
  table += "\n";
  for (const auto& item : items) {
    // Widths are matched by position, not by key, so the columns line up under their headings only
    // when the items hold the same properties in the same order.
    std::size_t j = 0;
    for (auto entry = item.second.propertiesBegin(); entry != item.second.propertiesEnd(); ++entry, ++j) {
      // Cells beyond the first item's columns have no width of their own.
      table += cell(entry->second->output(), j < widths.size() ? widths[j] : 0);
    }
    table += "\n";
  }
  return table;
}

std::string ObjectListResult::outputJson() const {
  CLI_TRACE_SCOPE();
  std::vector<JsonMember> members;
  members.reserve(items.size());
  // The line break puts the nested object below its name.
  for (const auto& [name, list] : items) members.push_back({name, "\n" + list.outputJson()});
  return jsonObject(std::move(members), "\t", "") + "\n";
}

std::string ObjectListResult::outputCSV() const {
  CLI_TRACE_SCOPE();
  std::string csv;
  // The name and the list's fields each end with a comma and a line break; no items give an empty
  // string.
  for (const auto& [name, list] : items) csv += csvField(name, TextLayout::oneLine) + ",\n" + list.outputCSV() + ",\n";
  return csv;
}

}  // namespace cli::framework
