// The program's own road: a command line of words from the real command table (verbs, targets,
// options, properties) and arbitrary values, with the files it names in the working folder, run
// in process through the framework with the program's features and handlers, against a features
// library whose every reply comes from the input (ProgramRoad.h). A line whose first word begins
// with byte 3 runs, as the dispatch would, one of the parse handlers that no command of the table
// reaches (the telemetry log's and the nlog's), with the rest of the line as its parts. The
// answer to a confirmation comes from the input too. Each line runs twice: once so, once with a
// library that fails every request. Whatever the line, the files and the replies:
// - the result's XML, esxcli and JSON forms are documents, and an error result never has code 0;
// - what the program prints of the result is, in the text forms, free of control characters but
//   tab and line feed (no DEL, no C1 control), and in the structured forms one document;
// - a dump with code 0 names, for each data object of its reply, a file of the working folder
//   holding exactly the payload's bytes;
// - a syntax error sends nothing, a value the handler refuses nothing but reads (seen when the
//   stand-in answers every request as it would), and a line run against the failing library that
//   sent a request ends with a non-zero code;
// - no request of a command that asks first (drive delete, NVMe format, sanitize, namespace
//   deletion, firmware update, trim, PSID revert) goes out without -force or a "y" to the question;
// - no file is written outside the working folder (what the replies name is the library's doing).

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CLI/KorvoSSDCommandTable.h"
#include "CLI/KorvoSSDFeature.h"
#include "fuzz/DocumentCheck.h"
#include "fuzz/FuzzScenario.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ProgramRoad.h"
#include "vesk/core/Strings.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/interfaces/cli/cliframework/ErrorResult.h"
#include "vesk/interfaces/cli/cliframework/ObjectResult.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorResult.h"

namespace {

namespace fs = boost::filesystem;
namespace framework = cli::framework;
namespace road = quillon::fuzz::road;
namespace korvossd = cli::korvossd;
using quillon::fuzz::check;
using vesk::core::xml::XmlObject;

const road::Folders& folders() {
  static const road::Folders made("command_line_fuzzer");
  return made;
}

road::Library& library() {
  static road::Library state;
  return state;
}

// The handlers of the dispatch that no command of the table names.
constexpr korvossd::KorvoSSDCommandId unlistedParsers[] = {42, 101};
constexpr char unlistedMark = '\x03';

// The parts of a handler's command as the parser would record them: "-name value" an option
// (the framework's own) or a target, "Name=value" a property.
framework::ParsedCommand partsOf(const std::vector<std::string>& words) {
  static const std::set<std::string> options = {
      framework::SOURCE_OPTION_NAME,     framework::DESTINATION_OPTION.name, framework::OUTPUT_OPTION.name,
      framework::FORCE_OPTION.name,      framework::ALL_OPTION.name,         framework::DISPLAY_OPTION.name,
      framework::HELP_OPTION.name};
  framework::ParsedCommand command;
  command.verb = framework::VERB_SHOW;
  for (std::size_t at = 1; at < words.size(); ++at) {
    const std::string& word = words[at];
    if (!word.empty() && word[0] == '-') {
      const bool valued = at + 1 < words.size() && !words[at + 1].empty() && words[at + 1][0] != '-' &&
                          words[at + 1].find('=') == std::string::npos;
      (options.count(word) != 0 ? command.options : command.targets)[word] = valued ? words[++at] : std::string();
    } else if (const std::size_t equals = word.find('='); equals != std::string::npos) {
      command.properties[word.substr(0, equals)] = word.substr(equals + 1);
    }
  }
  return command;
}

std::unique_ptr<framework::ResultBase> execute(const std::vector<std::string>& words) {
  if (words.empty() || words[0].size() < 2 || words[0][0] != unlistedMark) {
    return framework::Framework::getInstance()->execute(words);
  }
  const korvossd::KorvoSSDCommandId id =
      unlistedParsers[static_cast<unsigned char>(words[0][1]) % std::size(unlistedParsers)];
  const framework::ParsedCommand command = partsOf(words);
  auto result = korvossd::KorvoSSDFeature::getInstance().run(framework::CommandSpec(id, "Unlisted", command.verb, ""),
                                                             command);
  if (result) result->setOutputOption(command.options);
  return result;
}

// One run of the line; the library's requests and replies are in library() afterwards.
std::unique_ptr<framework::ResultBase> run(const road::Line& line, bool& yes) {
  road::configure(folders());
  road::prepareWorkFolder(folders(), line);
  fs::current_path(folders().work);
  library().startRun();
  std::unique_ptr<framework::ResultBase> result;
  {
    road::StandardStreams streams(line.answers);
    // What the library prints while it parses an nlog stays out of the fuzzer's own output.
    road::StandardOutputFile output(folders().output);
    result = execute(line.words);
    yes = road::answeredYes(line.answers, streams.input);
  }
  fs::current_path(folders().root.parent_path());
  return result;
}

// The request features of the dumps whose data objects become payload files.
const std::set<std::string>& dumpFeatures() {
  static const std::set<std::string> features = [] {
    std::set<std::string> found;
    for (korvossd::KorvoSSDCommandId id = 0; id <= korvossd::largestCommandId; ++id) {
      const korvossd::DispatchEntry* entry = korvossd::findDispatchEntry(id);
      if (entry != nullptr && entry->handler == korvossd::Handler::dumpLog) found.insert(entry->argument);
    }
    return found;
  }();
  return features;
}

// The data objects of a reply: the objects of its root's first child of category "output".
std::vector<const XmlObject*> dataObjects(const vesk::core::xml::XmlElement& reply) {
  std::vector<const XmlObject*> found;
  const auto* root = dynamic_cast<const XmlObject*>(&reply);
  if (root == nullptr) return found;
  for (const auto& child : root->objects) {
    if (!vesk::core::equals(child->getAttribute("category"), "output", true)) continue;
    for (const auto& data : child->objects) found.push_back(data.get());
    break;
  }
  return found;
}

// The bytes of a payload's hexadecimal text, two digits each.
std::string payloadBytes(const XmlObject& data, const vesk::core::XmlInPlaceDocument& reply) {
  std::string_view text;
  for (const auto& property : data.properties) {
    if (!vesk::core::equals(property->getAttribute("category"), "payload", true)) continue;
    text = reply.value(*property).value_or(std::string_view());
    break;
  }
  check(text.size() % 2 == 0);
  const auto digit = [](char c) {
    const std::string digits = "0123456789abcdef";
    const std::size_t value = digits.find(static_cast<char>(c | 0x20));
    check(value != std::string::npos);
    return static_cast<unsigned>(value);
  };
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); at += 2) {
    bytes += static_cast<char>(digit(text[at]) * 16 + digit(text[at + 1]));
  }
  return bytes;
}

std::string fileContent(const fs::path& file) {
  std::ifstream in(file.string(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A dump that succeeded wrote each data object's payload to the file its line names, in the
// working folder.
void checkDumpFiles(const framework::ResultBase& result) {
  const road::Library& state = library();
  if (result.getErrorCode() != 0 || state.requests.size() != 1 ||
      dumpFeatures().count(road::requestFeature(state.requests.front())) == 0) {
    return;
  }
  const auto* written = dynamic_cast<const framework::ObjectResult*>(&result);
  check(written != nullptr && !state.received.empty());
  const auto reply = vesk::core::XmlConverter::toXmlLeavingPayloads(state.received.back());
  check(reply != nullptr);
  const std::vector<const XmlObject*> data = dataObjects(reply->root());
  check(static_cast<std::size_t>(std::distance(written->propertiesBegin(), written->propertiesEnd())) == data.size());
  auto line = written->propertiesBegin();
  for (const XmlObject* object : data) {
    const std::string prefix = "Successfully written " + object->getAttribute("name") + " data to ";
    const std::string text = line->second->outputText();
    check(text.compare(0, prefix.size(), prefix) == 0);
    const std::string name = text.substr(prefix.size());
    check(!name.empty() && name.find('/') == std::string::npos);
    const fs::path file = folders().work / name;
    check(fs::is_regular_file(fs::symlink_status(file)));
    check(fileContent(file) == payloadBytes(*object, *reply));
    ++line;
  }
}

void checkRun(const framework::ResultBase* result, bool confirmed) {
  for (const auto& request : library().requests) check(confirmed || !road::asksFirst(request));
  road::checkContained(folders());
  if (result == nullptr) return;  // nothing to print, as a persistent event log release
  quillon::fuzz::checkDocumentForms(*result);
  // The esxcli form is a document too, but for the plain text of errors.
  const std::string esx = result->outputEsxXml();
  if (!esx.empty() && esx[0] == '<') check(quillon::fuzz::isXmlDocument(esx));
  road::checkPrinted(*result);
  if (dynamic_cast<const framework::ErrorResult*>(result) != nullptr) check(result->getErrorCode() != 0);
  if (dynamic_cast<const framework::SyntaxErrorResult*>(result) != nullptr) check(library().requests.empty());
  checkDumpFiles(*result);
}

// The codes of the handlers' refusals of a value: an invalid or missing value, a property not found.
bool isRefusal(std::int32_t code) { return code == 7 || code == 8; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::fuzz::prepareLogging();
  road::Library& state = library();
  road::answerWith(state);

  const road::Line line = road::takeLine(data, size);
  FuzzedDataProvider input(data, size);
  state.scenario = quillon::fuzz::takeScenario(input);
  state.model = quillon::fuzz::modelOf(state.scenario);
  const bool forced = road::isForced(line.words);

  bool yes = false;
  state.replies = &input;
  const auto answered = run(line, yes);
  checkRun(answered.get(), forced || yes);
  // The stand-in's own replies, without faults, never refuse a value: a refusal after a request
  // is the handler's, which comes before anything is sent but the reads that find the drive's
  // components for a firmware update.
  if (answered && !state.altered && state.scenario.features.empty() && isRefusal(answered->getErrorCode())) {
    for (const auto& request : state.requests) check(road::isRead(request));
  }

  state.replies = nullptr;
  const auto failed = run(line, yes);
  checkRun(failed.get(), forced || yes);
  if (failed && !state.requests.empty()) check(failed->getErrorCode() != 0);
  return 0;
}
