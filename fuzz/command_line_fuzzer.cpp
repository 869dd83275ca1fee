// The program's own road: a command line of words from the real command table (verbs, targets,
// options, properties) and arbitrary values, run in process through the framework with the
// program's features and handlers, against a features library whose every reply comes from the
// input (the stand-in's answer under a scenario of the input, or that answer cut or spliced, or
// any text). The answer to a confirmation comes from the input too. Each line runs twice: once
// so, once with a library that fails every request. Whatever the line and the replies:
// - the result's XML, esxcli and JSON forms are documents, and an error result never has code 0;
// - a syntax error sends nothing, a value the handler refuses nothing but reads (seen when the
//   stand-in answers every request as it would), and a line run against the failing library that
//   sent a request ends with a non-zero code;
// - no request of a destructive command (delete, format, sanitize, firmware update, trim,
//   namespace delete) goes out without -force or a "y" to the question;
// - no file is written outside the working folder (value words are kept free of "/", so the
//   line itself names no other folder; what the replies name is the library's doing).

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "CLI/cli_system/Configuration.h"
#include "fuzz/DocumentCheck.h"
#include "fuzz/FakeFeaturesLibrary.h"
#include "fuzz/FuzzScenario.h"
#include "fuzz/FuzzSupport.h"
#include "simulator/JobTable.h"
#include "simulator/RequestHandler.h"
#include "tests/support/ArgumentVector.h"
#include "vesk/core/AttributeMap.h"
#include "vesk/core/File.h"
#include "vesk/interfaces/cli/cliframework/ErrorResult.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorResult.h"

namespace {

namespace fs = boost::filesystem;
namespace framework = cli::framework;
namespace simulator = quillon::simulator;
using quillon::fuzz::check;

constexpr std::size_t maximumWords = 16;
constexpr std::size_t maximumReplyText = 4096;

// The process's scratch folder: the installation with the configuration, and the working folder
// every run starts in.
struct Folders {
  Folders()
      : root(quillon::fuzz::scratchFolder("command_line_fuzzer")), installation(root / "install"), work(root / "work") {
    fs::create_directories(installation);
    fs::create_directories(work);
  }
  fs::path root;
  fs::path installation;
  fs::path work;
};

const Folders& folders() {
  static const Folders made;
  return made;
}

// The default configuration with the fake library named by its path, written afresh for each run
// (a run may change it with set -system) and loaded again.
void configure() {
  const Folders& at = folders();
  vesk::core::AttributeMap entries;
  std::vector<std::string> order;
  for (vesk::core::Attribute entry : cli::system::defaultConfiguration()) {
    if (entry.getName() == cli::system::attributes::KorvoSSDFeaturesPath().getName()) {
      entry.setValueFromString(QUILLON_FUZZ_FEATURES_LIBRARY);
    } else if (entry.getName() == cli::system::attributes::LogFile().getName()) {
      entry.setValueFromString((at.installation / "debug.log").string());
    }
    entries.setAttribute(entry);
    order.push_back(entry.getName());
  }
  const std::string path = (at.installation / cli::system::configurationFileName).string();
  check(vesk::core::File::writeText(path, cli::system::configurationText(entries, order), false));
  cli::system::testing::setInstallationDirectory(at.installation.string());
}

// The library's side of one run: every request it got, and the replies it hands out.
struct Library {
  FuzzedDataProvider* replies = nullptr;  // null: every request fails
  simulator::Scenario scenario;
  simulator::DriveModel model;
  simulator::JobTable jobs;
  std::vector<std::string> requests;
  bool altered = false;  // some reply of the run was not the stand-in's own


  // The job of the reply to the request.
  std::uint64_t answer(const std::string& request) {
    const simulator::Reply reply = simulator::RequestHandler(model, scenario).handle(request);
    std::string text = reply.text;
    const int choice = replies->ConsumeIntegralInRange(0, 7);
    altered = altered || choice >= 5;
    switch (choice) {
      case 5:
        return jobs.add(replies->ConsumeRandomLengthString(maximumReplyText));
      case 6:
        text.insert(replies->ConsumeIntegralInRange<std::size_t>(0, text.size()), replies->ConsumeRandomLengthString(64));
        return jobs.add(text);
      case 7:
        text.resize(replies->ConsumeIntegralInRange<std::size_t>(0, text.size()));
        return jobs.add(text);
      default:  // the stand-in's own reply, most of the time
        return jobs.add(text, reply.receive, reply.receiveStatus);
    }
  }
};

Library* library = nullptr;
constexpr std::int32_t failedCode = 7;

std::int32_t send(const char* request, std::uint64_t length, std::uint64_t* jobId) {
  const std::string text(request, length);
  library->requests.push_back(text);
  *jobId = 0;
  if (library->replies == nullptr) return failedCode;
  *jobId = library->answer(text);
  return 0;
}

std::int32_t receive(std::uint64_t jobId, std::uint8_t* buffer, std::uint64_t* size) {
  if (library->replies == nullptr) return failedCode;
  return library->jobs.receive(jobId, buffer, size);
}

const QuillonFuzzResponder responder{send, receive};

// The words a line is made of: every verb, target, option (with its short form) and property
// name of the registered commands, and the values of -output.
const std::vector<std::string>& vocabulary() {
  static const std::vector<std::string> words = [] {
    std::set<std::string> found = {framework::OUTPUT_TEXT, framework::OUTPUT_NVMXML, framework::OUTPUT_ESX,
                                   framework::OUTPUT_JSON, framework::OUTPUT_CSV};
    for (const auto& candidate : framework::Framework::getInstance()->buildCommands()) {
      found.insert(candidate.spec.verb);
      for (const auto* parts : {&candidate.spec.targets, &candidate.spec.options, &candidate.spec.properties}) {
        for (const auto& part : *parts) {
          found.insert(part.name);
          if (!part.shortForm.empty()) found.insert(part.shortForm);
        }
      }
    }
    return std::vector<std::string>(found.begin(), found.end());
  }();
  return words;
}

// The text up to the next zero byte, which is taken too.
std::string takeUntilZero(const std::uint8_t*& data, std::size_t& size) {
  const auto* end = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t length = end == nullptr ? size : static_cast<std::size_t>(end - data);
  std::string text(reinterpret_cast<const char*>(data), length);
  const std::size_t taken = std::min(size, length + 1);
  data += taken;
  size -= taken;
  return text;
}

// The command line at the front of the input: words, each ended by a zero byte, up to an empty
// one. A word that begins with byte 1 is the vocabulary's word of its next byte, followed by the
// rest of the word (so "\x01\x05=3" is a property with a value). No word holds "/": the line
// names no folder but the working one.
std::vector<std::string> takeWords(const std::uint8_t*& data, std::size_t& size) {
  std::vector<std::string> words;
  while (size > 0 && words.size() < maximumWords) {
    std::string word = takeUntilZero(data, size);
    if (word.empty()) break;
    if (word[0] == '\x01' && word.size() > 1) {
      word = vocabulary()[static_cast<unsigned char>(word[1]) % vocabulary().size()] + word.substr(2);
    }
    std::replace(word.begin(), word.end(), '/', '_');
    words.push_back(word);
  }
  return words;
}

// Whether the line carries -force as the framework reads it.
bool isForced(const std::vector<std::string>& words) {
  quillon::test::ArgumentVector arguments(words);
  static const auto commands = framework::Framework::getInstance()->buildCommands();
  for (const auto& token : framework::Framework::tokenize(arguments.argc(), arguments.argv(), commands)) {
    if (token.type == framework::TokenType::option && token.text == framework::FORCE_OPTION.name) return true;
  }
  return false;
}

// Whether some answer the run read begins with y or Y.
bool answeredYes(const std::string& answers, std::istringstream& stream) {
  stream.clear();
  const auto position = stream.tellg();
  const std::string read = position < 0 ? answers : answers.substr(0, static_cast<std::size_t>(position));
  std::istringstream lines(read);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && (line[0] == 'y' || line[0] == 'Y')) return true;
  }
  return false;
}

// The request feature a request names: its root's first attribute, as the tool writes it.
std::string requestFeature(const std::string& request) {
  static const std::string root = "?><Object name=\"";
  const std::size_t start = request.find(root);
  if (start == std::string::npos) return std::string();
  const std::size_t from = start + root.size();
  return request.substr(from, request.find('"', from) - from);
}

bool isRead(const std::string& request) {
  return request.find("?><Object name=\"" + requestFeature(request) + "\" type=\"GetProperties\">") != std::string::npos;
}

bool isDestructive(const std::string& request) {
  static const std::set<std::string> erasing = {"Format", "FirmwareUpdate", "Trim"};
  static const std::regex namespaceDelete("<Property [^>]*name=\"Action\"[^>]*value=\"delete\"");
  const std::string feature = requestFeature(request);
  return erasing.count(feature) != 0 ||
         (feature == "NamespaceManagement" && std::regex_search(request, namespaceDelete));
}

// Nothing but the installation and the working folder in the scratch folder, and in the
// installation nothing but the configuration and its lock.
void checkContained() {
  const Folders& at = folders();
  for (fs::directory_iterator it(at.root), end; it != end; ++it) {
    check(it->path() == at.installation || it->path() == at.work);
  }
  for (fs::directory_iterator it(at.installation), end; it != end; ++it) {
    const std::string name = it->path().filename().string();
    check(name == cli::system::configurationFileName || name == cli::system::configurationLockFileName);
  }
}

void emptyWorkFolder() {
  for (fs::directory_iterator it(folders().work), end; it != end; ++it) fs::remove_all(it->path());
}

// One run of the line; the library's requests are in library->requests afterwards.
std::unique_ptr<framework::ResultBase> run(const std::vector<std::string>& words, const std::string& answers,
                                           bool& yes) {
  configure();
  emptyWorkFolder();
  fs::current_path(folders().work);
  library->requests.clear();
  library->altered = false;
  std::istringstream input(answers);
  std::ostringstream discarded;
  std::streambuf* const in = std::cin.rdbuf(input.rdbuf());
  std::streambuf* const out = std::cout.rdbuf(discarded.rdbuf());
  std::streambuf* const err = std::cerr.rdbuf(discarded.rdbuf());
  std::unique_ptr<framework::ResultBase> result = framework::Framework::getInstance()->execute(words);
  std::cin.rdbuf(in);
  std::cout.rdbuf(out);
  std::cerr.rdbuf(err);
  if (result) result->output();
  fs::current_path(folders().root.parent_path());
  yes = answeredYes(answers, input);
  return result;
}

// The codes of the handlers' refusals of a value: an invalid or missing value, a property not found.
bool isRefusal(std::int32_t code) { return code == 7 || code == 8; }

void checkRun(const framework::ResultBase* result, bool confirmed) {
  for (const auto& request : library->requests) check(confirmed || !isDestructive(request));
  checkContained();
  if (result == nullptr) return;  // nothing to print, as a persistent event log release
  quillon::fuzz::checkDocumentForms(*result);
  // The esxcli form is a document too, but for the plain text of errors.
  const std::string esx = result->outputEsxXml();
  if (!esx.empty() && esx[0] == '<') check(quillon::fuzz::isXmlDocument(esx));
  if (dynamic_cast<const framework::ErrorResult*>(result) != nullptr) check(result->getErrorCode() != 0);
  if (dynamic_cast<const framework::SyntaxErrorResult*>(result) != nullptr) check(library->requests.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::fuzz::prepareLogging();
  static Library state;
  library = &state;
  QuillonFuzzSetResponder(&responder);

  const std::vector<std::string> words = takeWords(data, size);
  const std::string answers = takeUntilZero(data, size);  // the answers to a confirmation
  FuzzedDataProvider input(data, size);
  state.scenario = quillon::fuzz::takeScenario(input);
  state.model = quillon::fuzz::modelOf(state.scenario);
  state.jobs.clear();
  const bool forced = isForced(words);

  bool yes = false;
  state.replies = &input;
  const auto answered = run(words, answers, yes);
  checkRun(answered.get(), forced || yes);
  // The stand-in's own replies, without faults, never refuse a value: a refusal after a request
  // is the handler's, which comes before anything is sent but the reads that find the drive's
  // components for a firmware update.
  if (answered && !state.altered && state.scenario.features.empty() && isRefusal(answered->getErrorCode())) {
    for (const auto& request : state.requests) check(isRead(request));
  }

  state.replies = nullptr;
  const auto failed = run(words, answers, yes);
  checkRun(failed.get(), forced || yes);
  if (failed && !state.requests.empty()) check(failed->getErrorCode() != 0);
  return 0;
}
