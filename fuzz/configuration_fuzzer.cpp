// The configuration file is read by every run, as root, and may have been edited by hand: whatever
// it holds, loading it, reading it and showing it end in a value or a refusal, never a crash; a
// file the load refuses is never rewritten by a later set -system, and after a set -system that
// succeeds the file loads again with the value set. The input is the property word of the set
// -system command ("EnableLog=true"), a line feed and the file's text; "link:" before it all makes
// the file a link to a file of that text.
//
// The paths the word names stay inside the scratch folder, so that no run depends on the machine's
// file system (and every run from one seed is the same): the set runs in its folder "work", a
// value that begins with "/" is taken below the scratch folder, and a word whose path would climb
// out of it is not run. In their place "work" holds one of each kind of entry the path checks
// tell apart.

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "CLI/cli_system/Configuration.h"
#include "CLI/cli_system/SystemFeature.h"
#include "fuzz/DocumentCheck.h"
#include "fuzz/FuzzSupport.h"
#include "vesk/core/File.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"

namespace {

namespace fs = boost::filesystem;
using quillon::fuzz::check;

struct Folders {
  Folders()
      : root(quillon::fuzz::scratchFolder("configuration_fuzzer")), installation(root / "install"), work(root / "work") {
    fs::create_directory(work);
    check(vesk::core::File::writeText((work / "file").string(), "text", false));
    fs::create_directory(work / "folder");
    fs::create_symlink("file", work / "file-link");
    fs::create_symlink("folder", work / "folder-link");
    fs::create_symlink("missing", work / "dangling-link");
    check(::mkfifo((work / "fifo").c_str(), 0600) == 0);
  }
  fs::path root;
  fs::path installation;
  fs::path work;
};

const Folders& folders() {
  static const Folders made;
  return made;
}

// The word with each path it may give kept inside the scratch folder: a property's value is the
// text after the first "=", cut at commas into pieces; a piece that begins with "/" is taken below
// the scratch folder. None when a piece's ".." parts climb out of it ("work" is one level down; its
// links lead to entries beside them, so no link climbs either).
std::optional<std::string> keptInside(const std::string& word) {
  const std::size_t equal = word.find('=');
  if (equal == std::string::npos) return word;
  std::string kept = word.substr(0, equal + 1);
  const std::vector<std::string> pieces = vesk::core::splitString(word.substr(equal + 1), ",");
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    const bool absolute = !piece.empty() && piece[0] == '/';
    int depth = absolute ? 0 : 1;
    for (const std::string& part : vesk::core::splitString(piece, "/")) {
      if (part == "..") --depth;
      else if (!part.empty() && part != ".") ++depth;
      if (depth < 0) return std::nullopt;
    }
    kept += (i == 0 ? "" : ",") + (absolute ? folders().root.string() : std::string()) + piece;
  }
  return kept;
}

// The configuration key the word sets, as the feature names it; "" for none.
std::string keyOf(const std::string& word) {
  const std::string name = word.substr(0, word.find('='));
  for (const auto& key : cli::system::defaultConfiguration()) {
    if (vesk::core::equals(name, key.getName(), true)) return key.getName();
  }
  return std::string();
}

// The file in place: written as given, or a link to a file beside the installation so written.
std::string placeFile(const std::string& text, bool link) {
  const Folders& at = folders();
  for (fs::directory_iterator it(at.root), end; it != end; ++it) {
    if (it->path() != at.work) fs::remove_all(it->path());
  }
  fs::create_directories(at.installation);
  const fs::path file = at.installation / cli::system::configurationFileName;
  const fs::path written = link ? at.root / "linked.xml" : file;
  check(vesk::core::File::writeText(written.string(), text, false));
  if (link) fs::create_symlink(written, file);
  return written.string();
}

// The file a set -system has written loads again, as the next run loads it, and gives the key the
// value the set stored.
void checkLoadsWithValueSet(const std::string& key) {
  const auto* stored = cli::system::findEntry(cli::system::SystemFeature::getInstance().getConfiguration(), key);
  check(stored != nullptr);
  const std::string value = stored->getValueAsString();
  cli::system::testing::setInstallationDirectory(folders().installation.string());
  check(cli::system::getConfigurationError() == nullptr);
  const auto loaded = cli::system::readConfiguration();
  check(loaded != nullptr && cli::system::getConfigurationValue(*loaded, key) == value);
}

std::unique_ptr<cli::framework::ResultBase> execute(const std::vector<std::string>& words) {
  auto result = cli::framework::Framework::getInstance()->execute(words);
  check(result != nullptr);
  result->output();
  quillon::fuzz::checkDocumentForms(*result);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::fuzz::prepareLogging();
  static const std::vector<std::string> keys = {"EnableLog", "EnableLSIAdapter", "LogFile", "AdditionalFWModDir",
                                                "KorvoSSDFeaturesPath"};
  static const std::string linkMark = "link:";
  std::string input(reinterpret_cast<const char*>(data), size);
  const bool link = input.compare(0, linkMark.size(), linkMark) == 0;
  if (link) input.erase(0, linkMark.size());
  const std::size_t lineEnd = std::min(input.find('\n'), input.size());
  // A zero byte would end the argument.
  const std::optional<std::string> property = keptInside(input.substr(0, std::min(lineEnd, input.find('\0'))));
  if (!property) return 0;
  const std::string text = input.substr(std::min(lineEnd + 1, input.size()));

  const std::string written = placeFile(text, link);
  cli::system::testing::setInstallationDirectory(folders().installation.string());
  const bool refused = cli::system::getConfigurationError() != nullptr;
  if (const auto configuration = cli::system::readConfiguration()) {
    for (const std::string& name : keys) (void)cli::system::getConfigurationValue(*configuration, name);
  }
  execute({"show", "-system"});
  // libFuzzer reads and writes its folders relative to where it started.
  fs::current_path(folders().work);
  const auto set = execute({"set", "-system", *property});
  fs::current_path(folders().root.parent_path());
  if (refused) {
    check(set->getErrorCode() != 0);
    check(vesk::core::File::readText(written) == text);
    check(fs::is_symlink(folders().installation / cli::system::configurationFileName) == link);
  } else if (set->getErrorCode() == 0) {
    checkLoadsWithValueSet(keyOf(*property));
  }
  return 0;
}
