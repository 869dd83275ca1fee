/*
 * Holds the commands chosen for a help request and renders them as text, XML, JSON or CSV. The
 * text form picks its layout by count: none gives a fixed message, one the detailed page, more the
 * listing. Its longer texts go through wrapText, which takes one line at a time from splitLines,
 * at a terminal width measured on each call. The other forms ignore the width, and each builds
 * options, targets and properties through one list helper of its own.
 */
#include "vesk/interfaces/cli/cliframework/HelpResult.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <sstream>

#include "vesk/core/Memory.h"
#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/OutputCsv.h"
#include "vesk/interfaces/cli/cliframework/OutputJson.h"
#include "vesk/interfaces/cli/cliframework/OutputXml.h"

namespace cli::framework {
namespace {

const std::string USAGE = "Usage";
const std::string USAGE_PATTERN = "<verb>[<options>][<targets>][<properties>]";
const std::string COMMANDS = "Commands";
const std::string NO_COMMANDS = "No commands to display";
const std::string NAME = "Name";
const std::string DESCRIPTION = "Description";
const std::string VERB = "Verb";
const std::string OPTIONS = "Options";
const std::string TARGETS = "Targets";
const std::string PROPERTIES = "Properties";
const std::string SYNOPSIS = "Synopsis";
const std::string HELP = "Help";
const std::string COMMAND = "Command";
const std::string OPTION = "Option";
const std::string TARGET = "Target";
const std::string PROPERTY = "Property";
const std::string REQUIRED = "Required";
const std::string VALUE = "Value";
const std::string VALUE_REQUIRED = "ValueRequired";
const std::string TRUE_TEXT = "True";
const std::string FALSE_TEXT = "False";

// The XML form prints these words as they are; JSON and CSV lower-case them, which in JSON turns
// them into the bare literals true and false.
const std::string& flagText(bool flag) { return flag ? TRUE_TEXT : FALSE_TEXT; }

// Help texts quote with single quotes in the XML and JSON forms.
std::string singleQuoted(std::string text) {
  std::replace(text.begin(), text.end(), '"', '\'');
  return text;
}

// The leading blank lets calls be chained directly after a tag name or another attribute.
std::string xmlAttribute(const std::string& name, const std::string& value) {
  return " " + name + "=\"" + escapeXmlAttribute(value) + "\"";
}

// Help texts are the tool's own, laid out as they stand.
std::string helpField(const std::string& text) { return csvField(text, TextLayout::own); }

std::string csvLine(const std::string& label, const std::string& value) {
  return helpField(label) + "," + helpField(value) + ",\n";
}

}  // namespace

// Asks about descriptor 0, standard input, so redirected input gives -1 even when the output goes
// to a terminal. The size is zeroed first and stays zero on failure.
std::int32_t getTerminalWidth(TerminalSize& size) {
  vesk::core::memZero(&size, sizeof(size));
  winsize window{};
  if (ioctl(0, TIOCGWINSZ, &window) < 0) return -1;
  size.columns = window.ws_col;
  size.rows = window.ws_row;
  return 0;
}

HelpResult::HelpResult() : showFull(false), shouldWrap(true) { CLI_TRACE_SCOPE(); }

void HelpResult::push_back(const CommandSpec& command) {
  CLI_TRACE_SCOPE();
  commands.push_back(command);
}

std::size_t HelpResult::getCount() const {
  CLI_TRACE_SCOPE();
  return commands.size();
}

void HelpResult::setShowFull(bool value) {
  CLI_TRACE_SCOPE();
  showFull = value;
}

bool HelpResult::getShowFull() const {
  CLI_TRACE_SCOPE();
  return showFull;
}

void HelpResult::setShouldWrap(bool value) {
  CLI_TRACE_SCOPE();
  shouldWrap = value;
}

// Returns the first output line of the text: up to the first line break, then cut to the width, at
// a blank if there is one. With width 10, "show the device" is cut to "show the d" and then back
// to "show the". The break or blank itself is left for the caller to skip.
std::string HelpResult::splitLines(std::string text, std::size_t width) const {
  const std::size_t lineBreak = text.find('\n');
  if (lineBreak != std::string::npos) text.erase(lineBreak);
  if (width < text.size()) {
    text.erase(width);
    const std::size_t blank = text.rfind(' ');
    // A word longer than the width has no blank to cut at and is split at the width. A blank at
    // position 0 does not count, as cutting there would give an empty line.
    if (blank != std::string::npos && blank != 0) text.erase(blank);
  }
  return text;
}

std::string HelpResult::wrapText(std::int32_t indent, std::size_t width, const std::string& text) const {
  // Width 0 has to leave here: splitLines would return empty lines and the loop below would not
  // advance through a word.
  if (!shouldWrap || width == 0) return text;
  const std::string indentation(static_cast<std::size_t>(std::max(indent, 1)), ' ');
  std::string wrapped;
  std::size_t position = 0;
  // The body runs at least once, so an empty text still gives one indented, empty line.
  do {
    const std::string line = splitLines(text.substr(position), width);
    wrapped += indentation + line + "\n";
    position += line.size();
    // Steps over the one character the line was broken at, so it does not open the next line. Only
    // one is skipped: a second line break in a row gives an empty line, and further blanks are
    // kept. After a split word there is nothing to skip.
    if (position < text.size() && (text[position] == '\n' || text[position] == ' ')) ++position;
  } while (position < text.size());
  return wrapped;
}

// Square brackets mark what may be left out, the whole part or just its value. OUTPUT_OPTION
// becomes "[-output|-o (text|nvmxml|json)] -- " and its description; a property puts " = " before
// the value, as in "[Name = (name)]".
std::string HelpResult::partToString(const CommandPart& part, bool isProperty) const {
  std::string text = part.name;
  if (!part.shortForm.empty()) text += "|" + part.shortForm;
  std::string value = part.valueRule;
  if (!value.empty()) {
    value = "(" + value + ")";
    if (!part.valueRequired) value = "[" + value + "]";
    value = (isProperty ? " = " : " ") + value;
  }
  text = part.required ? text + value : "[" + text + value + "]";
  if (!part.description.empty()) text += " -- " + part.description;
  return text;
}

std::string HelpResult::listToString(const CommandPartList& parts, bool isProperty, std::int32_t indent,
                                     std::size_t width) const {
  CLI_TRACE_SCOPE();
  std::string text;
  for (const CommandPart& part : parts) text += wrapText(indent, width, partToString(part, isProperty));
  return text;
}

std::string HelpResult::outputText() const {
  CLI_TRACE_SCOPE();
  TerminalSize size;
  // The return value can be ignored because a failure leaves the columns at 0. The 4 subtracted
  // below makes room for the indentation, which wrapText does not count in its width: 80 columns
  // give 76 characters of text after 4 blanks.
  getTerminalWidth(size);
  // Without a terminal the width wraps around to a huge value: lines break only where the text does.
  const std::size_t width = static_cast<std::size_t>(size.columns - 4);
  if (commands.empty()) return NO_COMMANDS + "\n";
  if (commands.size() == 1) return detailedText(commands.front(), width);
  return listingText(width);
}

std::string HelpResult::listingText(std::size_t width) const {
  std::ostringstream text;
  // The program name comes from the process-wide framework, even when the commands were collected
  // from another registry.
  text << USAGE << ":  " << Framework::getInstance()->getName() << " " << USAGE_PATTERN << "\n\n";
  text << COMMANDS << ": \n";
  for (const CommandSpec& command : commands) {
    std::string heading = command.name + ":";
    // Pads very short headings to four characters, the indentation of the text below: "ab:"
    // becomes "ab: ". Names of three characters or more are unchanged.
    if (heading.size() < 4) heading.resize(4, ' ');
    text << heading << "\n" << wrapText(4, width, command.asStr());
  }
  return text.str();
}

std::string HelpResult::detailedText(const CommandSpec& command, std::size_t width) const {
  std::string text = NAME + ": " + command.name + "\n";
  text += DESCRIPTION + ":\n" + wrapText(4, width, command.description);
  text += SYNOPSIS + ":\n" + wrapText(4, width, command.asStr());
  text += VERB + ":\n    " + command.verb + "\n";
  text += OPTIONS + ":\n" + listToString(command.options, false, 4, width);
  text += TARGETS + ":\n" + listToString(command.targets, false, 4, width);
  // Only properties pass true, which writes their values with an equals sign. A command without
  // parts of a kind still gets the heading.
  text += PROPERTIES + ":\n" + listToString(command.properties, true, 4, width);
  return text + "\n";
}

std::string HelpResult::listToXml(const std::string& listTag, const std::string& itemTag,
                                  const CommandPartList& parts) const {
  CLI_TRACE_SCOPE();
  std::string xml = "\t\t<" + listTag + ">";
  // The line break here and the tabs after the loop go together: an empty list closes on the line
  // that opened it, as in "<Options></Options>".
  if (!parts.empty()) xml += "\n";
  for (const CommandPart& part : parts) {
    // Double quotes are replaced before escaping, so these texts reach the attribute escaper
    // without any.
    xml += "\t\t\t<" + itemTag + xmlAttribute(NAME, singleQuoted(part.name)) +
           xmlAttribute(DESCRIPTION, singleQuoted(part.description)) + xmlAttribute(REQUIRED, flagText(part.required)) +
           xmlAttribute(VALUE, singleQuoted(part.valueRule)) +
           xmlAttribute(VALUE_REQUIRED, flagText(part.valueRequired)) + "/>\n";
  }
  if (!parts.empty()) xml += "\t\t";
  return xml + "</" + listTag + ">\n";
}

std::string HelpResult::outputXml() const {
  CLI_TRACE_SCOPE();
  std::string xml = "<" + HELP + ">";
  if (!commands.empty()) xml += "\n";
  for (const CommandSpec& command : commands) {
    xml += "\t<" + COMMAND + xmlAttribute(NAME, command.name) + ">\n";
    xml += "\t\t<" + DESCRIPTION + ">" + escapeXmlContent(command.description) + "</" + DESCRIPTION + ">\n";
    xml += "\t\t<" + VERB + ">" + escapeXmlContent(command.verb) + "</" + VERB + ">\n";
    xml += listToXml(OPTIONS, OPTION, command.options);
    xml += listToXml(TARGETS, TARGET, command.targets);
    xml += listToXml(PROPERTIES, PROPERTY, command.properties);
    xml += "\t</" + COMMAND + ">\n";
  }
  return xml + "</" + HELP + ">\n";
}

std::string HelpResult::outputEsxXml() const { return std::string(); }

// Leaves the list's object open: the caller writes the closing brace, because only the caller
// knows whether a comma has to follow.
std::string HelpResult::listToJson(const std::string& title, const CommandPartList& parts) const {
  CLI_TRACE_SCOPE();
  std::vector<JsonMember> members;
  members.reserve(parts.size());
  for (const CommandPart& part : parts) {
    const std::string fields = jsonObject({{DESCRIPTION, jsonString(singleQuoted(part.description))},
                                           {REQUIRED, toLower(flagText(part.required))},
                                           {VALUE, jsonString(singleQuoted(part.valueRule))},
                                           {VALUE_REQUIRED, toLower(flagText(part.valueRequired))}},
                                          "\t\t\t", "\t\t\t");
    members.push_back({singleQuoted(part.name), " " + fields});
  }
  return "\t\t" + jsonString(title) + ": {\n" + jsonMembers(std::move(members), "\t\t\t");
}

std::string HelpResult::outputJson() const {
  CLI_TRACE_SCOPE();
  std::vector<JsonMember> members;
  members.reserve(commands.size());
  for (const CommandSpec& command : commands) {
    std::string json = " {\n";
    json += "\t\t" + jsonString(DESCRIPTION) + ":" + jsonString(command.description) + ",\n";
    json += "\t\t" + jsonString(VERB) + ":" + jsonString(command.verb) + ",\n";
    // Options and targets close with a comma and properties without one, since JSON allows no
    // comma after the last member. A list added at the end has to move that comma.
    json += listToJson(OPTIONS, command.options) + "\t\t},\n";
    json += listToJson(TARGETS, command.targets) + "\t\t},\n";
    json += listToJson(PROPERTIES, command.properties) + "\t\t}\n";
    members.push_back({command.name, json + "\t}"});
  }
  return jsonObject(std::move(members), "\t", "") + "\n";
}

// Gives a title row, then five rows for each part: its name, followed by four label and value
// pairs. An empty list is just the title row.
std::string HelpResult::listToCSV(const std::string& title, const CommandPartList& parts) const {
  CLI_TRACE_SCOPE();
  std::string csv = helpField(title) + ",\n";
  for (const CommandPart& part : parts) {
    csv += helpField(part.name) + ",\n";
    csv += csvLine(DESCRIPTION, part.description);
    csv += csvLine(REQUIRED, toLower(flagText(part.required)));
    csv += csvLine(VALUE, part.valueRule);
    csv += csvLine(VALUE_REQUIRED, toLower(flagText(part.valueRequired)));
  }
  return csv;
}

std::string HelpResult::outputCSV() const {
  CLI_TRACE_SCOPE();
  std::string csv;
  for (const CommandSpec& command : commands) {
    csv += helpField(command.name) + ",\n";
    csv += csvLine(DESCRIPTION, command.description);
    csv += csvLine(VERB, command.verb);
    // The list already ends its last row, so this adds a row holding a lone comma, which separates
    // the list from whatever follows.
    csv += listToCSV(OPTIONS, command.options) + ",\n";
    csv += listToCSV(TARGETS, command.targets) + ",\n";
    csv += listToCSV(PROPERTIES, command.properties) + ",\n";
  }
  return csv;
}

}  // namespace cli::framework
