// The load of the features library as the program makes it: a FeaturesInterface over the
// configuration's candidates, then one request through it. The input chooses, from prepared
// files, what the configured path and the installation's library file are: nothing, a file that
// is no library (its bytes from the input) or a folder; and for the configured path also one of
// the stand-in's builds (the library, and its variants without the Load entry point, of another
// interface version and without the optional entry points), named where they were built so the
// simulator core lies beside them, or a copy of the library, which has no core beside it. Every
// library stays loaded for the whole process, as libFuzzer needs, so a run's load finds it open. The
// configuration may lack the path's key, and its debug log may be on, a plain file, a symbolic
// link or a folder. No library's bytes are ever changed: a malformed shared object would test
// the system's loader. The input is read by FuzzedDataProvider: the choices from its end, the
// file's bytes from its front. Whatever the input:
// - the pending load error and the request's result have the codes of the exit-code table: 1
//   when no candidate is a usable library (none that opens, or the first that opens has another
//   version or lacks entry points), and the request then answers 1 too; 11 for a debug log that
//   is a symbolic link and 4 for one the library refuses, when the library has a logger; 2 for
//   the request of a library whose core is missing; otherwise none;
// - every result's XML and JSON forms are documents;
// - nothing is written outside the scratch folder's installation and working folder.

#include <dlfcn.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "CLI/FeaturesInterface.h"
#include "CLI/cli_system/Configuration.h"
#include "fuzz/DocumentCheck.h"
#include "fuzz/FuzzSupport.h"
#include "vesk/core/AttributeMap.h"
#include "vesk/core/File.h"
#include "vesk/core/Globals.linux.h"
#include "vesk/interfaces/veski/interface/Job.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"

namespace {

namespace fs = boost::filesystem;
namespace veski = vesk::interfaces::veski;
namespace keys = cli::system::attributes;
using quillon::fuzz::check;

// What a candidate path holds.
enum class Kind { nothing, notALibrary, folder, library, withoutLoad, wrongVersion, withoutOptional, copy };

// The stand-in's builds, by kind.
const char* buildFileName(Kind kind) {
  switch (kind) {
    case Kind::library: return cli::featuresLibraryFileName;
    case Kind::withoutLoad: return "Korvo.SSDFeatures.without-load.so";
    case Kind::wrongVersion: return "Korvo.SSDFeatures.wrong-version.so";
    case Kind::withoutOptional: return "Korvo.SSDFeatures.without-optional.so";
    default: return nullptr;
  }
}

fs::path buildPath(Kind kind) { return fs::path(QUILLON_FUZZ_STANDIN_FOLDER) / buildFileName(kind); }

// What the debug log's path is.
enum class LogKind { off, file, link, folder };

constexpr char libraryLogName[] = "library.log";
constexpr char linkedLogName[] = "linked.log";
constexpr char copyName[] = "copy.so";
constexpr std::int32_t notLoadedCode = 1;
constexpr std::int32_t noReplyCode = 2;
constexpr std::int32_t refusedLogCode = 4;
constexpr std::int32_t linkedLogCode = 11;

struct Folders {
  Folders() : root(quillon::fuzz::scratchFolder("features_library_fuzzer")), installation(root / "install"),
              work(root / "work") {
    fs::create_directories(installation);
    fs::create_directories(work);
    // The library copied once: a file of its own, with no simulator core beside it.
    fs::copy_file(fs::path(QUILLON_FUZZ_STANDIN_FOLDER) / cli::featuresLibraryFileName, root / copyName);
    // libFuzzer reads the coverage counters of every instrumented library after each run, so none
    // may be unmapped: each is opened here for the whole process, and the runs' loads find it open.
    // The loader then knows each by the path it was opened by, which must never name another file:
    // only the builds and the copy are ever loaded, each by its own path.
    for (const Kind kind : {Kind::library, Kind::withoutLoad, Kind::wrongVersion, Kind::withoutOptional}) {
      check(::dlopen(buildPath(kind).c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr);
    }
    check(::dlopen((root / copyName).c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr);
    // Nothing beside the fuzzer may stand in for a candidate.
    check(!fs::exists(vesk::core::getExecutableDirectory() + cli::featuresLibraryFileName));
  }
  fs::path root;
  fs::path installation;
  fs::path work;
};

const Folders& folders() {
  static const Folders made;
  return made;
}

void emptyFolder(const fs::path& folder) {
  for (fs::directory_iterator it(folder), end; it != end; ++it) fs::remove_all(it->path());
}

// Puts what the kind names at the path; the path to configure for it.
fs::path place(Kind kind, const fs::path& path, const std::string& bytes) {
  switch (kind) {
    case Kind::nothing: return path;
    case Kind::notALibrary:
      check(vesk::core::File::writeText(path.string(), bytes, false));
      return path;
    case Kind::folder:
      fs::create_directories(path);
      return path;
    case Kind::copy: return folders().root / copyName;
    default: return buildPath(kind);
  }
}

// The configuration of the run: the library path when configured, the log and the LSI switch.
void configure(const std::optional<std::string>& libraryPath, LogKind log, bool lsi) {
  const Folders& at = folders();
  fs::path logFile = at.installation / libraryLogName;
  if (log == LogKind::link) fs::create_symlink(linkedLogName, logFile);
  if (log == LogKind::folder) fs::create_directories(logFile);
  vesk::core::AttributeMap entries;
  std::vector<std::string> order;
  for (vesk::core::Attribute entry : cli::system::defaultConfiguration()) {
    const std::string name = entry.getName();
    if (name == keys::KorvoSSDFeaturesPath().getName()) {
      if (!libraryPath) continue;
      entry.setValueFromString(*libraryPath);
    } else if (name == keys::LogFile().getName()) {
      entry.setValueFromString(logFile.string());
    } else if (name == keys::EnableLog().getName()) {
      entry.setValueFromString(log == LogKind::off ? "false" : "true");
    } else if (name == keys::EnableLSIAdapter().getName()) {
      entry.setValueFromString(lsi ? "true" : "false");
    }
    entries.setAttribute(entry);
    order.push_back(name);
  }
  const std::string file = (at.installation / cli::system::configurationFileName).string();
  check(vesk::core::File::writeText(file, cli::system::configurationText(entries, order), false));
  cli::system::testing::setInstallationDirectory(at.installation.string());
}

// The kind of the first candidate the loader stops at; nothing when it stops at none.
Kind firstLoadable(const std::vector<Kind>& candidates) {
  for (const Kind kind : candidates) {
    if (kind != Kind::nothing && kind != Kind::notALibrary && kind != Kind::folder) return kind;
  }
  return Kind::nothing;
}

// The code the load error has, 0 for none.
std::int32_t expectedLoadCode(Kind loaded, LogKind log) {
  switch (loaded) {
    case Kind::library:
      return log == LogKind::link ? linkedLogCode : log == LogKind::folder ? refusedLogCode : 0;
    case Kind::copy:  // its logger answers without its core, never with a refusal
      return log == LogKind::link ? linkedLogCode : 0;
    case Kind::withoutOptional: return 0;
    default: return notLoadedCode;
  }
}

std::int32_t expectedRequestCode(Kind loaded) {
  switch (loaded) {
    case Kind::library:
    case Kind::withoutOptional: return 0;
    case Kind::copy: return noReplyCode;
    default: return notLoadedCode;
  }
}

std::int32_t codeOf(const std::unique_ptr<cli::framework::ResultBase>& result) {
  if (!result) return 0;
  quillon::fuzz::checkDocumentForms(*result);
  return result->getErrorCode();
}

void checkContained() {
  const Folders& at = folders();
  for (fs::directory_iterator it(at.root), end; it != end; ++it) {
    check(it->path() == at.installation || it->path() == at.work || it->path() == at.root / copyName);
  }
  static const std::set<std::string> installed = {cli::system::configurationFileName,
                                                  cli::system::configurationLockFileName, libraryLogName,
                                                  linkedLogName, cli::featuresLibraryFileName};
  for (fs::directory_iterator it(at.installation), end; it != end; ++it) {
    check(installed.count(it->path().filename().string()) != 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::fuzz::prepareLogging();
  const Folders& at = folders();
  emptyFolder(at.installation);
  emptyFolder(at.work);

  FuzzedDataProvider input(data, size);
  const bool configured = input.ConsumeBool();
  const Kind configuredKind = static_cast<Kind>(input.ConsumeIntegralInRange<int>(0, 7));
  const Kind installedKind = static_cast<Kind>(input.ConsumeIntegralInRange<int>(0, 2));
  const LogKind log = static_cast<LogKind>(input.ConsumeIntegralInRange<int>(0, 3));
  const bool lsi = input.ConsumeBool();
  std::string name = input.ConsumeRandomLengthString(64);
  const std::string bytes = input.ConsumeRemainingBytesAsString();
  // The configured path names a file of the working folder, or the stand-in's build.
  name.erase(std::remove(name.begin(), name.end(), '/'), name.end());
  name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
  if (name.empty() || name == "." || name == "..") name = "configured.so";

  std::vector<Kind> candidates;
  std::optional<std::string> libraryPath;
  if (configured) {
    libraryPath = place(configuredKind, at.work / name, bytes).string();
    candidates.push_back(configuredKind);
  }
  place(installedKind, at.installation / cli::featuresLibraryFileName, bytes);
  // Without the key the configuration names no candidate at all.
  if (configured) candidates.push_back(installedKind);
  configure(libraryPath, log, lsi);

  const Kind loaded = firstLoadable(candidates);
  fs::current_path(at.work);
  {
    cli::FeaturesInterface library(cli::FeaturesInterface::configuredCandidates());
    check(codeOf(library.getLoadError()) == expectedLoadCode(loaded, log));
    std::string drive = "0";
    const auto request = veski::buildJobRequest(veski::requestFeatures::KorvoSSD, veski::methods::GetProperties, true, drive);
    std::string reply;
    vesk::core::Status status;
    check(codeOf(library.send(*request, reply, status)) == expectedRequestCode(loaded));
  }
  fs::current_path(at.root.parent_path());
  checkContained();
  return 0;
}
