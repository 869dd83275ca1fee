// The data objects of a reply come from a library outside the tool and name the files it writes
// as root: whatever the reply holds, the writers stay in their folder, never write through a
// link, and answer with one of their codes, and every file the payload writer leaves holds
// exactly the bytes of a payload of the reply: the one it names, when no other data object
// names the same file.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <boost/filesystem.hpp>

#include "CLI/reply_converter/ReplyConverter.h"
#include "fuzz/FuzzSupport.h"
#include "vesk/core/File.h"
#include "vesk/core/Strings.h"
#include "vesk/core/XmlConverter.h"

namespace {

namespace fs = boost::filesystem;
using quillon::fuzz::check;

constexpr char sentinelText[] = "outside";

// The process's scratch folder: the writers work in "work", beside a file they must not touch.
struct Scratch {
  Scratch() : root(quillon::fuzz::scratchFolder("reply_data_files_fuzzer")) {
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

namespace xmlNames = vesk::core::XmlVocabulary;
using vesk::core::xml::XmlObject;

// Two hexadecimal digits per byte, read here without the kit's conversions; none for any other text.
std::optional<std::string> hexBytes(const std::string& text) {
  static const std::string digits = "0123456789abcdef";
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); at += 2) {
    const std::size_t high = digits.find(static_cast<char>(std::tolower(static_cast<unsigned char>(text[at]))));
    const std::size_t low = digits.find(static_cast<char>(std::tolower(static_cast<unsigned char>(text[at + 1]))));
    if (high == std::string::npos || low == std::string::npos) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// The payload bytes of each data object that has some and no failed status of its own, by the
// file it goes to: the destination when given, else its default name; each name with the count
// of data objects that name it.
struct Payloads {
  std::map<std::string, std::string> byFile;
  std::map<std::string, int> namings;
  std::set<std::string> all;
};

Payloads payloadsOf(const std::string& text, const std::string& destination) {
  Payloads found;
  const auto reply = vesk::core::XmlConverter::toXml(text);
  const auto* root = dynamic_cast<const XmlObject*>(reply.get());
  if (root == nullptr) return found;
  const XmlObject* output = nullptr;
  for (const auto& child : root->objects) {
    if (output == nullptr && vesk::core::equals(child->getAttribute(xmlNames::category), "output", true)) {
      output = child.get();
    }
  }
  if (output == nullptr) return found;
  for (const auto& data : output->objects) {
    std::string file = destination.empty() ? data->getAttribute(xmlNames::name) + "_" + data->getAttribute(xmlNames::key) + ".bin" : destination;
    for (char& c : file) {
      if (c == '/' || c == '\\' || std::iscntrl(static_cast<unsigned char>(c)) != 0) c = '_';
    }
    ++found.namings[file];
    vesk::core::Status status;
    if (cli::readReplyStatus(*data, status) != nullptr) continue;
    for (const auto& property : data->properties) {
      if (!vesk::core::equals(property->getAttribute(xmlNames::category), xmlNames::payload, true)) continue;
      if (const auto bytes = hexBytes(property->getAttribute(xmlNames::value))) {
        found.byFile.emplace(file, *bytes);
        found.all.insert(*bytes);
      }
      break;
    }
  }
  return found;
}

constexpr std::size_t maximumName = 255;

// Whether the file's name may be a counted one ("<stem>-<n>.bin") that a data object of a repeated
// name took: the data object whose own name it is then moves on to a counted name of its own.
bool mayBeCounted(const std::string& file, const Payloads& payloads) {
  return std::any_of(payloads.namings.begin(), payloads.namings.end(), [&file](const auto& naming) {
    const std::string counted = naming.first.substr(0, naming.first.size() - 4) + "-";  // without ".bin"
    return naming.second > 1 && file.compare(0, counted.size(), counted) == 0;
  });
}

// Every regular file in the work folder holds the bytes of some payload, and the file of a
// payload that no other data object names, nor may take by its counter, holds exactly its bytes.
void checkPayloadFiles(const fs::path& work, const Payloads& payloads) {
  for (fs::directory_iterator it(work), end; it != end; ++it) {
    if (fs::symlink_status(it->path()).type() != fs::regular_file) continue;
    check(payloads.all.count(vesk::core::File::readText(it->path().string())) != 0);
  }
  for (const auto& [file, bytes] : payloads.byFile) {
    // No bytes are no file; a name too long for the file system cannot be written.
    if (bytes.empty() || payloads.namings.at(file) != 1 || mayBeCounted(file, payloads) || file == "nlog_SN1.bin" ||
        file.size() > maximumName) {
      continue;
    }
    check(vesk::core::File::readText((work / file).string()) == bytes);
  }
}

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
  checkPayloadFiles(scratch.root / "work", payloadsOf(text, ""));
  scratch.checkContained();

  scratch.reset();
  std::string given = "given.bin";
  const auto one = cli::ReplyConverter::writePayloadData({}, text, given);
  check(one != nullptr && knownCode(one->getErrorCode()) && given == "given.bin");
  checkPayloadFiles(scratch.root / "work", payloadsOf(text, given));
  scratch.checkContained();

  scratch.reset();
  destination.clear();
  const auto parsed = cli::ReplyConverter::writeTextData({"VendorUniqueIdentifyPayload"}, text, destination);
  check(parsed != nullptr && knownCode(parsed->getErrorCode()));
  parsed->outputText();
  scratch.checkContained();
  return 0;
}
