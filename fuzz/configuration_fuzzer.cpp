// The configuration file is read by every run, as root, and may have been edited by hand: whatever
// it holds, loading it, reading it and showing it end in a value or a refusal, never a crash, and
// a file the load refuses is never rewritten by a later set -system. The input is the property
// word of the set -system command ("EnableLog=true"), a line feed and the file's text; "link:"
// before it all makes the file a link to a file of that text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "CLI/cli_system/Configuration.h"
#include "fuzz/DocumentCheck.h"
#include "fuzz/FuzzSupport.h"
#include "vesk/core/File.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"

namespace {

namespace fs = boost::filesystem;
using quillon::fuzz::check;

struct Folders {
  Folders() : root(quillon::fuzz::scratchFolder("configuration_fuzzer")), installation(root / "install") {}
  fs::path root;
  fs::path installation;
};

const Folders& folders() {
  static const Folders made;
  return made;
}

// The file in place: written as given, or a link to a file beside the installation so written.
std::string placeFile(const std::string& text, bool link) {
  const Folders& at = folders();
  for (fs::directory_iterator it(at.root), end; it != end; ++it) fs::remove_all(it->path());
  fs::create_directories(at.installation);
  const fs::path file = at.installation / cli::system::configurationFileName;
  const fs::path written = link ? at.root / "linked.xml" : file;
  check(vesk::core::File::writeText(written.string(), text, false));
  if (link) fs::create_symlink(written, file);
  return written.string();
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
  const std::string property = input.substr(0, std::min(lineEnd, input.find('\0')));
  const std::string text = input.substr(std::min(lineEnd + 1, input.size()));

  const std::string written = placeFile(text, link);
  cli::system::testing::setInstallationDirectory(folders().installation.string());
  const bool refused = cli::system::getConfigurationError() != nullptr;
  if (const auto configuration = cli::system::readConfiguration()) {
    for (const std::string& name : keys) (void)cli::system::getConfigurationValue(*configuration, name);
  }
  execute({"show", "-system"});
  const auto set = execute({"set", "-system", property});
  if (!refused) return 0;
  check(set->getErrorCode() != 0);
  check(vesk::core::File::readText(written) == text);
  check(fs::is_symlink(folders().installation / cli::system::configurationFileName) == link);
  return 0;
}
