// The stand-in as the tool sees it: loaded from its shared library file and driven through the
// C entry points only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "CLI/FeaturesLibraryApi.h"
#include "simulator/DriveModel.h"
#include "simulator/SimulatorTestSupport.h"
#include "support/SharedLibrary.h"
#include "support/TempDir.h"

namespace quillon::test {
namespace {

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, which then fails the caller's comparison.
std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The library with the calls the tool makes.
class FeaturesLibrary {
 public:
  explicit FeaturesLibrary(const std::string& path = QUILLON_FEATURES_LIBRARY) : library(path) {}

  // ASSERT_EQ needs a function that returns void and leaves only that function: on a wrong version
  // Load is not called, but the test itself goes on. The status of Load is not checked here.
  void load() {
    ASSERT_EQ(library.get<GetVerFunction>("GetVer")(), QUILLON_FEATURES_INTERFACE_VERSION);
    library.get<RegisterDeviceManagerFunction>("RegisterDeviceManager")(nullptr);
    library.get<LoadFunction>("Load")(1);
  }

  // Sends a request and fetches its reply in the two-call protocol.
  std::string exchange(const std::string& request) {
    // Writes the job number straight into the member, so that a test can look for it in the call
    // log afterwards.
    std::uint64_t& job = lastJob;
    library.get<SendXMLMessageFunction>("SendXMLMessage")(request.data(), request.size(), &job);
    const auto receive = library.get<ReceiveXMLMessageFunction>("ReceiveXMLMessage");
    std::uint64_t size = 0;
    // A null buffer asks for the size: the answer is 8, and size is set to the bytes needed. The
    // second call passes a buffer of exactly that size and gets 0. A received job is gone, so a
    // reply can be fetched just once.
    EXPECT_EQ(receive(job, nullptr, &size), 8);
    std::vector<std::uint8_t> buffer(size);
    EXPECT_EQ(receive(job, buffer.data(), &size), 0);
    EXPECT_EQ(size, buffer.size());
    return std::string(buffer.begin(), buffer.end());
  }

  // Leaves the reply unfetched, for tests that need a job still waiting.
  std::uint64_t send(const std::string& request) {
    std::uint64_t job = 0;
    library.get<SendXMLMessageFunction>("SendXMLMessage")(request.data(), request.size(), &job);
    return job;
  }

  // The status of a sizing call for the job.
  std::int32_t sizeOf(std::uint64_t job) {
    std::uint64_t size = 0;
    return library.get<ReceiveXMLMessageFunction>("ReceiveXMLMessage")(job, nullptr, &size);
  }

  // The path goes out as pointer and length, so the length, not a terminating zero, marks its end.
  std::int32_t enableLogger(const std::string& path, std::int32_t suppress) {
    return library.get<EnableLoggerFunction>("EnableLogger")(path.data(), path.size(), 0, suppress);
  }

  void unload() { library.get<UnloadFunction>("Unload")(); }

  std::uint64_t lastJob = 0;

 private:
  SharedLibrary library;
};

class Library : public testing::Test {
 protected:
  // Declared before the environment settings, so the folder is removed after they are restored.
  TempDir folder;
  // Keeps the other tests' settings out.
  ScopedEnvironment state{"QUILLON_SIM_STATE", ""};
  // A test that needs a scenario or state file sets the variable again in its own scope, and
  // leaving that scope brings this setting back.
  ScopedEnvironment scenario{"QUILLON_SIM_SCENARIO", ""};
};

TEST_F(Library, ExchangesAPropertyRequestForOneDrive) {
  FeaturesLibrary library;
  library.load();
  const auto reply = parseReply(library.exchange(requestText("KorvoSSD", "GetProperties", {{"Index", "0"}})));
  ASSERT_TRUE(reply.root);
  // Counts the status objects rather than stopping at the first, because a reply must carry
  // exactly one.
  std::size_t statusObjects = 0;
  for (const auto& object : reply.root->objects) statusObjects += object->getAttribute("category") == "status";
  EXPECT_EQ(statusObjects, 1u);
  EXPECT_EQ(reply.code, "0");
  EXPECT_EQ(reply.message, "Completed successfully.");
  ASSERT_NE(reply.output, nullptr);
  EXPECT_EQ(reply.output->getAttribute("name"), "Output");
  const auto lists = reply.attributeLists();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists.at("Korvo SSD 0").at("SerialNumber"), "SIMNV0000000001");
  library.unload();
}

TEST_F(Library, LogsEveryRequestTextAndEveryCall) {
  // Both log variables are set before the library is loaded, so that the calls made by load() are
  // logged too.
  const ScopedEnvironment requests("QUILLON_SIM_REQUEST_LOG", folder.file("requests.log"));
  const ScopedEnvironment calls("QUILLON_SIM_CALL_LOG", folder.file("calls.log"));
  FeaturesLibrary library;
  library.load();
  const std::string first = requestText("KorvoSSD", "GetProperties", {{"Index", "1"}});
  // The text has characters that XML escapes, to show that the request log keeps the bytes as
  // sent, without decoding or escaping them again.
  const std::string second = requestText("SMART", "GetProperties", {}, {{"Note", "a & <b>"}});
  std::string expectedCalls = "GetVer\nRegisterDeviceManager null\nLoad 1\n";
  for (const std::string& request : {first, second}) {
    const std::string reply = library.exchange(request);
    const std::string job = std::to_string(library.lastJob);
    // One exchange leaves three lines: the send with the request's length, the sizing call with a
    // null buffer and size 0, and the fetch with the buffer's size. The job number is known only
    // after the exchange, so the expected text is put together as the loop runs.
    expectedCalls += "SendXMLMessage " + std::to_string(request.size()) + "\nReceiveXMLMessage " + job +
                     " null 0\nReceiveXMLMessage " + job + " buffer " + std::to_string(reply.size()) + "\n";
  }
  EXPECT_EQ(library.enableLogger("", 1), 0);
  library.unload();
  expectedCalls += "EnableLogger \"\" 0 0 1\nUnload\n";

  EXPECT_EQ(readFile(folder.file("requests.log")), first + "\n" + second + "\n");
  EXPECT_EQ(readFile(folder.file("calls.log")), expectedCalls);
}

// Runs `work` in a child process and waits for it; true when it exited with 0.
template <class Work>
bool inChildProcess(Work&& work) {
  // The child ends with _exit, which skips exit handlers and static destructors, so it does not
  // run the clean-up of the test program it was forked from. Only its exit status gets back: an
  // assertion that fails in the child does not fail the test, so `work` has to return its verdict.
  const pid_t child = fork();
  if (child == 0) _exit(work() ? 0 : 1);
  int status = 0;
  // Checking child > 0 first matters when fork fails: waitpid with -1 would wait for some other
  // child.
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(Library, KeepsASetValueForALaterProcess) {
  const std::string statePath = folder.file("state.json");
  const ScopedEnvironment stateFile("QUILLON_SIM_STATE", statePath);
  // The set runs in a process of its own, so its memory is gone before the read below and the
  // state file is the only way the value can get across.
  ASSERT_TRUE(inChildProcess([] {
    FeaturesLibrary library;
    library.load();
    const auto reply = parseReply(library.exchange(
        requestText("NVMeFeatures", "SetProperty", {{"Index", "0"}}, {}, {{"TempThreshold", "60"}})));
    return reply.code == "0";
  }));

  FeaturesLibrary library;
  library.load();
  const auto reply = parseReply(library.exchange(requestText("NVMeFeatures", "GetProperties", {{"Index", "0"}})));
  EXPECT_EQ(reply.attributeLists().at("Korvo SSD 0").at("TempThreshold"), "60");
  // Drive 1 still has its default of 70, so the file did not spread the change to the other drive.
  EXPECT_EQ(parseReply(library.exchange(requestText("NVMeFeatures", "GetProperties", {{"Index", "1"}})))
                .attributeLists()
                .at("Korvo SSD 1")
                .at("TempThreshold"),
            "70");
  std::size_t files = 0;
  // Every entry has a path and so adds one; just the state file itself may be there.
  for (const auto& entry : boost::filesystem::directory_iterator(folder.path())) files += !entry.path().empty();
  EXPECT_EQ(files, 1u) << "no temporary file is left beside the state file";
}

TEST_F(Library, AnswersEveryRequestWithTheReasonWhenItsFilesAreUnusable) {
  const std::string broken = folder.file("broken.json");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // library looks for it.
  std::ofstream(broken) << "{ not json";
  for (const char* variable : {"QUILLON_SIM_SCENARIO", "QUILLON_SIM_STATE"}) {
    const ScopedEnvironment file(variable, broken);
    FeaturesLibrary library;
    library.load();
    // Loading does not report the bad file; the reply to the request does, with category 11, code
    // 7 and the file's path in the message.
    const auto reply = parseReply(library.exchange(requestText("KorvoSSD", "GetProperties")));
    EXPECT_EQ(reply.category, "11") << variable;
    EXPECT_EQ(reply.code, "7") << variable;
    EXPECT_NE(reply.message.find(broken), std::string::npos) << reply.message;
  }
}

TEST_F(Library, OpensOrRefusesTheLogFile) {
  FeaturesLibrary library;
  library.load();
  const std::string logPath = folder.file("library.log");
  EXPECT_EQ(library.enableLogger(logPath, 0), 0);
  library.exchange(requestText("KorvoSSD", "GetProperties"));
  EXPECT_NE(readFile(logPath).find("answered"), std::string::npos);
  // An empty path is an error only when logging is wanted; with the suppress argument at 1, as
  // below, the same path is accepted.
  EXPECT_EQ(library.enableLogger("", 0), 6);
  // The folder does not exist, and the library is expected to refuse the path, not to create it.
  EXPECT_EQ(library.enableLogger(folder.file("missing/library.log"), 0), 6);
  EXPECT_EQ(library.enableLogger("", 1), 0);

  const std::string scenarioPath = folder.file("scenario.json");
  std::ofstream(scenarioPath) << R"({"enableLogger": 6})";
  const ScopedEnvironment refusing("QUILLON_SIM_SCENARIO", scenarioPath);
  // Loads again once the variable is set. The same path was accepted at the start of the test, so
  // the 6 that follows comes from the scenario.
  library.load();
  EXPECT_EQ(library.enableLogger(logPath, 0), 6);
}

// Opening a FIFO for writing normally blocks until someone opens it for reading. The call must
// come back without a reader and answer 6, as for any other path it cannot log to.
TEST_F(Library, RefusesAFifoAsLogFileAtOnce) {
  FeaturesLibrary library;
  library.load();
  const std::string fifo = folder.file("library.log");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::int32_t status = 0;
  EXPECT_TRUE(returnsAtOnce(fifo, O_RDONLY, [&] { status = library.enableLogger(fifo, 0); }));
  EXPECT_EQ(status, 6);
}

TEST_F(Library, DoesNotWaitOnALogFifoNobodyReads) {
  for (const char* variable : {"QUILLON_SIM_CALL_LOG", "QUILLON_SIM_REQUEST_LOG"}) {
    const std::string fifo = folder.file(std::string(variable) + ".fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const ScopedEnvironment log(variable, fifo);
    std::string code;
    // The library's whole life is inside the timed call, since GetVer, the first call, already
    // writes to the call log. A log that cannot be written must not spoil the answer, so the code
    // is still "0".
    EXPECT_TRUE(returnsAtOnce(fifo, O_RDONLY, [&] {
      FeaturesLibrary library;
      library.load();
      code = parseReply(library.exchange(requestText("KorvoSSD", "GetProperties"))).code;
    })) << variable;
    EXPECT_EQ(code, "0") << variable;
  }
}

// An entry point called with arguments no caller should pass, and the status it must answer.
struct BadCall {
  const char* name;
  std::int32_t status;
  std::function<std::int32_t()> call;
};

TEST_F(Library, RefusesBadArgumentsWithoutHarm) {
  // The call log quotes the arguments too, so it must not read past them either.
  const ScopedEnvironment calls("QUILLON_SIM_CALL_LOG", folder.file("calls.log"));
  // Uses the bare entry points, because FeaturesLibrary expects good statuses and would not pass
  // on bad pointers.
  const SharedLibrary library(QUILLON_FEATURES_LIBRARY);
  library.get<LoadFunction>("Load")(1);
  const auto send = library.get<SendXMLMessageFunction>("SendXMLMessage");
  const auto receive = library.get<ReceiveXMLMessageFunction>("ReceiveXMLMessage");
  const auto enableLogger = library.get<EnableLoggerFunction>("EnableLogger");
  const auto setLsiPath = library.get<SetLSIPathFunction>("SetLSIPath");
  const std::string request = requestText("KorvoSSD", "GetProperties", {{"Index", "0"}});
  const char path[] = "/tmp";
  std::uint64_t received = 0;
  std::uint64_t pending = 0;
  // Sets up two jobs from the same request: one is fetched to the end and so used up, the other is
  // left waiting. The cases below need both kinds.
  ASSERT_EQ(send(request.data(), request.size(), &received), 0);
  std::uint64_t size = 0;
  ASSERT_EQ(receive(received, nullptr, &size), 8);
  std::vector<std::uint8_t> reply(size);
  ASSERT_EQ(receive(received, reply.data(), &size), 0);
  ASSERT_EQ(send(request.data(), request.size(), &pending), 0);

  // The job and the small buffer start with recognisable contents, so that any write by a refused
  // call shows.
  std::uint64_t job = 99;
  std::vector<std::uint8_t> small(16, 0xEE);
  // The expected statuses fall into three groups: 6 for an argument that cannot be used, 4 for a
  // job that is not waiting, 8 for a buffer too small. The huge lengths must be refused before the
  // text is read, as the real text is far shorter. In "/tmp\0x" the length 6 takes in the zero
  // byte and the x after it.
  const std::vector<BadCall> cases = {
      {"send without text", 6, [&] { return send(nullptr, 5, &job); }},
      {"send without job", 6, [&] { return send(request.data(), request.size(), nullptr); }},
      {"send of a terabyte", 6, [&] { return send(request.data(), std::uint64_t(1) << 40, &job); }},
      {"send of the largest length", 6, [&] { return send(request.data(), UINT64_MAX, &job); }},
      {"receive of an unknown job", 4, [&] { return receive(pending + 1000, nullptr, &size); }},
      {"receive of a received job", 4, [&] { return receive(received, reply.data(), &size); }},
      {"receive without size", 6, [&] { return receive(pending, nullptr, nullptr); }},
      {"receive into a small buffer", 8, [&] {
         // Offers 16 bytes and gets the needed size back in the same variable. No later case
         // touches size, so the check after the loop sees this result.
         size = small.size();
         return receive(pending, small.data(), &size);
       }},
      {"logger without path", 6, [&] { return enableLogger(nullptr, 5, 0, 0); }},
      {"logger path of a terabyte", 6, [&] { return enableLogger(path, std::uint64_t(1) << 40, 0, 0); }},
      {"logger path with a zero byte", 6, [&] { return enableLogger("/tmp\0x", 6, 0, 0); }},
      {"SetLSIPath without path", 6, [&] { return setLsiPath(nullptr, 5); }},
  };
  for (const BadCall& sample : cases) EXPECT_EQ(sample.call(), sample.status) << sample.name;
  EXPECT_EQ(job, 99u) << "a refused send hands out no job";
  EXPECT_EQ(size, reply.size()) << "the small buffer is told the size the reply needs";
  EXPECT_EQ(small, std::vector<std::uint8_t>(16, 0xEE)) << "nothing is written into a buffer too small";

  // The size is now the one the refused call reported, so the retry fits. The bytes equal the
  // first reply, as both jobs came from the same request.
  std::vector<std::uint8_t> again(size);
  EXPECT_EQ(receive(pending, again.data(), &size), 0) << "the waiting job survived";
  EXPECT_EQ(again, reply);
}

TEST_F(Library, KeepsWorkingThroughRepeatedLoadAndUnload) {
  const SharedLibrary library(QUILLON_FEATURES_LIBRARY);
  const auto load = library.get<LoadFunction>("Load");
  const auto unload = library.get<UnloadFunction>("Unload");
  // Opens the same library file as `library`, and the loader keeps one copy per process, so Load
  // and Unload through one reach the state the other uses.
  FeaturesLibrary tool;
  const auto answered = [&] { return parseReply(tool.exchange(requestText("KorvoSSD", "GetProperties"))).code; };
  // Unload before any Load, and twice in a row, must also answer 0.
  EXPECT_EQ(unload(), 0);
  EXPECT_EQ(unload(), 0);
  EXPECT_EQ(load(1), 0);
  EXPECT_EQ(load(-1), 0);
  EXPECT_EQ(answered(), "0") << "after Load twice";
  EXPECT_EQ(unload(), 0);
  EXPECT_EQ(unload(), 0);
  EXPECT_EQ(answered(), "0") << "after Unload twice, without a new Load";
  EXPECT_EQ(load(1), 0);
  EXPECT_EQ(answered(), "0");
}

TEST_F(Library, StartsAfreshAfterUnload) {
  FeaturesLibrary library;
  library.load();
  library.exchange(requestText("NVMeFeatures", "SetProperty", {{"Index", "0"}}, {}, {{"TempThreshold", "60"}}));
  // Is never fetched, so that there is a waiting job for Unload to drop.
  const std::uint64_t pending = library.send(requestText("KorvoSSD", "GetProperties"));
  library.unload();
  EXPECT_EQ(library.sizeOf(pending), 4) << "Unload drops the jobs";
  // No Load comes before this request: the library sets itself up again on demand and the drive is
  // back at its default of 70.
  const auto reply = parseReply(library.exchange(requestText("NVMeFeatures", "GetProperties", {{"Index", "0"}})));
  EXPECT_EQ(reply.attributeLists().at("Korvo SSD 0").at("TempThreshold"), "70") << "the next call sets the model up anew";
}

TEST_F(Library, MisbehavesInReceiveAsTheScenarioSays) {
  const std::string scenarioPath = folder.file("scenario.json");
  // Each feature gets a different fault in ReceiveXMLMessage; the sending of the request is left
  // alone.
  std::ofstream(scenarioPath) << R"({"features": {"SMART": {"receive": "zeroWithoutBuffer"},
                                                 "Nlog": {"receive": "tooSmallTwice"},
                                                 "NVMeLog": {"receive": "status", "receiveStatus": -1}}})";
  const ScopedEnvironment faults("QUILLON_SIM_SCENARIO", scenarioPath);
  const SharedLibrary library(QUILLON_FEATURES_LIBRARY);
  library.get<LoadFunction>("Load")(1);
  const auto send = library.get<SendXMLMessageFunction>("SendXMLMessage");
  const auto receive = library.get<ReceiveXMLMessageFunction>("ReceiveXMLMessage");
  // The answers to the sizing call and to a call with a buffer of the size asked for.
  const auto answers = [&](const std::string& feature) {
    const std::string request = requestText(feature, "GetProperties");
    std::uint64_t job = 0;
    send(request.data(), request.size(), &job);
    std::uint64_t size = 0;
    const std::int32_t first = receive(job, nullptr, &size);
    std::vector<std::uint8_t> buffer(size);
    const std::int32_t second = receive(job, buffer.data(), &size);
    return std::make_pair(first, second);
  };
  EXPECT_EQ(answers("SMART"), std::make_pair(0, 4)) << "0 without a buffer, then the job is gone";
  // The second buffer has exactly the size asked for, yet the answer is 8 again.
  EXPECT_EQ(answers("Nlog"), std::make_pair(8, 8));
  // The status given in the scenario comes back as it stands, and the job is gone afterwards,
  // hence the 4.
  EXPECT_EQ(answers("NVMeLog"), std::make_pair(-1, 4));
  // A feature the scenario does not name behaves normally: 8 for the size, then 0.
  EXPECT_EQ(answers("KorvoSSD"), std::make_pair(8, 0));
}

TEST_F(Library, ServesTheDrivesOfAScaleScenario) {
  const std::string scenarioPath = folder.file("scenario.json");
  std::ofstream(scenarioPath) << R"({"drives": {"count": 5, "properties": 80}})";
  const ScopedEnvironment scale("QUILLON_SIM_SCENARIO", scenarioPath);
  FeaturesLibrary library;
  library.load();
  const auto lists =
      parseReply(library.exchange(requestText("KorvoSSD", "GetProperties", {}, {{"ShowAll", "true"}}))).attributeLists();
  // Five drives are numbered from 0, so the last is 4. The count of 80 is the total for a drive,
  // with made-up properties such as number 51 making up the rest.
  ASSERT_EQ(lists.size(), 5u);
  EXPECT_EQ(lists.at("Korvo SSD 4").at("Index"), "4");
  EXPECT_EQ(lists.at("Korvo SSD 4").size(), 80u);
  EXPECT_EQ(lists.at("Korvo SSD 4").at("SimulatedProperty51"), "Value 51");
}

// What one build of the library must export. The three optional entry points share a flag, since a
// build has either all of them or none.
struct Variant {
  const char* name;
  const char* path;
  std::int64_t version;
  bool hasLoad;
  bool hasOptional;
};

// Names the case in test listings.
void PrintTo(const Variant& sample, std::ostream* out) { *out << sample.name; }

class LibraryVariant : public testing::TestWithParam<Variant> {};

TEST_P(LibraryVariant, ExportsItsEntryPoints) {
  const Variant& variant = GetParam();
  const SharedLibrary library(variant.path);
  EXPECT_EQ(library.get<GetVerFunction>("GetVer")(), variant.version);
  // These entry points must be in every variant, even those that leave others out.
  for (const char* name : {"RegisterDeviceManager", "SendXMLMessage", "ReceiveXMLMessage"}) {
    EXPECT_TRUE(library.has(name)) << name;
  }
  EXPECT_EQ(library.has("Load"), variant.hasLoad);
  for (const char* name : {"EnableLogger", "SetLSIPath", "Unload"}) EXPECT_EQ(library.has(name), variant.hasOptional) << name;
  // The mangled C++ name of quillon::simulator::Simulator::instance(). If it could be looked up,
  // internal symbols would be visible outside the library.
  EXPECT_FALSE(library.has("_ZN5quillon9simulator9Simulator8instanceEv")) << "only the entry points are exported";
}

// The versions are written out as numbers, so a change to the interface constant alone does not
// change what is expected. Each of the last three variants differs from the complete one in a
// single column.
INSTANTIATE_TEST_SUITE_P(
    Builds, LibraryVariant,
    testing::Values(Variant{"Complete", QUILLON_FEATURES_LIBRARY, 30000400, true, true},
                    Variant{"WrongVersion", QUILLON_FEATURES_WRONG_VERSION, 30000300, true, true},
                    Variant{"WithoutLoad", QUILLON_FEATURES_WITHOUT_LOAD, 30000400, false, true},
                    Variant{"WithoutOptional", QUILLON_FEATURES_WITHOUT_OPTIONAL, 30000400, true, false}),
    [](const testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

// Only the file name is compared, with its version suffix; the folder depends on the build.
TEST(LibraryFile, HasTheNameTheToolLooksFor) {
  EXPECT_EQ(boost::filesystem::path(QUILLON_FEATURES_LIBRARY).filename().string(), "Korvo.SSDFeatures.so.3.0.0");
}

}  // namespace
}  // namespace quillon::test
