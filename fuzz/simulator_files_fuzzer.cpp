// The stand-in's own files from the input: the scenario (QUILLON_SIM_SCENARIO) and the state file
// (QUILLON_SIM_STATE), each of any kind a path can name, which the stand-in reads as it starts, and
// requests that it answers and that may change the state. The input is one byte of the files'
// kinds (its low half the scenario's, its high half the state's), then texts parted by zero
// bytes: the scenario, the state, the requests. Whatever the files hold:
// - every reply the stand-in hands out is a document the tool's reader accepts, with one status
//   at its top, but where the scenario asks for an unreadable one; a file refused for what it is
//   (a fifo, a folder, a file over 64 MiB, a missing scenario, a link as the state) makes every
//   reply the set-up failure;
// - a state file the stand-in wrote it reads back as the state it wrote;
// - nothing changes in the scratch folder but the state file at its own path and the files that
//   requests name in the work folder, where the stand-in runs: the scenario, the file a link
//   points to, a fifo or folder in a file's place stay as they were.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "fuzz/FuzzScenario.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StandInChecks.h"
#include "simulator/Document.h"
#include "simulator/Scenario.h"
#include "simulator/Simulator.h"
#include "simulator/Statuses.h"
#include "vesk/core/File.h"

namespace {

namespace fs = boost::filesystem;
namespace simulator = quillon::simulator;
using quillon::fuzz::check;

constexpr std::size_t maximumRequests = 8;
// Replies and scenarios past these sizes take a run too long; the stand-in's limits are far above.
constexpr std::uint64_t maximumReply = std::uint64_t(1) << 20;
constexpr std::size_t maximumDrives = 8;
constexpr std::size_t maximumProperties = 64;
constexpr std::size_t maximumGenerated = 65536;  // bytes of a reply's padding or generated payload
constexpr off_t overLimit = (off_t(64) << 20) + 1;  // one byte more than the stand-in reads
constexpr char lsiLibrary[] = "storelib.so";

// What stands at a file's path.
enum class Kind { unset, regular, link, absent, fifo, folder, huge };
constexpr Kind kinds[] = {Kind::regular, Kind::unset, Kind::link,   Kind::absent,
                          Kind::fifo,    Kind::folder, Kind::huge,  Kind::regular};

struct Scratch {
  Scratch() : root(quillon::fuzz::scratchFolder("simulator_files_fuzzer")), work(root / "work") {}
  fs::path root;
  fs::path work;
};

const Scratch& scratch() {
  static const Scratch folder;
  return folder;
}

// One of the stand-in's files, put in place with its text as its kind says; a link points to a
// file beside it. The stand-in, which runs in the work folder, is given the path from there: no
// text of a run holds the scratch folder's name, which differs from run to run.
struct StandInFile {
  StandInFile(const char* variable, const std::string& name, Kind kind, const std::string& text)
      : path(scratch().root / (name + ".json")), target(scratch().root / (name + "-target.json")), kind(kind) {
    const fs::path written = kind == Kind::link ? target : path;
    if (kind == Kind::regular || kind == Kind::link || kind == Kind::huge) {
      check(vesk::core::File::writeText(written.string(), text, false));
    }
    if (kind == Kind::link) fs::create_symlink(target.filename(), path);
    if (kind == Kind::huge) check(::truncate(path.c_str(), overLimit) == 0);  // sparse: costs no disk
    if (kind == Kind::fifo) check(::mkfifo(path.c_str(), 0600) == 0);
    if (kind == Kind::folder) fs::create_directory(path);
    if (kind == Kind::unset) {
      ::unsetenv(variable);
    } else {
      ::setenv(variable, ("../" + path.filename().string()).c_str(), 1);
    }
    before = described();
  }

  // What the path and a link's target are: kind, size, and a small file's text.
  std::string described() const {
    std::string description;
    for (const fs::path& at : {path, target}) {
      boost::system::error_code ignored;
      const fs::file_status status = fs::symlink_status(at, ignored);
      description += std::to_string(status.type()) + ":";
      if (status.type() == fs::regular_file) {
        const auto size = fs::file_size(at);
        const bool small = size < maximumReply;
        description += std::to_string(size) + ":" + (small ? vesk::core::File::readText(at.string()) : "");
      }
      if (status.type() == fs::symlink_file) description += fs::read_symlink(at).string();
      description += "\n";
    }
    return description;
  }

  bool readable() const { return kind == Kind::regular || kind == Kind::link; }
  // Whether the stand-in refuses the file for what it is: the scenario must be there, and is read
  // through a link; a state may be missing, but never a link, since the stand-in replaces it.
  bool refusedAs(bool scenario) const {
    return kind == Kind::fifo || kind == Kind::folder || kind == Kind::huge ||
           kind == (scenario ? Kind::absent : Kind::link);
  }

  fs::path path;
  fs::path target;
  Kind kind;
  std::string before;
};

// Whether the scenario is one the target leaves unrun: the stand-in would take a run too long.
bool tooLarge(const simulator::Scenario& scenario) {
  if (scenario.driveCount > maximumDrives || scenario.propertiesPerDrive > maximumProperties) return true;
  for (const auto& [name, fault] : scenario.features) {
    if (fault.replySize > maximumGenerated) return true;
    for (const auto& data : fault.dataObjects) {
      if (data.generated && data.generated->size > maximumGenerated) return true;
    }
  }
  return false;
}

// Whether the scenario asks for an unreadable reply to the request: the fault of its feature
// name, or of "", the name of a request refused unread.
bool unreadableAsked(const simulator::Scenario& scenario, const std::string& request) {
  const auto document = simulator::readObject(request);
  for (const std::string& feature : {document ? document->getAttribute("name") : std::string(), std::string()}) {
    const simulator::FeatureFault* fault = scenario.faultFor(feature);
    if (fault != nullptr && fault->receive == simulator::ReceiveFault::unparsable) return true;
  }
  return false;
}

// The reply as the tool fetches it: the size, then the text into a buffer of that size. False
// when the stand-in hands out none (a receive fault of the scenario) or a reply past the target's
// limit.
bool fetch(simulator::Simulator& standIn, std::uint64_t job, std::string& reply) {
  std::uint64_t size = 0;
  if (standIn.receive(job, nullptr, &size) != simulator::statuses::bufferTooSmallCode || size > maximumReply) {
    return false;
  }
  reply.assign(size, '\0');
  if (standIn.receive(job, reinterpret_cast<std::uint8_t*>(reply.data()), &size) != 0) return false;
  reply.resize(size);
  return true;
}

std::int32_t statusCode(const std::string& reply) {
  const auto document = vesk::core::XmlConverter::toXml(reply);
  check(document != nullptr);
  vesk::core::Status status;
  cli::readReplyStatus(*document, status);
  return status.getCode();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  quillon::fuzz::prepareLogging();
  const Scratch& at = scratch();
  quillon::fuzz::empty(at.root);
  fs::create_directory(at.work);
  std::vector<std::string> texts = quillon::fuzz::splitAtZeroBytes(data + 1, size - 1);
  texts.resize(std::max<std::size_t>(texts.size(), 2));
  const StandInFile scenarioFile("QUILLON_SIM_SCENARIO", "scenario", kinds[data[0] % 8], texts[0]);
  const StandInFile stateFile("QUILLON_SIM_STATE", "state", kinds[(data[0] >> 4) % 8], texts[1]);
  ::unsetenv("QUILLON_SIM_REQUEST_LOG");

  simulator::Scenario scenario;
  std::string error;
  if (scenarioFile.readable() && simulator::Scenario::load(scenarioFile.path.string(), scenario, error) &&
      tooLarge(scenario)) {
    return 0;
  }
  const bool refused = scenarioFile.refusedAs(true) || stateFile.refusedAs(false);
  const std::int32_t setupFailure = vesk::interfaces::veski::JobStatus::notInitialized().getCode();

  fs::current_path(at.work);
  // Started as the tool starts it, its log in the scratch folder.
  simulator::Simulator& standIn = simulator::Simulator::instance();
  standIn.registerDeviceManager(nullptr);
  standIn.load(0);
  standIn.setLsiPath(lsiLibrary, sizeof lsiLibrary - 1);
  const std::string libraryLog = "../library.log";
  standIn.enableLogger(libraryLog.data(), libraryLog.size(), 0, 0);
  for (std::size_t index = 2; index < texts.size() && index < 2 + maximumRequests; ++index) {
    std::uint64_t job = 0;
    check(standIn.send(texts[index].data(), texts[index].size(), &job) == 0);
    std::string reply;
    if (!fetch(standIn, job, reply)) continue;
    if (refused) {
      check(statusCode(reply) == setupFailure);
    } else if (!unreadableAsked(scenario, texts[index])) {
      quillon::fuzz::checkReplyReadable(reply);
    }
  }
  standIn.unload();
  // Back where libFuzzer reads its inputs.
  fs::current_path(at.root.parent_path());

  check(scenarioFile.described() == scenarioFile.before);
  const bool writable = stateFile.kind == Kind::regular || stateFile.kind == Kind::absent;
  if (!writable) check(stateFile.described() == stateFile.before);
  if (writable && fs::is_regular_file(stateFile.path) && stateFile.described() != stateFile.before) {
    quillon::fuzz::checkStateReadsBack(stateFile.path, quillon::fuzz::modelOf(scenario), at.root / "again.json");
  }
  quillon::fuzz::checkHoldsOnly(at.root, {"work", "scenario.json", "scenario-target.json", "state.json",
                                          "state-target.json", "library.log", "again.json"});
  quillon::fuzz::checkHoldsFilesOnly(at.work);
  return 0;
}
