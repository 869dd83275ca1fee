// The data objects of a reply come from a library outside the tool and name the files it writes
// as root: whatever the reply holds, the writers stay in their folder, never write through a
// link, and answer with one of their codes.

#include <cstdint>
#include <string>

#include <boost/filesystem.hpp>

#include "CLI/reply_converter/ReplyConverter.h"
#include "fuzz/FuzzSupport.h"
#include "vesk/core/File.h"

namespace {

namespace fs = boost::filesystem;
using quillon::fuzz::check;

constexpr char sentinelText[] = "outside";

// A scratch folder beside where the run starts, made afresh by each run: the writers work in
// "work", beside a file they must not touch.
struct Scratch {
  Scratch() : root(fs::current_path() / "reply_data_files_fuzzer.scratch") {
    fs::remove_all(root);
    fs::create_directories(root / "work");
    check(vesk::core::File::writeText((root / "sentinel").string(), sentinelText, false));
  }
  static const Scratch& scratch() {
    static const Scratch folder;
    return folder;
  }

  // A link where a reply's name may point the writers, and nothing else; the writers' default
  // names land in the current folder, so the run moves into it.
  void reset() const {
    boost::system::error_code ignored;
    for (fs::directory_iterator it(root / "work", ignored), end; it != end; it.increment(ignored)) {
      fs::remove_all(it->path(), ignored);
    }
    fs::create_symlink(root / "sentinel", root / "work" / "nlog_SN1.bin");
    fs::current_path(root / "work");
  }

  // Only the work folder and the sentinel beside it, the sentinel as it was, and in the work
  // folder regular files and the link.
  void checkContained() const {
    fs::current_path(root.parent_path());
    std::size_t entries = 0;
    for (fs::directory_iterator it(root), end; it != end; ++it) ++entries;
    check(entries == 2);
    check(vesk::core::File::readText((root / "sentinel").string()) == sentinelText);
    for (fs::directory_iterator it(root / "work"), end; it != end; ++it) {
      const fs::file_status status = fs::symlink_status(it->path());
      check(status.type() == fs::regular_file ||
            (status.type() == fs::symlink_file && it->path().filename() == "nlog_SN1.bin"));
    }
  }

  fs::path root;
};

bool knownCode(std::int32_t code) { return code == 0 || code == 2 || code == 3 || code == 5 || code == 8; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::fuzz::prepareLogging();
  const Scratch& scratch = Scratch::scratch();
  const std::string text(reinterpret_cast<const char*>(data), size);

  scratch.reset();
  std::string destination;
  const auto payload = cli::ReplyConverter::writePayloadData({}, text, destination);
  check(payload != nullptr && knownCode(payload->getErrorCode()));
  payload->outputText();
  scratch.checkContained();

  scratch.reset();
  std::string given = "given.bin";
  const auto one = cli::ReplyConverter::writePayloadData({}, text, given);
  check(one != nullptr && knownCode(one->getErrorCode()) && given == "given.bin");
  scratch.checkContained();

  scratch.reset();
  destination.clear();
  const auto parsed = cli::ReplyConverter::writeTextData({"VendorUniqueIdentifyPayload"}, text, destination);
  check(parsed != nullptr && knownCode(parsed->getErrorCode()));
  parsed->outputText();
  scratch.checkContained();
  return 0;
}
