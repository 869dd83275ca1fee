// The program's entry as main runs it (cli::runProgram): the command-line target's lines, files and
// replies (ProgramRoad.h) as an argument vector behind a program name, with the debug log on or
// off, a plain file or a symbolic link. After the line the input gives, as FuzzedDataProvider
// reads them from its end, the program name (quillon, a path, empty, or no argument vector at
// all), whether the configuration turns the debug log on, and whether the log's path is a link;
// then the stand-in's scenario and the replies. The value after -psidrevert carries a mark that
// nothing else of the run holds. Each line runs twice from the same state: once through the
// framework alone, which gives the result, then through runProgram. Whatever the input:
// - the exit status is the result's code as the exit-code table has it (0 to 255 as it is, any
//   other code 1; 238 for a run without root), and the program sent what the framework sent;
// - standard output holds the printed result and a line feed, nothing for no result; the printed
//   result has, in the text forms, no control character but tab and line feed, and is one
//   document in the structured forms;
// - the debug log exists only when the configuration asks for it, then records the arguments,
//   and never holds the -psidrevert value; a log path that is a symbolic link is not followed;
// - no request of a command that asks first goes out without -force or a "y" to the question;
// - nothing is written outside the working folder but the debug log.

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CLI/FeaturesInterface.h"
#include "CLI/Program.h"
#include "fuzz/FuzzScenario.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ProgramRoad.h"
#include "vesk/core/Globals.linux.h"
#include "vesk/core/Logging.h"
#include "vesk/core/Strings.h"

namespace {

namespace fs = boost::filesystem;
namespace framework = cli::framework;
namespace road = quillon::fuzz::road;
using quillon::fuzz::check;

constexpr char secretOption[] = "-psidrevert";
constexpr char secretMark[] = "QuillonFuzzPSID";
constexpr char argumentsRecord[] = "CLI Arguments: ";
constexpr char linkedLogName[] = "linked.log";
constexpr int notRootStatus = 238;

const road::Folders& folders() {
  static const road::Folders made("program_entry_fuzzer");
  return made;
}

road::Library& library() {
  static road::Library state;
  return state;
}

// The mark of a secret made harmless: its first letter lowered. A lowered letter cannot begin a
// new mark, so one pass leaves none.
std::string scrubbed(std::string text) {
  const std::string mark = secretMark;
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) text[at] = 'q';
  return text;
}

// The word after each -psidrevert (any case, as the program reads it) begins with the mark, which
// no other word holds.
void markSecrets(std::vector<std::string>& words) {
  bool secretNext = false;
  for (std::string& word : words) {
    word = secretNext ? secretMark + scrubbed(word) : scrubbed(word);
    secretNext = vesk::core::equals(word, secretOption, true);
  }
}

// What the input sets beside the line.
struct Settings {
  int name = 0;  // programNames' index, or noArguments
  bool enableLog = false;
  bool linkedLog = false;
};
const char* const programNames[] = {"quillon", "/opt/korvo/quillon/quillon", ""};
constexpr int noArguments = 3;

// The state a run starts from, the same for both runs of one input: the provider's settings,
// scenario and replies from their start, the drives afresh, the configuration, the debug log's
// path and the working folder.
class RunStart {
 public:
  RunStart(const road::Line& line, const std::uint8_t* data, std::size_t size) : input(data, size) {
    settings.name = input.ConsumeIntegralInRange(0, noArguments);
    settings.enableLog = input.ConsumeBool();
    settings.linkedLog = input.ConsumeBool();
    road::Library& state = library();
    state.scenario = quillon::fuzz::takeScenario(input);
    state.model = quillon::fuzz::modelOf(state.scenario);
    state.replies = &input;
    state.startRun();
    const road::Folders& at = folders();
    road::configure(at, settings.enableLog);
    fs::remove(at.installation / road::debugLogName);
    fs::remove(at.installation / linkedLogName);
    if (settings.linkedLog) {
      check(vesk::core::File::writeText((at.installation / linkedLogName).string(), "", false));
      fs::create_symlink(linkedLogName, at.installation / road::debugLogName);
    }
    road::prepareWorkFolder(at, line);
    fs::current_path(at.work);
  }
  ~RunStart() {
    library().replies = nullptr;
    fs::current_path(folders().root.parent_path());
  }
  RunStart(const RunStart&) = delete;
  RunStart& operator=(const RunStart&) = delete;

  Settings settings;

 private:
  FuzzedDataProvider input;
};

// The descriptors of files in the installation: the debug log's, which the program keeps open for
// the rest of its process.
void closeDebugLog() {
  vesk::core::disableLogging();
  vesk::core::closeLogFile();
  static const std::string installation = fs::canonical(folders().installation).string() + "/";
  std::vector<int> open;
  DIR* descriptors = ::opendir("/proc/self/fd");
  check(descriptors != nullptr);
  while (const dirent* entry = ::readdir(descriptors)) {
    char target[PATH_MAX];
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0) continue;
    if (std::string(target, static_cast<std::size_t>(length)).compare(0, installation.size(), installation) == 0) {
      open.push_back(std::stoi(entry->d_name));
    }
  }
  ::closedir(descriptors);
  for (const int descriptor : open) ::close(descriptor);
}

std::string readFile(const fs::path& file) {
  return fs::exists(file) ? vesk::core::File::readText(file.string()) : std::string();
}

// The process status that the exit-code table gives a result's code.
int tableStatus(std::int32_t code) { return code >= 0 && code <= 255 ? code : 1; }

bool prepare() {
  quillon::fuzz::prepareLogging();
  road::Library& state = library();
  road::answerWith(state);
  state.scrub = scrubbed;
  // The library is loaded once per process, with the log off, before any run.
  road::configure(folders());
  cli::FeaturesInterface::getInstance();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = prepare();
  (void)ready;
  road::Line line = road::takeLine(data, size);
  markSecrets(line.words);
  road::Library& state = library();
  const road::Folders& at = folders();

  // The framework alone: the result the program must print and end with.
  std::unique_ptr<framework::ResultBase> expected;
  std::vector<std::string> requests;
  std::string programName;
  bool withArguments = true;
  {
    RunStart start(line, data, size);
    withArguments = start.settings.name != noArguments;
    programName = withArguments ? scrubbed(programNames[start.settings.name]) : std::string();
    road::StandardStreams streams(line.answers);
    road::StandardOutputFile output(at.output);
    framework::Framework::getInstance()->setName(programName);
    expected = framework::Framework::getInstance()->execute(withArguments ? line.words : std::vector<std::string>());
    requests = state.requests;
  }

  // The program.
  int status = 0;
  std::string printed;
  Settings settings;
  bool yes = false;
  {
    RunStart start(line, data, size);
    settings = start.settings;
    std::vector<std::string> words = line.words;
    words.insert(words.begin(), programName);
    quillon::test::ArgumentVector arguments(words);
    road::StandardStreams streams(line.answers);
    road::StandardOutputFile output(at.output);
    status = withArguments ? cli::runProgram(arguments.argc(), arguments.argv())
                           : cli::runProgram(0, arguments.argv() + words.size());
    printed = output.finish();
    yes = road::answeredYes(line.answers, streams.input);
    closeDebugLog();
  }

  const bool root = vesk::core::isRoot();
  if (root) {
    check(status == tableStatus(expected ? expected->getErrorCode() : 0));
    check(printed == (expected ? expected->printedOutput() + "\n" : std::string()));
    check(state.requests == requests);
  } else {
    check(status == notRootStatus);
  }
  if (expected) road::checkPrinted(*expected);
  for (const auto& request : state.requests) check(road::isForced(line.words) || yes || !road::asksFirst(request));

  const fs::path log = at.installation / road::debugLogName;
  if (settings.linkedLog) {
    check(fs::is_symlink(log) && readFile(at.installation / linkedLogName).empty());
  } else if (!settings.enableLog || !root) {
    check(!fs::exists(log));
  } else {
    const std::string written = readFile(log);
    check(written.find(argumentsRecord) != std::string::npos);
    check(written.find(secretMark) == std::string::npos);
  }
  road::checkContained(at, {road::debugLogName, linkedLogName});
  return 0;
}
