#pragma once

// The program's own road for the fuzz targets that run it in process: a scratch installation with
// the configuration and a working folder; a command line of words from the real command table,
// the answers to a question and the files the line names; a features library whose every reply
// comes from the input (the stand-in's answer under a scenario of the input, or that answer cut or
// spliced, or any text); and the checks of what a run printed, sent and wrote.
//
// The input begins with the line: words, each ended by a zero byte, up to an empty one. A word
// that begins with byte 1 is the vocabulary's word of its next byte followed by the rest of the
// word ("\x01\x05=3" is a property with a value); one that begins with byte 2 is no word but a
// file, named after the value of the line's word of its next byte (the text after "=", or the
// whole word). No word holds "/": the line names no folder but the working one. The answers
// follow up to a zero byte, then each file's content (two bytes of length, low byte first, then
// the bytes), then what the target's FuzzedDataProvider reads.

#include <fcntl.h>
#include <unistd.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "CLI/cli_system/Configuration.h"
#include "fuzz/DocumentCheck.h"
#include "fuzz/FakeFeaturesLibrary.h"
#include "fuzz/FuzzSupport.h"
#include "simulator/JobTable.h"
#include "simulator/RequestHandler.h"
#include "tests/support/ArgumentVector.h"
#include "vesk/core/AttributeMap.h"
#include "vesk/core/File.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"

namespace quillon::fuzz::road {

namespace fs = boost::filesystem;
namespace framework = cli::framework;
namespace simulator = quillon::simulator;

constexpr std::size_t maximumWords = 16;
constexpr std::size_t maximumFiles = 4;
constexpr std::size_t maximumReplyText = 4096;
constexpr char debugLogName[] = "debug.log";

// The process's scratch folder: the installation with the configuration, the working folder every
// run starts in, and the file that takes what a run writes to standard output.
struct Folders {
  explicit Folders(const std::string& target)
      : root(scratchFolder(target)), installation(root / "install"), work(root / "work"), output(root / "stdout") {
    fs::create_directories(installation);
    fs::create_directories(work);
  }
  fs::path root;
  fs::path installation;
  fs::path work;
  fs::path output;
};

// The default configuration with the fake library named by its path and the debug log in the
// installation, written afresh for each run (a run may change it with set -system) and loaded again.
inline void configure(const Folders& at, bool enableLog = false) {
  vesk::core::AttributeMap entries;
  std::vector<std::string> order;
  for (vesk::core::Attribute entry : cli::system::defaultConfiguration()) {
    if (entry.getName() == cli::system::attributes::KorvoSSDFeaturesPath().getName()) {
      entry.setValueFromString(QUILLON_FUZZ_FEATURES_LIBRARY);
    } else if (entry.getName() == cli::system::attributes::LogFile().getName()) {
      entry.setValueFromString((at.installation / debugLogName).string());
    } else if (entry.getName() == cli::system::attributes::EnableLog().getName()) {
      entry.setValueFromString(enableLog ? "true" : "false");
    }
    entries.setAttribute(entry);
    order.push_back(entry.getName());
  }
  const std::string path = (at.installation / cli::system::configurationFileName).string();
  check(vesk::core::File::writeText(path, cli::system::configurationText(entries, order), false));
  cli::system::testing::setInstallationDirectory(at.installation.string());
}

// The library's side of the runs: every request it got, the replies it handed out whole, and the
// input the replies come from.
struct Library {
  FuzzedDataProvider* replies = nullptr;  // null: every request fails
  simulator::Scenario scenario;
  simulator::DriveModel model;
  simulator::JobTable jobs;
  std::vector<std::string> requests;
  std::vector<std::string> received;  // each reply as the tool received it, in order
  bool altered = false;                // some reply of the run was not the stand-in's own
  std::string (*scrub)(std::string) = nullptr;  // applied to every reply text, when set

  // Clears what one run leaves, for the next.
  void startRun() {
    requests.clear();
    received.clear();
    altered = false;
    jobs.clear();
  }

  // The job of the reply to the request.
  std::uint64_t answer(const std::string& request) {
    const simulator::Reply reply = simulator::RequestHandler(model, scenario).handle(request);
    std::string text = reply.text;
    const int choice = replies->ConsumeIntegralInRange(0, 7);
    altered = altered || choice >= 5;
    switch (choice) {
      case 5:
        text = replies->ConsumeRandomLengthString(maximumReplyText);
        break;
      case 6:
        text.insert(replies->ConsumeIntegralInRange<std::size_t>(0, text.size()), replies->ConsumeRandomLengthString(64));
        break;
      case 7:
        text.resize(replies->ConsumeIntegralInRange<std::size_t>(0, text.size()));
        break;
      default:  // the stand-in's own reply, most of the time
        return jobs.add(scrub ? scrub(text) : text, reply.receive, reply.receiveStatus);
    }
    return jobs.add(scrub ? scrub(text) : text);
  }
};

inline Library* library = nullptr;
constexpr std::int32_t failedCode = 7;

inline std::int32_t send(const char* request, std::uint64_t length, std::uint64_t* jobId) {
  const std::string text(request, length);
  library->requests.push_back(text);
  *jobId = 0;
  if (library->replies == nullptr) return failedCode;
  *jobId = library->answer(text);
  return 0;
}

inline std::int32_t receive(std::uint64_t jobId, std::uint8_t* buffer, std::uint64_t* size) {
  if (library->replies == nullptr) return failedCode;
  const std::uint64_t room = size == nullptr ? 0 : *size;
  const std::int32_t status = library->jobs.receive(jobId, buffer, size);
  if (status == 0 && buffer != nullptr) {
    library->received.emplace_back(reinterpret_cast<const char*>(buffer), std::min(room, *size));
  }
  return status;
}

// Every later call of the fake library goes to this library.
inline void answerWith(Library& state) {
  static const QuillonFuzzResponder responder{send, receive};
  library = &state;
  QuillonFuzzSetResponder(&responder);
}

// The words a line is made of: every verb, target, option (with its short form) and property
// name of the registered commands, and the values of -output.
inline const std::vector<std::string>& vocabulary() {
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
inline std::string takeUntilZero(const std::uint8_t*& data, std::size_t& size) {
  const auto* end = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t length = end == nullptr ? size : static_cast<std::size_t>(end - data);
  std::string text(reinterpret_cast<const char*>(data), length);
  const std::size_t taken = std::min(size, length + 1);
  data += taken;
  size -= taken;
  return text;
}

// Two bytes of length, low byte first, then that many bytes (or what is left).
inline std::string takeSized(const std::uint8_t*& data, std::size_t& size) {
  std::size_t length = 0;
  for (int shift = 0; shift < 16 && size > 0; shift += 8, ++data, --size) length |= std::size_t{*data} << shift;
  length = std::min(length, size);
  std::string text(reinterpret_cast<const char*>(data), length);
  data += length;
  size -= length;
  return text;
}

struct NamedFile {
  std::string name;
  std::string content;
};

// A command line with what comes with it.
struct Line {
  std::vector<std::string> words;
  std::string answers;  // to the questions
  std::vector<NamedFile> files;  // put in the working folder before the run
};

// The name a file takes from a word: its value after "=", or the whole word; none for a name that
// is no file of the working folder.
inline std::string fileNameOf(const std::string& word) {
  const std::size_t equals = word.find('=');
  const std::string name = equals == std::string::npos ? word : word.substr(equals + 1);
  return name == "." || name == ".." ? std::string() : name;
}

inline Line takeLine(const std::uint8_t*& data, std::size_t& size) {
  Line line;
  std::vector<unsigned char> fileWords;
  while (size > 0 && line.words.size() < maximumWords) {
    std::string word = takeUntilZero(data, size);
    if (word.empty()) break;
    if (word[0] == '\x02' && word.size() > 1) {
      if (fileWords.size() < maximumFiles) fileWords.push_back(static_cast<unsigned char>(word[1]));
      continue;
    }
    if (word[0] == '\x01' && word.size() > 1) {
      word = vocabulary()[static_cast<unsigned char>(word[1]) % vocabulary().size()] + word.substr(2);
    }
    std::replace(word.begin(), word.end(), '/', '_');
    line.words.push_back(word);
  }
  line.answers = takeUntilZero(data, size);
  for (const unsigned char index : fileWords) {
    std::string content = takeSized(data, size);
    const std::string name = line.words.empty() ? std::string() : fileNameOf(line.words[index % line.words.size()]);
    if (!name.empty()) line.files.push_back({name, std::move(content)});
  }
  return line;
}

inline void emptyFolder(const fs::path& folder) {
  for (fs::directory_iterator it(folder), end; it != end; ++it) fs::remove_all(it->path());
}

// The working folder as a run finds it: empty but for the line's files.
inline void prepareWorkFolder(const Folders& at, const Line& line) {
  emptyFolder(at.work);
  for (const NamedFile& file : line.files) {
    std::ofstream out((at.work / file.name).string(), std::ios::binary | std::ios::trunc);
    out << file.content;
    check(static_cast<bool>(out));
  }
}

// Nothing but the installation, the working folder and the output file in the scratch folder,
// and in the installation nothing but the configuration, its lock and the names given.
inline void checkContained(const Folders& at, const std::set<std::string>& alsoInInstallation = {}) {
  for (fs::directory_iterator it(at.root), end; it != end; ++it) {
    check(it->path() == at.installation || it->path() == at.work || it->path() == at.output);
  }
  for (fs::directory_iterator it(at.installation), end; it != end; ++it) {
    const std::string name = it->path().filename().string();
    check(name == cli::system::configurationFileName || name == cli::system::configurationLockFileName ||
          alsoInInstallation.count(name) != 0);
  }
}

// Whether the line carries -force as the framework reads it.
inline bool isForced(const std::vector<std::string>& words) {
  quillon::test::ArgumentVector arguments(words);
  static const auto commands = framework::Framework::getInstance()->buildCommands();
  for (const auto& token : framework::Framework::tokenize(arguments.argc(), arguments.argv(), commands)) {
    if (token.type == framework::TokenType::option && token.text == framework::FORCE_OPTION.name) return true;
  }
  return false;
}

// Whether some answer the run read begins with y or Y.
inline bool answeredYes(const std::string& answers, std::istringstream& stream) {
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
inline std::string requestFeature(const std::string& request) {
  static const std::string root = "?><Object name=\"";
  const std::size_t start = request.find(root);
  if (start == std::string::npos) return std::string();
  const std::size_t from = start + root.size();
  return request.substr(from, request.find('"', from) - from);
}

inline bool isRead(const std::string& request) {
  return request.find("?><Object name=\"" + requestFeature(request) + "\" type=\"GetProperties\">") != std::string::npos;
}

// Whether the request is one of a command that asks before it is sent, unless forced: a drive
// delete, NVMe format or sanitize (all "Format"), a namespace deletion, a firmware update, a trim
// and a PSID revert. The firmware activation asks nothing.
inline bool asksFirst(const std::string& request) {
  static const std::set<std::string> asking = {"Format", "FirmwareUpdate", "Trim", "PSIDRevert"};
  static const std::regex namespaceDelete("<Property [^>]*name=\"Action\"[^>]*value=\"delete\"");
  const std::string feature = requestFeature(request);
  return asking.count(feature) != 0 ||
         (feature == "NamespaceManagement" && std::regex_search(request, namespaceDelete));
}

// Whether a text reaches a terminal without its control characters: no C0 control but tab and
// line feed, no DEL, no C1 control written as UTF-8 (U+0080..U+009F) and no byte 80..9F outside
// a well-formed UTF-8 sequence, which a terminal reading single bytes takes for a C1 control.
inline bool isTerminalText(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F) return false;
      ++at;
      continue;
    }
    const std::size_t length = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    if (byte >= 0xC2 && at + length <= text.size() && isWellFormedUtf8(text.substr(at, length))) {
      if (byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) return false;
      at += length;
      continue;
    }
    if (byte < 0xA0) return false;
    ++at;
  }
  return true;
}

// What the program prints of the result: in the text forms no control character of a value, in
// the structured forms one document (the esxcli form may be the plain text of an error).
inline void checkPrinted(const framework::ResultBase& result) {
  const std::string printed = result.printedOutput();
  switch (result.getOutputType()) {
    case framework::OutputType::text:
    case framework::OutputType::textTable:
      check(isTerminalText(printed));
      break;
    case framework::OutputType::xml:
      check(isXmlDocument(printed));
      break;
    case framework::OutputType::json:
      check(JsonCheck::accepts(printed));
      break;
    case framework::OutputType::esxXml:
      if (!printed.empty() && printed[0] == '<') check(isXmlDocument(printed));
      break;
    default:
      break;
  }
}

// Standard output, the descriptor, goes into the file while this lives: what the program writes
// with the C and the C++ streams alike.
class StandardOutputFile {
 public:
  explicit StandardOutputFile(const fs::path& file) : path(file.string()) {
    std::cout.flush();
    std::fflush(stdout);
    saved = ::dup(STDOUT_FILENO);
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    check(saved >= 0 && descriptor >= 0 && ::dup2(descriptor, STDOUT_FILENO) >= 0);
    ::close(descriptor);
  }
  ~StandardOutputFile() { restore(); }
  StandardOutputFile(const StandardOutputFile&) = delete;
  StandardOutputFile& operator=(const StandardOutputFile&) = delete;

  // Standard output back where it was, and what went into the file.
  std::string finish() {
    restore();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  void restore() {
    if (saved < 0) return;
    std::cout.flush();
    std::fflush(stdout);
    std::clearerr(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    saved = -1;
  }

  std::string path;
  int saved = -1;
};

// The standard streams of the C++ side read the answers and write into a text while this lives.
class StandardStreams {
 public:
  explicit StandardStreams(const std::string& answers)
      : input(answers), in(std::cin.rdbuf(input.rdbuf())), err(std::cerr.rdbuf(errors.rdbuf())) {
    std::cin.clear();
  }
  ~StandardStreams() {
    std::cin.rdbuf(in);
    std::cerr.rdbuf(err);
    std::cin.clear();
  }
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

  std::istringstream input;
  std::ostringstream errors;

 private:
  std::streambuf* in;
  std::streambuf* err;
};

}  // namespace quillon::fuzz::road
