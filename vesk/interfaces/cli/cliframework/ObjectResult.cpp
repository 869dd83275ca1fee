/*
 * Writes a tree of named objects as text, XML, JSON or CSV. The first three start a private writer
 * with an empty indent, which calls itself for the children with the indent it works out for them;
 * CSV calls outputCSV again and knows no depth. Each writer takes an object's properties before
 * its children. Values and children are owned by their object, and insert keeps null ones out, so
 * the writers use them unchecked.
 */
#include "vesk/interfaces/cli/cliframework/ObjectResult.h"

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/OutputCsv.h"
#include "vesk/interfaces/cli/cliframework/OutputText.h"
#include "vesk/interfaces/cli/cliframework/OutputXml.h"
#include "vesk/interfaces/cli/cliframework/SimpleResult.h"

namespace cli::framework {

namespace {

// Stands in the text form for a value that renders as empty.
const std::string valueNotFound = "Value not found";
// The features library answers a drive without a boot loader so; the text form leaves it out.
const std::string bootloaderKey = "Bootloader";
const std::string propertyNotFound = "Property not found";

const std::string xmlDeclaration = "<?xml version=\"1.0\" standalone=\"yes\" ?>";
// An XML element cannot go without a name, so an object with an empty root gets this one.
const std::string unnamedTag = "quillon";

// The element name of an object (keepParentheses) or of a property.
std::string elementName(const std::string& text, bool keepParentheses) {
  // "Size (a/b)" becomes "Size_(a-b)" for an object and "Size_a-b" for a property, before xmlName
  // gets it.
  std::string name;
  for (const char c : text) {
    if (c == ' ') {
      name += '_';
    } else if (c == ':' || c == '/') {
      name += '-';
    } else if (keepParentheses || (c != '(' && c != ')')) {
      name += c;
    }
  }
  return xmlName(name);
}

}  // namespace

bool ObjectResult::tab = false;

ObjectResult::ObjectResult() : root(DEFAULT_ROOT) { CLI_TRACE_SCOPE(); }

ObjectResult::ObjectResult(const std::string& name) : root(name) { CLI_TRACE_SCOPE(); }

void ObjectResult::setRoot(const std::string& name) {
  CLI_TRACE_SCOPE();
  root = name;
}

void ObjectResult::setTab(const bool& flag) {
  CLI_TRACE_SCOPE();
  tab = flag;
}

std::size_t ObjectResult::getCount() const {
  CLI_TRACE_SCOPE();
  return objects.size();
}

bool ObjectResult::contains(const std::string& key) const {
  CLI_TRACE_SCOPE();
  // Looks at this object's own properties only, not at those of its children.
  for (const Property& property : properties) {
    if (stringsIEqual(property.first, key)) return true;
  }
  return false;
}

void ObjectResult::insert(const std::string& name, std::unique_ptr<ObjectResult> child) {
  CLI_TRACE_SCOPE();
  if (child == nullptr) return;
  // Replaces whatever name the child had, and must come before the move, which leaves the pointer
  // null.
  child->root = name;
  objects.push_back(std::move(child));
}

void ObjectResult::insert(const std::string& key, const std::string& text) {
  CLI_TRACE_SCOPE();
  // Wrapping the text in a result lets the writers treat every value alike through output().
  properties.emplace_back(key, std::make_unique<SimpleResult>(text));
}

void ObjectResult::insert(const std::string& key, std::unique_ptr<ResultBase> value) {
  CLI_TRACE_SCOPE();
  if (value == nullptr) return;
  properties.emplace_back(key, std::move(value));
}

std::string ObjectResult::outputText() const {
  CLI_TRACE_SCOPE();
  return textAt("", false);
}

std::string ObjectResult::printedText() const { return textAt("", true); }

std::string ObjectResult::outputXml() const {
  CLI_TRACE_SCOPE();
  return xmlAt("");
}

std::string ObjectResult::outputEsxXml() const {
  CLI_TRACE_SCOPE();
  return std::string();
}

std::string ObjectResult::outputJson() const {
  CLI_TRACE_SCOPE();
  return jsonAt("");
}

std::string ObjectResult::outputCSV() const {
  CLI_TRACE_SCOPE();
  std::string csv;
  for (const auto& [key, value] : properties) {
    csv += csvField(key, TextLayout::oneLine) + "," + csvField(value->output(), TextLayout::oneLine) + ",";
  }
  for (const auto& child : objects) {
    // Properties k=v and a child c holding x=1 give "k,v,c," on the first line and "x,1,," on the
    // second. The root of the top object is not written.
    csv += csvField(child->root, TextLayout::oneLine) + ",\n" + child->outputCSV() + ",\n";
  }
  return csv;
}

std::string ObjectResult::textAt(const std::string& indent, bool printed) const {
  const auto line = [printed](const std::string& text) {
    return printed ? escapeText(text, TextLayout::oneLine) : text;
  };
  std::string text;
  if (!root.empty()) text += "\n" + indent + "- " + line(root) + " -\n";
  if (!properties.empty()) text += "\n";
  for (const auto& [key, value] : properties) {
    const std::string shown = value->output();
    // Both comparisons are exact, case included. A property left out here still counts for
    // isEmpty, so NO_RESULTS does not appear in its place.
    if (key == bootloaderKey && shown == propertyNotFound) continue;
    text += indent + line(key) + " : " + (shown.empty() ? valueNotFound : line(shown)) + "\n";
  }
  // An unnamed object prints no heading, so its children stay at its own level. With tab set, a
  // named object at indent 0 puts its children at 2, and named children put theirs at 4.
  const std::string childIndent = (tab && !root.empty()) ? indent + "  " : indent;
  for (const auto& child : objects) text += child->textAt(childIndent, printed);
  if (isEmpty()) text += "\n" + indent + NO_RESULTS + "\n";
  return text;
}

std::string ObjectResult::xmlAt(const std::string& indent) const {
  std::string xml;
  // An unnamed child stands inside its parent's document, which has its declaration already.
  if (root.empty() && indent.empty()) xml += xmlDeclaration + "\n";
  const std::string tag = elementName(root.empty() ? unnamedTag : root, true);
  xml += indent + "<" + tag + ">";
  for (const auto& [key, value] : properties) {
    const std::string name = elementName(key, false);
    xml += "\n" + indent + "\t<" + name + ">" + escapeXmlContent(value->output()) + "</" + name + ">";
  }
  // Each property begins with a line break, so the last one still needs its end. With children as
  // well, the next line adds a blank line between the two groups. Children end with their own line
  // break, so the closing tag starts on a new line in every case.
  if (!properties.empty()) xml += "\n";
  if (!objects.empty()) xml += "\n";
  for (const auto& child : objects) xml += child->xmlAt(indent + "\t");
  if (isEmpty()) xml += "\n";
  return xml + indent + "</" + tag + ">\n";
}

std::string ObjectResult::jsonAt(const std::string& indent) const {
  const std::string childIndent = indent + "\t";
  std::vector<JsonMember> members;
  members.reserve(properties.size() + objects.size());
  for (const auto& [key, value] : properties) members.push_back({key, jsonValue(value->output())});
  // The child's text is finished JSON and goes in as it is, while property values pass through
  // jsonValue first.
  for (const auto& child : objects) members.push_back({child->root, "\n" + child->jsonAt(childIndent)});
  return indent + jsonObject(std::move(members), childIndent, indent);
}

}  // namespace cli::framework
