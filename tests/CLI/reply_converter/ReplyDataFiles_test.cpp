/*
 * Drives the two writers that save a reply's data objects as files, writePayloadData for bytes
 * decoded from hexadecimal and writeTextData for the readable rendering, and checks the report,
 * the result code and what is on disk afterwards. The fixture moves the process into a work
 * folder, because default file names are relative to the current folder, and moves it back at the
 * end. The destination argument runs both ways: empty, it asks for default names and receives the
 * last one used; filled, it names the file to write. A variable reused for default names therefore
 * has to be cleared first.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CLI/reply_converter/ReplyConverter.h"
#include "support/ChildProcess.h"
#include "support/Sanitizers.h"
#include "support/TempDir.h"
#include "vesk/core/File.h"

namespace cli {
namespace {

namespace fs = boost::filesystem;
using framework::ObjectResult;

constexpr char declaration[] = R"(<?xml version="1.0" encoding="utf-8"?>)";

// A data object: its name and key, a payload property when payload is not null, then the rest.
std::string dataObject(const std::string& name, const std::string& key, const char* payload,
                       const std::string& rest = "") {
  // Name, key and payload go in unescaped. That lets a test pass character references such as
  // "&#10;" through to the XML parser, but a bare quote or ampersand would break the document.
  std::string text = R"(<Object name=")" + name + R"(" key=")" + key + R"(">)";
  // A null payload leaves the property out, while "" writes one with an empty value. The tests
  // tell the two apart: the first gives code 2, the second code 5.
  if (payload != nullptr) text += R"(<Property category="payload" name="payload" value=")" + std::string(payload) + R"("/>)";
  return text + rest + "</Object>";
}

// The 231 does not come back as the result code: the tests expect 3 for a data object with this
// status, and its message under the name Error.
std::string failedStatus(const std::string& message) {
  return R"(<Object category="status"><Property name="Category" value="10"/><Property name="Code" value="231"/>)"
         R"(<Property name="Message" value=")" + message + R"("/></Object>)";
}

// One operand of the first + has to be a std::string, since two character arrays cannot be added.
std::string reply(const std::string& objects) {
  return declaration + std::string(R"(<Object name="Nlog" type="Method"><Object category="Output">)") + objects +
         "</Object></Object>";
}

// The properties of a result as "key=value" lines.
std::vector<std::string> lines(const ObjectResult& result) {
  // Keeps the result's own order, which the tests compare with the order of the data objects in
  // the reply.
  std::vector<std::string> out;
  for (auto property = result.propertiesBegin(); property != result.propertiesEnd(); ++property) {
    out.push_back(property->first + "=" + property->second->outputText());
  }
  return out;
}

// The writers name files in the current folder: each test runs in a folder of its own.
class ReplyDataFiles : public testing::Test {
 protected:
  // The folder has to exist before the process can enter it.
  void SetUp() override {
    fs::create_directories(work());
    fs::current_path(work());
  }
  // The current folder belongs to the whole process, so it would carry over into later tests.
  // gtest calls this even after a fatal assertion in the test body.
  void TearDown() override { fs::current_path(previous); }

  std::string work() const { return folder.file("work"); }
  std::string inWork(const std::string& name) const { return folder.file("work/" + name); }
  std::string read(const std::string& name) const { return vesk::core::File::readText(inWork(name)); }
  // A fatal assertion needs a function returning void, and it leaves only this helper, not the
  // test that called it.
  void write(const std::string& name, const std::string& text) const {
    ASSERT_TRUE(vesk::core::File::writeText(inWork(name), text, false));
  }
  // Every entry of the test's folders, outside the work folder included.
  std::vector<std::string> entries() const {
    // Names are relative to the temporary folder, such as "work/given.bin", and include "work"
    // itself. They are sorted because a directory is listed in no fixed order.
    std::vector<std::string> names;
    for (fs::recursive_directory_iterator it(folder.path()), end; it != end; ++it) {
      names.push_back(fs::relative(it->path(), folder.path()).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Taken while the fixture is constructed, which is before SetUp changes the current folder.
  const fs::path previous = fs::current_path();
  quillon::test::TempDir folder;
};

// Digits of either case are accepted. An empty payload fails on its own: the other object's file
// is still written, but the result code becomes 5.
TEST_F(ReplyDataFiles, EachDataObjectGoesIntoItsOwnFileByteForByte) {
  std::string destination;
  const auto result = ReplyConverter::writePayloadData(
      {}, reply(dataObject("nlog", "SN1", "4E4C00FF7f") + dataObject("nlog", "SN2", "")), destination);
  EXPECT_EQ(lines(*result), (std::vector<std::string>{"nlog_SN1=Successfully written nlog data to nlog_SN1.bin",
                                                      "nlog_SN2=Error: Failed to write nlog data to nlog_SN2.bin: the "
                                                      "payload holds no bytes"}));
  // The explicit length of 5 is needed because the third byte is zero, where a plain C string
  // would end.
  EXPECT_EQ(read("nlog_SN1.bin"), std::string("\x4E\x4C\x00\xFF\x7F", 5));
  EXPECT_FALSE(fs::exists(inWork("nlog_SN2.bin")));  // no bytes are no data file
  EXPECT_EQ(result->getErrorCode(), 5);
  EXPECT_EQ(destination, "nlog_SN2.bin");  // the last default name
}

// Whatever the payload holds, either all of its bytes reach the file or the file stays as it was.
TEST_F(ReplyDataFiles, APayloadThatIsNotWholeBytesLeavesTheFileAsItWas) {
  // Each is refused for its form: "ABC" has an odd number of digits, "ZZ00" and "4G" hold letters
  // beyond F, "0x4142" has a prefix, "41 42" a space, and "" no bytes at all. "4G" and "41 42"
  // begin with valid digits, so a decoder that wrote as it went would already have damaged the
  // file.
  const char* refused[] = {"ABC", "ZZ00", "0x4142", "41 42", "4G", ""};
  for (const char* payload : refused) {
    // Written anew in each round, so that one payload's outcome cannot affect the next.
    write("nlog_SN1.bin", "kept");
    std::string destination;
    const auto result = ReplyConverter::writePayloadData({}, reply(dataObject("nlog", "SN1", payload)), destination);
    EXPECT_EQ(result->getErrorCode(), 5) << payload;
    EXPECT_EQ(read("nlog_SN1.bin"), "kept") << payload;
    // rfind with position 0 matches only at the start, which makes this a prefix check. The reason
    // that follows differs between an empty payload and a malformed one.
    EXPECT_EQ(lines(*result).front().rfind("nlog_SN1=Error: Failed to write nlog data to nlog_SN1.bin", 0), 0u)
        << payload;
  }
}

// Each failure has its own code: 3 for a failed status, 2 for a missing payload, 5 for a failed
// write. A good object before or after it is still written and does not set the code back to 0.
TEST_F(ReplyDataFiles, AFailedDataObjectIsReportedAndALaterSuccessDoesNotHideIt) {
  struct Case {
    const char* what;
    std::string objects;
    int code;
    std::vector<std::string> shown;
  };
  // In the first case the failed status outweighs a valid payload: "41" is not written. The last
  // two cases show that the payload is found by its category, in any case of letters, and not by
  // the property's name.
  const Case cases[] = {
      {"failed status, then a good object",
       dataObject("nlog", "SN1", "41", failedStatus("Failed to retrieve nlog data.")) + dataObject("nlog", "SN2", "42"),
       3,
       {"Error=Failed to retrieve nlog data.", "nlog_SN2=Successfully written nlog data to nlog_SN2.bin"}},
      {"missing payload, then a good object", dataObject("nlog", "SN1", nullptr) + dataObject("nlog", "SN2", "42"), 2,
       {"nlog_SN1=Out of Memory: No Payload data found", "nlog_SN2=Successfully written nlog data to nlog_SN2.bin"}},
      {"good, then an odd payload", dataObject("nlog", "SN2", "42") + dataObject("nlog", "SN1", "4"), 5,
       {"nlog_SN2=Successfully written nlog data to nlog_SN2.bin",
        "nlog_SN1=Error: Failed to write nlog data to nlog_SN1.bin: the payload is not whole bytes of hexadecimal "
        "digits"}},
      {"a payload property of another category",
       dataObject("nlog", "SN1", nullptr, R"(<Property name="payload" value="41"/>)"), 2,
       {"nlog_SN1=Out of Memory: No Payload data found"}},
      {"the category in capitals", dataObject("nlog", "SN2", nullptr, R"(<Property category="PAYLOAD" value="42"/>)"),
       0, {"nlog_SN2=Successfully written nlog data to nlog_SN2.bin"}},
  };
  for (const Case& c : cases) {
    // Removing a file that is not there is no error, so this also serves the first round.
    fs::remove(inWork("nlog_SN1.bin"));
    std::string destination;
    const auto result = ReplyConverter::writePayloadData({}, reply(c.objects), destination);
    EXPECT_EQ(result->getErrorCode(), c.code) << c.what;
    EXPECT_EQ(lines(*result), c.shown) << c.what;
    EXPECT_FALSE(fs::exists(inWork("nlog_SN1.bin"))) << c.what;
    // 0x42 is "B". The case with the payload of another category has no SN2 object and reads the
    // file an earlier case left, so the order of the cases matters.
    EXPECT_EQ(read("nlog_SN2.bin"), "B") << c.what;
  }
}

// The address space the process holds now, in bytes; 0 when it cannot be read.
std::uint64_t addressSpaceInUse() {
  // The first number in statm is the total program size in pages, hence the multiplication by the
  // page size. If the file cannot be opened the extraction fails too, and the result is 0.
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  return statm >> pages ? pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// A payload whose bytes find no memory is refused for that reason, and the file stays as it was.
TEST_F(ReplyDataFiles, APayloadWithoutMemoryForItsBytesSaysSo) {
  // The test depends on a failed allocation being reported back to the code that asked for it, so
  // that it can become an error line.
  if (quillon::test::kSanitizedBuild) GTEST_SKIP() << "sanitizers stop on failed allocations";
  write("nlog_SN1.bin", "kept");
  // 16 << 20 is 16777216 bytes. The payload has two digits for each byte, 33554432 characters in
  // all.
  constexpr std::uint32_t size = 16 << 20;
  std::string text = reply(dataObject("nlog", "SN1", std::string(2 * size, 'A').c_str()));
  const std::string shown = folder.file("shown.txt");
  // The reply is in memory before the limit; the limit then leaves less room than the bytes need.
  testing::internal::CaptureStderr();  // the kit's record of the failed allocation
  // The limit applies to a whole process, and an unprivileged one cannot raise its hard limit
  // again, so it is set in a child.
  const int exited = quillon::test::runInChild([&] {
    const std::uint64_t inUse = addressSpaceInUse();
    // Half of size is 8388608 bytes: room for small allocations such as the error text, but not
    // for the 16777216 decoded bytes.
    const rlimit limit{inUse + size / 2, inUse + size / 2};
    // The exit codes tell the failures apart: 10 means the limit could not be measured or set, 11
    // that the outcome could not be saved. Without the limit the payload would simply be written.
    if (inUse == 0 || setrlimit(RLIMIT_AS, &limit) != 0) return 10;
    std::string destination;
    // The reply is handed over, as the dump hands it: a copy would need more than the limit.
    const auto result = ReplyConverter::writePayloadData({}, std::move(text), destination);
    const auto found = lines(*result);
    // The result lives in the child's memory, so code and first line travel to the parent as one
    // string in a file. An empty result still gives a readable string instead of a call of front
    // on an empty vector.
    const std::string outcome = std::to_string(result->getErrorCode()) + " " + (found.empty() ? "" : found.front());
    return vesk::core::File::writeText(shown, outcome, false) ? 0 : 11;
  });
  // Ends the capture begun before the child started; the text itself is not checked.
  testing::internal::GetCapturedStderr();
  // Stops here if the child failed, since the file read next might then be missing or stale.
  ASSERT_EQ(exited, 0);
  EXPECT_EQ(vesk::core::File::readText(shown), "5 nlog_SN1=Error: Failed to write nlog data to nlog_SN1.bin: not enough "
                                               "memory for 16777216 bytes");
  EXPECT_EQ(read("nlog_SN1.bin"), "kept");
}

// Two drives may report one serial number, and "/" becomes "_": within one reply no data object's
// file replaces another's, and each line names the file its data went to.
TEST_F(ReplyDataFiles, DataObjectsOfOneDefaultNameGetFilesOfTheirOwn) {
  // The files are listed in the order they are written, because the last one is also compared with
  // destination.
  const struct {
    const char* what;
    std::string objects;
    std::vector<std::string> shown;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  } cases[] = {
      {"one name and key twice", dataObject("nlog", "SAME", "41") + dataObject("nlog", "SAME", "4243"),
       {"nlog_SAME=Successfully written nlog data to nlog_SAME.bin",
        "nlog_SAME-1=Successfully written nlog data to nlog_SAME-1.bin"},
       {{"nlog_SAME.bin", "A"}, {"nlog_SAME-1.bin", "BC"}}},
      {"keys that make one name", dataObject("nlog", "a/b", "41") + dataObject("nlog", "a_b", "42"),
       {"nlog_a/b=Successfully written nlog data to nlog_a_b.bin",
        "nlog_a_b-1=Successfully written nlog data to nlog_a_b-1.bin"},
       {{"nlog_a_b.bin", "A"}, {"nlog_a_b-1.bin", "B"}}},
      {"a key like a counted name, three times the same",
       dataObject("nlog", "S", "41") + dataObject("nlog", "S-1", "42") + dataObject("nlog", "S", "43") +
           dataObject("nlog", "S", "44"),
       {"nlog_S=Successfully written nlog data to nlog_S.bin", "nlog_S-1=Successfully written nlog data to nlog_S-1.bin",
        "nlog_S-2=Successfully written nlog data to nlog_S-2.bin",
        "nlog_S-3=Successfully written nlog data to nlog_S-3.bin"},
       {{"nlog_S.bin", "A"}, {"nlog_S-1.bin", "B"}, {"nlog_S-2.bin", "C"}, {"nlog_S-3.bin", "D"}}},
      {"a failed write keeps its name, a failed status takes none",
       dataObject("nlog", "F", "4") + dataObject("nlog", "F", nullptr, failedStatus("No log.")) +
           dataObject("nlog", "F", "46"),
       {"nlog_F=Error: Failed to write nlog data to nlog_F.bin: the payload is not whole bytes of hexadecimal digits",
        "Error=No log.", "nlog_F-1=Successfully written nlog data to nlog_F-1.bin"},
       {{"nlog_F-1.bin", "F"}}},
  };
  for (const auto& c : cases) {
    // The cases share one work folder, which has to be empty for the full listing below to hold.
    for (fs::directory_iterator it(work()), end; it != end; ++it) fs::remove(it->path());
    std::string destination;
    const auto result = ReplyConverter::writePayloadData({}, reply(c.objects), destination);
    EXPECT_EQ(lines(*result), c.shown) << c.what;
    // The listing includes the work folder itself. Comparing the whole of it also catches a file
    // that no case expects, such as a partly written one.
    std::vector<std::string> expected{"work"};
    for (const auto& [name, bytes] : c.files) {
      EXPECT_EQ(read(name), bytes) << c.what << ": " << name;
      expected.push_back("work/" + name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected) << c.what;
    EXPECT_EQ(destination, c.files.back().first) << c.what;
  }

  // Another run replaces the files of the run before.
  std::string destination;
  // Counting starts afresh with each call: S gets its plain name again, although a call in the
  // loop had counted up to S-3. The bytes 0x5A and 0x5B are "Z" and "[".
  const auto again =
      ReplyConverter::writePayloadData({}, reply(dataObject("nlog", "S", "5A") + dataObject("nlog", "S", "5B")), destination);
  EXPECT_EQ(again->getErrorCode(), 0);
  EXPECT_EQ(read("nlog_S.bin"), "Z");
  EXPECT_EQ(read("nlog_S-1.bin"), "[");
}

// With a destination given, the number of data objects is settled before any write: two give code
// 8 and leave the existing file untouched, rather than the second replacing the first.
TEST_F(ReplyDataFiles, ADestinationTakesOneDataObjectOnly) {
  write("given.bin", "kept");
  std::string destination = "given.bin";
  const auto two = ReplyConverter::writePayloadData(
      {}, reply(dataObject("nlog", "SN1", "41") + dataObject("nlog", "SN2", "42")), destination);
  EXPECT_EQ(two->getErrorCode(), 8);
  EXPECT_EQ(lines(*two), std::vector<std::string>{"Error=Error: The reply holds 2 data objects; -destination names "
                                                  "one file, so nothing was written."});
  EXPECT_EQ(entries(), (std::vector<std::string>{"work", "work/given.bin"}));
  EXPECT_EQ(read("given.bin"), "kept");

  // A given path may lie outside the current folder, unlike a default name. It is used as it
  // stands, and the variable still holds it afterwards.
  destination = folder.file("elsewhere.bin");
  const auto one = ReplyConverter::writePayloadData({}, reply(dataObject("nlog", "SN1", "4142")), destination);
  EXPECT_EQ(one->getErrorCode(), 0);
  EXPECT_EQ(lines(*one), std::vector<std::string>{"nlog_SN1=Successfully written nlog data to " + destination});
  EXPECT_EQ(vesk::core::File::readText(destination), "AB");
  EXPECT_EQ(destination, folder.file("elsewhere.bin"));
}

// A default name is the object's name, "_", its key and the extension. Slash, backslash, newline
// and tab each become "_", while dots stay: "../x" with key "k" gives ".._x_k.bin". The joining
// "_" is there even for an empty key.
TEST_F(ReplyDataFiles, DefaultNamesStayOneFileInTheCurrentFolder) {
  const struct {
    const char* name;
    const char* key;
    const char* file;
  } cases[] = {{"../x", "k", ".._x_k.bin"},
               {"nlog", "../../escape", "nlog_.._.._escape.bin"},
               {"/etc/cron.d/job", "", "_etc_cron.d_job_.bin"},
               {"a\\b", "c&#10;d&#9;e", "a_b_c_d_e.bin"},
               {"..", "", ".._.bin"}};
  for (const auto& c : cases) {
    std::string destination;
    const auto result = ReplyConverter::writePayloadData({}, reply(dataObject(c.name, c.key, "41")), destination);
    EXPECT_EQ(result->getErrorCode(), 0) << c.name;
    EXPECT_EQ(destination, c.file);
    EXPECT_EQ(read(c.file), "A") << c.name;
    // The listing covers the folder above work as well, so a name that climbed out with ".." would
    // show up here.
    EXPECT_EQ(entries(), (std::vector<std::string>{"work", std::string("work/") + c.file})) << c.name;
    // Leaves the folder empty for the next case, whose listing expects a single file.
    fs::remove(inWork(c.file));
  }
}

TEST_F(ReplyDataFiles, ALinkOrAnotherKindOfFileAtThePathIsLeftAlone) {
  // Lies outside the work folder and has content of its own, so a write that followed the link
  // would be noticed.
  const std::string target = folder.file("target");
  ASSERT_TRUE(vesk::core::File::writeText(target, "target", false));
  fs::create_symlink(target, inWork("nlog_SN1.bin"));
  fs::create_directory(inWork("nlog_SN2.bin"));
  ASSERT_EQ(::mkfifo(inWork("nlog_SN3.bin").c_str(), 0600), 0);  // a write there would wait for a reader
  std::string destination;
  const auto result = ReplyConverter::writePayloadData(
      {}, reply(dataObject("nlog", "SN1", "41") + dataObject("nlog", "SN2", "41") + dataObject("nlog", "SN3", "41")),
      destination);
  // All three objects are refused and each gets a line with its own reason; the first refusal does
  // not end the run.
  EXPECT_EQ(result->getErrorCode(), 5);
  EXPECT_EQ(lines(*result),
            (std::vector<std::string>{
                "nlog_SN1=Error: Failed to write nlog data to nlog_SN1.bin: the path is a symbolic link",
                "nlog_SN2=Error: Failed to write nlog data to nlog_SN2.bin: the path is a folder",
                "nlog_SN3=Error: Failed to write nlog data to nlog_SN3.bin: the path is not a regular file"}));
  // The entries must still be of their kind: replacing the link or the FIFO with a regular file
  // would also count as damage.
  EXPECT_TRUE(fs::is_symlink(inWork("nlog_SN1.bin")));
  EXPECT_EQ(vesk::core::File::readText(target), "target");
  EXPECT_TRUE(fs::is_directory(inWork("nlog_SN2.bin")));
  EXPECT_EQ(fs::status(inWork("nlog_SN3.bin")).type(), fs::fifo_file);
}

// Raw bytes are a saved log: without data objects nothing is saved, and the code says so.
TEST_F(ReplyDataFiles, RepliesWithoutDataObjects) {
  const std::string nothingWritten = "Error=Error: The reply holds no data object, so nothing was written.";
  const std::string unreadable = std::string("Error=Error: ") + unreadableReplyMessage;
  // The two writers differ when a readable reply has no data object: the payload writer reports
  // code 5, while the text writer succeeds with no lines. Both report code 3 for text that is no
  // document.
  const struct {
    const char* what;
    std::string text;
    int payloadCode;
    std::vector<std::string> payloadShown;
    int textCode;
    std::vector<std::string> textShown;
  } cases[] = {
      {"no output object", declaration + std::string(R"(<Object name="Nlog"/>)"), 5, {nothingWritten}, 0, {}},
      {"an empty output object", reply(""), 5, {nothingWritten}, 0, {}},
      {"no document", "<Object", 3, {unreadable}, 3, {unreadable}},
  };
  for (const auto& c : cases) {
    // Each writer gets a variable of its own, because a name left by the first would count as a
    // given destination for the second.
    std::string payloadDestination;
    std::string textDestination;
    const auto payload = ReplyConverter::writePayloadData({}, c.text, payloadDestination);
    EXPECT_EQ(payload->getErrorCode(), c.payloadCode) << c.what;
    EXPECT_EQ(lines(*payload), c.payloadShown) << c.what;
    const auto text = ReplyConverter::writeTextData({}, c.text, textDestination);
    EXPECT_EQ(text->getErrorCode(), c.textCode) << c.what;
    EXPECT_EQ(lines(*text), c.textShown) << c.what;
    // Not even an empty file may be left behind.
    EXPECT_EQ(entries(), std::vector<std::string>{"work"}) << c.what;
  }
}

TEST_F(ReplyDataFiles, TheTextFileHoldsTheWholeConvertedReplyWithoutHiddenProperties) {
  const std::string parsed =
      dataObject("persistenteventlog", "SN1", nullptr,
                 R"(<Property name="Total Number of Events" value="1"/><Property name="Secret" value="x"/>)"
                 R"(<Object name="Event" key="0"><Property name="Event Type" value="0x02"/></Object>)");
  const std::string text = reply(parsed);
  std::string destination;
  const auto result = ReplyConverter::writeTextData({"Secret"}, text, destination);
  EXPECT_EQ(result->getErrorCode(), 0);
  EXPECT_EQ(lines(*result), std::vector<std::string>{"persistenteventlog_SN1=Successfully written persistenteventlog "
                                                     "data to persistenteventlog_SN1.txt"});
  // A child object is indented by two spaces, heading and properties alike. Secret is missing
  // because its name was passed as hidden.
  const std::string expected =
      "\n- persistenteventlog SN1 -\n\nTotal Number of Events : 1\n\n  - Event 0 -\n\n  Event Type : 0x02\n";
  EXPECT_EQ(read("persistenteventlog_SN1.txt"), expected);
  EXPECT_EQ(ReplyConverter::toResult({"Secret"}, text)->outputText(), expected);  // the tab flag stays on

  fs::remove(inWork("persistenteventlog_SN1.txt"));
  // The link points to a file that does not exist. Opening it for writing in the usual way would
  // create that file, which the exists check below would see.
  fs::create_symlink(folder.file("target"), inWork("persistenteventlog_SN1.txt"));
  // The variable still holds the default name from the first call.
  destination.clear();
  const auto linked = ReplyConverter::writeTextData({}, text, destination);
  EXPECT_EQ(linked->getErrorCode(), 5);
  EXPECT_FALSE(fs::exists(folder.file("target")));

  EXPECT_EQ(lines(*linked), std::vector<std::string>{"persistenteventlog_SN1=Error: Failed to write persistenteventlog "
                                                     "data to persistenteventlog_SN1.txt: the path is a symbolic link"});

  destination.clear();
  // A failed status gives only its message under Error: no file is made, even though the object
  // has a name and key.
  const auto failed = ReplyConverter::writeTextData(
      {}, reply(dataObject("persistenteventlog", "SN2", nullptr, failedStatus("Could not parse."))), destination);
  EXPECT_EQ(failed->getErrorCode(), 3);
  EXPECT_EQ(lines(*failed), std::vector<std::string>{"Error=Could not parse."});
  EXPECT_FALSE(fs::exists(inWork("persistenteventlog_SN2.txt")));
}

// The text is the whole reply's for every data object: a destination takes it once for all.
TEST_F(ReplyDataFiles, TheTextOfSeveralDataObjectsGoesOnceIntoTheDestination) {
  const std::string text = reply(dataObject("persistenteventlog", "SN1", nullptr, R"(<Property name="A" value="1"/>)") +
                                 dataObject("persistenteventlog", "SN1", nullptr, R"(<Property name="B" value="2"/>)"));
  // Both objects appear in one rendering, each under its own heading, although name and key are
  // the same.
  const std::string rendering = "\n- persistenteventlog SN1 -\n\nA : 1\n\n- persistenteventlog SN1 -\n\nB : 2\n";
  std::string destination = "out.txt";
  const auto given = ReplyConverter::writeTextData({}, text, destination);
  EXPECT_EQ(given->getErrorCode(), 0);
  // There is a line for each data object, both naming the given file and without a count, since no
  // default names are made.
  EXPECT_EQ(lines(*given), (std::vector<std::string>{
                               "persistenteventlog_SN1=Successfully written persistenteventlog data to out.txt",
                               "persistenteventlog_SN1=Successfully written persistenteventlog data to out.txt"}));
  // Equality with a single rendering shows that the text was neither appended twice nor cut to one
  // object.
  EXPECT_EQ(read("out.txt"), rendering);

  // Without a destination each object gets its own file, counted as for payloads, and each file
  // holds the text of the whole reply.
  destination.clear();
  const auto named = ReplyConverter::writeTextData({}, text, destination);
  EXPECT_EQ(named->getErrorCode(), 0);
  EXPECT_EQ(read("persistenteventlog_SN1.txt"), rendering);
  EXPECT_EQ(read("persistenteventlog_SN1-1.txt"), rendering);

  // A folder takes the place of the file, so that the single write fails.
  fs::remove(inWork("out.txt"));
  fs::create_directory(inWork("out.txt"));
  destination = "out.txt";
  const auto refused = ReplyConverter::writeTextData({}, text, destination);
  EXPECT_EQ(refused->getErrorCode(), 5);
  const std::string failure =
      "persistenteventlog_SN1=Error: Failed to write persistenteventlog data to out.txt: the path is a folder";
  // The one failed write is reported for both data objects, since the text of both was meant for
  // that file.
  EXPECT_EQ(lines(*refused), (std::vector<std::string>{failure, failure}));
}

}  // namespace
}  // namespace cli
