#include "CLI/FeaturesInterface.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CLI/cli_system/ConfigurationFiles.h"
#include "CLI/reply_converter/ReplyConverter.h"
#include "support/Fifo.h"
#include "support/ScopedEnvironment.h"
#include "vesk/core/File.h"
#include "vesk/core/Strings.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/interfaces/veski/interface/Job.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"

namespace cli {
namespace {

using quillon::test::Entries;
using quillon::test::ScopedEnvironment;
using quillon::test::withValue;
using vesk::core::Status;

constexpr char library[] = QUILLON_FEATURES_LIBRARY;
// A call log line as the entry library writes it: the quoted path, then the length it was given.
// 28 is the number of characters in the path, so a changed path needs a changed number.
constexpr char storelibCall[] = "SetLSIPath \"/usr/lib/quillon/storelib.so\" 28";

// The scoped variables are members, so they last for one test and are destroyed before the
// inherited folder that their paths point into.
class FeaturesInterfaceTest : public quillon::test::ConfigurationFolder {
 protected:
  void configure(const Entries& entries) { writeFile(quillon::test::configurationFile(entries)); }
  // EnableLog is passed as text rather than as a boolean so that tests can also try a value such
  // as "yes", which is neither true nor false.
  Entries logging(const std::string& enableLog, const std::string& logFile) const {
    return withValue(withValue(quillon::test::defaultEntries(), "EnableLog", enableLog), "LogFile", logFile);
  }
  void useScenario(const std::string& json) {
    ASSERT_TRUE(vesk::core::File::writeText(folder.file("scenario.json"), json, false));
    scenario.reset();  // restores the old value, so it goes before the new one is set
    scenario = std::make_unique<ScopedEnvironment>("QUILLON_SIM_SCENARIO", folder.file("scenario.json"));
  }
  std::vector<std::string> calls() const {
    auto lines = vesk::core::splitString(vesk::core::File::readText(folder.file("calls.log")), "\n");
    lines.pop_back();  // after the last line feed
    return lines;
  }
  std::string logFile() const { return folder.file("debug.log"); }

  ScopedEnvironment callLog{"QUILLON_SIM_CALL_LOG", folder.file("calls.log")};
  // Overrides a state file named in the surrounding environment, so that drives saved by another
  // run do not reach these tests.
  ScopedEnvironment state{"QUILLON_SIM_STATE", ""};
  std::unique_ptr<ScopedEnvironment> scenario = std::make_unique<ScopedEnvironment>("QUILLON_SIM_SCENARIO", "");
};

// Folds text and error code into one string, so a table row can state both: a message "Error: m"
// with code 3 becomes "Error: m (3)", and a null result becomes "none". The number in parentheses
// is the tool's own code, not the library's status.
std::string errorText(const std::unique_ptr<framework::ResultBase>& result) {
  return result ? result->outputText() + " (" + std::to_string(result->getErrorCode()) + ")" : "none";
}

// Separates candidates that are passed over from those that end the search. A missing file or a
// file that is no library lets the next candidate be tried, while a wrong interface version is
// final even with a good library behind it.
TEST_F(FeaturesInterfaceTest, LoadOutcomes) {
  configure(quillon::test::defaultEntries());
  const std::string notALibrary = folder.file("not-a-library.so");
  ASSERT_TRUE(vesk::core::File::writeText(notALibrary, "text", false));
  // The expected calls show how far loading got. GetVer alone means the library was given up
  // before it was registered or loaded. The build without the optional entry points loads without
  // error but exports no Unload, so its log ends at Load.
  const struct {
    const char* what;
    std::vector<std::string> candidates;
    std::string error;
    std::vector<std::string> calls;
  } cases[] = {
      {"no candidate", {}, "Error: Failed to find or load valid library: Korvo.SSDFeatures.so.3.0.0-------- (1)", {}},
      {"missing files", {folder.file("missing.so"), "/nonexistent/Korvo.SSDFeatures.so.3.0.0"},
       "Error: Failed to find or load valid library: Korvo.SSDFeatures.so.3.0.0-------- (1)", {}},
      {"another interface version before a good one", {QUILLON_FEATURES_WRONG_VERSION, library},
       "Error: Invalid VESK Interface version. (1)", {"GetVer"}},
      {"a required entry point missing", {QUILLON_FEATURES_WITHOUT_LOAD},
       "Error: Failed to load VESK Interface functions. (1)", {"GetVer"}},
      {"a file that is no library before a good one", {notALibrary, library}, "none",
       {"GetVer", "RegisterDeviceManager null", "Load 1", "Unload"}},
      {"without the optional entry points", {QUILLON_FEATURES_WITHOUT_OPTIONAL}, "none",
       {"GetVer", "RegisterDeviceManager null", "Load 1"}},
  };
  for (const auto& c : cases) {
    boost::filesystem::remove(folder.file("calls.log"));
    {
      // The inner scope destroys the interface before the log is compared, which is what puts
      // Unload into it.
      FeaturesInterface features(c.candidates);
      EXPECT_EQ(errorText(features.getLoadError()), c.error) << c.what;
    }
    EXPECT_EQ(calls(), c.calls) << c.what;
  }
}

// Opening a fifo for reading normally blocks until a writer appears, so a candidate opened without
// checking its kind could hang the program at start.
TEST_F(FeaturesInterfaceTest, ACandidateThatIsAFifoIsPassedOver) {
  configure(quillon::test::defaultEntries());
  const std::string fifo = folder.file("library.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Declared outside the lambda because the interface lives only inside it. Its end there also
  // logs the Unload expected below.
  std::string loaded;
  ASSERT_TRUE(quillon::test::returnsAtOnce(fifo, O_WRONLY, [&] {
    FeaturesInterface features({fifo, library});
    loaded = errorText(features.getLoadError());
  })) << "checking the fifo did not return";
  EXPECT_EQ(loaded, "none");
  EXPECT_EQ(calls(), (std::vector<std::string>{"GetVer", "RegisterDeviceManager null", "Load 1", "Unload"}));
}

// Fixes the full start-up order with both optional settings on. "TRUE" and "True" here, and "true"
// in other tests, all switch a setting on, so the values are matched without regard to case.
TEST_F(FeaturesInterfaceTest, EveryEntryPointIsCalledOnceInOrder) {
  configure(withValue(logging("TRUE", logFile()), "EnableLSIAdapter", "True"));
  {
    FeaturesInterface features({library});
    EXPECT_EQ(features.getLoadError(), nullptr) << errorText(features.getLoadError());
    EXPECT_TRUE(features.isLSIAdapterEnabled());
  }
  // After the path and its length come the reserved and suppress arguments, both 0 when logging
  // goes to a file.
  const std::string enableLogger =
      "EnableLogger \"" + logFile() + "\" " + std::to_string(logFile().size()) + " 0 0";
  EXPECT_EQ(calls(), (std::vector<std::string>{"GetVer", "RegisterDeviceManager null", "Load 1", enableLogger,
                                               storelibCall, "Unload"}));
}

// A logger that cannot be set leaves an error behind but does not stop the start-up: the storelib
// path is still handed over in each case.
TEST_F(FeaturesInterfaceTest, LoggerRefusals) {
  const std::string link = folder.file("link.log");
  boost::filesystem::create_symlink(logFile(), link);
  // 300 letters plus ".log" make a name of 304 bytes, above the 255 that common Linux file systems
  // allow for one name.
  const std::string longName = folder.file(std::string(300, 'n') + ".log");
  // loggerCalled tells refusals made before the library is asked (link, long name) from the
  // library's own answer. Of the two library statuses tried, 6 becomes an error and 5 is let
  // through. The last row reuses the link with "yes", which does not switch logging on, so the
  // link is not objected to.
  const struct {
    const char* what;
    std::string enableLog;
    std::string logFile;
    std::string scenario;
    std::string error;
    bool loggerCalled;
  } cases[] = {
      {"log file a symbolic link", "true", link, "",
       "Error: Debug LogFile given is a symlink. Please resolve by deleting or removing symlink: " + link + " (11)",
       false},
      {"refused by the library", "true", logFile(), R"({"enableLogger": 6})",
       "Error: Invalid debug log file given: " + logFile() +
           "\nPlease use show -system and set -system to correct log file path. (4)",
       true},
      {"another refusal counts as success", "true", logFile(), R"({"enableLogger": 5})", "none", true},
      {"log file name too long", "true", longName, "",
       "Error: Invalid debug log file given: " + longName +
           ": file name too long\nPlease use show -system and set -system to correct log file path. (4)",
       false},
      {"logging off", "yes", link, "", "none", false},
  };
  for (const auto& c : cases) {
    configure(withValue(logging(c.enableLog, c.logFile), "EnableLSIAdapter", "true"));
    useScenario(c.scenario.empty() ? "{}" : c.scenario);
    boost::filesystem::remove(folder.file("calls.log"));
    {
      FeaturesInterface features({library});
      EXPECT_EQ(errorText(features.getLoadError()), c.error) << c.what;
    }
    const auto lines = calls();
    const bool loggerCalled = std::any_of(lines.begin(), lines.end(),
                                          [](const std::string& line) { return line.rfind("EnableLogger", 0) == 0; });
    EXPECT_EQ(loggerCalled, c.loggerCalled) << c.what;
    // The storelib path is handed over whatever became of the logger.
    EXPECT_NE(std::find(lines.begin(), lines.end(), storelibCall), lines.end()) << c.what;
  }
}

// A relative LogFile of a file written by hand names the file beside the configuration file.
TEST_F(FeaturesInterfaceTest, RelativeLogFileIsTheFileBesideTheConfiguration) {
  // The library must get the resolved path and that path's length, not the 11 characters of
  // "./debug.log".
  configure(logging("true", "./debug.log"));
  { FeaturesInterface features({library}); }
  const std::vector<std::string> lines = calls();
  const std::string enableLogger = "EnableLogger \"" + logFile() + "\" " + std::to_string(logFile().size()) + " 0 0";
  EXPECT_NE(std::find(lines.begin(), lines.end(), enableLogger), lines.end()) << vesk::core::join(lines, "\n");
}

// The configuration is read again when the logger is set, so a file damaged after an earlier good
// read is still reported, although the library itself loads.
TEST_F(FeaturesInterfaceTest, ConfigurationThatCannotBeReadWhenTheLoggerIsSet) {
  configure(quillon::test::defaultEntries());
  ASSERT_NE(system::readConfiguration(), nullptr);  // the process's load is done
  writeFile("<Object");
  FeaturesInterface features({library});
  EXPECT_EQ(errorText(features.getLoadError()),
            "Error: Invalid or corrupted configuration file. Please fix or delete: " + configurationPath() + " (4)");
}

// "False" and "yes" both leave logging off at start-up, but only "False" makes the later suppress
// call reach the library.
TEST_F(FeaturesInterfaceTest, LibraryLogIsSuppressedOnlyWhenLoggingIsOff) {
  for (const std::string enableLog : {"False", "yes"}) {
    configure(logging(enableLog, logFile()));
    boost::filesystem::remove(folder.file("calls.log"));
    {
      FeaturesInterface features({library});
      features.suppressLibraryLog();
    }
    std::vector<std::string> expected{"GetVer", "RegisterDeviceManager null", "Load 1"};
    // Suppressing passes an empty path of length 0 with the last argument 1. The log would show
    // null without quotes for a null pointer, so this also fixes that a real, empty text is
    // passed.
    if (enableLog == "False") expected.push_back("EnableLogger \"\" 0 0 1");
    expected.push_back("Unload");
    EXPECT_EQ(calls(), expected) << enableLog;
  }
}

// The request goes to the feature for which the ReplyOutcomes scenarios set their faults; with
// another feature those faults would not apply.
std::unique_ptr<vesk::core::xml::XmlObject> showDriveZero() {
  std::string drive = "0";
  return vesk::interfaces::veski::buildJobRequest(vesk::interfaces::veski::requestFeatures::KorvoSSD,
                                                  vesk::interfaces::veski::methods::GetProperties, true, drive);
}

TEST_F(FeaturesInterfaceTest, RequestAndReplyAreExchanged) {
  configure(quillon::test::defaultEntries());
  ScopedEnvironment requests("QUILLON_SIM_REQUEST_LOG", folder.file("requests.log"));
  FeaturesInterface features({library});
  const auto request = showDriveZero();
  std::string reply;
  // Starts from values that are not zero, so the zeros checked below prove that send filled the
  // status in.
  Status status(99, 98, "before");
  EXPECT_EQ(features.send(*request, reply, status), nullptr);
  EXPECT_EQ(status.getCode(), 0);
  EXPECT_EQ(status.getCategory(), 0);
  EXPECT_NE(reply.find(R"(category="Output")"), std::string::npos) << reply;
  // The request must arrive byte for byte as the converter writes it; the line feed is added by
  // the request log.
  EXPECT_EQ(vesk::core::File::readText(folder.file("requests.log")), vesk::core::toXmlString(*request) + "\n");
}

// Covers three stages of failure: the transfer fails (2), the reply arrives but cannot be parsed
// (3), or a readable reply carries a failed status (3). The status passed in changes only when the
// reply could be read.
TEST_F(FeaturesInterfaceTest, ReplyOutcomes) {
  configure(quillon::test::defaultEntries());
  const std::string failure = "Out of Memory: VESK Interface failure receiving XML Response. VESK Interface error code = ";
  const struct {
    const char* what;
    std::string fault;
    std::string error;
    std::int32_t code;
    std::int32_t category;
  } cases[] = {
      {"more than a mebibyte", R"("receive": "large", "replySize": 1100000)", "none", 0, 0},
      {"0 without a buffer", R"("receive": "zeroWithoutBuffer")", failure + "0 (2)", 99, 98},
      {"8 twice", R"("receive": "tooSmallTwice")", failure + "8 (2)", 99, 98},
      {"a negative status", R"("receive": "status", "receiveStatus": -1)", failure + "-1 (2)", 99, 98},
      {"an unreadable reply", R"("receive": "unparsable")", std::string("Error: ") + unreadableReplyMessage + " (3)",
       99, 98},
      {"a failed status", R"("status": {"category": "10", "code": "5", "message": "m"})", "Error: m (3)", 5, 10},
      {"a failed status without a message", R"("status": {"category": "10", "code": "5", "message": ""})",
       "Error: Category = 10 Code = 5 (3)", 5, 10},
  };
  for (const auto& c : cases) {
    // The fault text becomes the body of the feature's object, as in {"features": {"KorvoSSD":
    // {"receive": "large", "replySize": 1100000}}}, so a row holds bare members without outer
    // braces.
    useScenario(R"({"features": {"KorvoSSD": {)" + c.fault + "}}}");
    FeaturesInterface features({library});
    std::string reply = "untouched";
    // The category comes first, then the code. Rows that expect code 99 and category 98 therefore
    // state that send left the status alone.
    Status status(98, 99, "before");
    const auto result = features.send(*showDriveZero(), reply, status);
    EXPECT_EQ(errorText(result), c.error) << c.what;
    EXPECT_EQ(status.getCode(), c.code) << c.what;
    EXPECT_EQ(status.getCategory(), c.category) << c.what;
    if (c.error == "none") {
      // 1100000 is more than a mebibyte (1048576), so the reply outgrows a buffer of that size.
      // Parsing it as well shows that its end was not cut off.
      EXPECT_GE(reply.size(), 1100000u) << c.what;
      EXPECT_NE(vesk::core::XmlConverter::toXml(reply), nullptr) << c.what;
    }
    if (c.code == 99) {
      // Among the rows with an unchanged status, the reply stays "untouched" exactly when the
      // transfer failed. A status of -1 gives (2) and no text, while the unparsable reply gives
      // (3) and its raw text is handed to the caller.
      EXPECT_EQ(reply == "untouched", c.error.find("(2)") != std::string::npos) << c.what;
    }
  }
}

TEST_F(FeaturesInterfaceTest, NothingIsExchangedWithoutALibrary) {
  configure(quillon::test::defaultEntries());
  FeaturesInterface features({});
  std::string reply;
  Status status;
  EXPECT_EQ(errorText(features.send(*showDriveZero(), reply, status)), "Error: VESK Interface not loaded (1)");
  EXPECT_EQ(errorText(features.receive(1, reply, status)), "Error: VESK Interface not loaded (1)");
  features.suppressLibraryLog();  // nothing bound, nothing called
}

// Both builds answer GetVer and are then rejected. Later calls must not go through function
// pointers into the closed library, which could crash the process.
TEST_F(FeaturesInterfaceTest, ALibraryClosedAtLoadingIsNeverCalledAgain) {
  configure(quillon::test::defaultEntries());
  for (const char* candidate : {QUILLON_FEATURES_WRONG_VERSION, QUILLON_FEATURES_WITHOUT_LOAD}) {
    boost::filesystem::remove(folder.file("calls.log"));
    FeaturesInterface features({candidate});
    ASSERT_NE(features.getLoadError(), nullptr) << candidate;
    // With the error taken away, a null load error no longer tells that loading failed, so send
    // and receive have to find out for themselves that no library is bound.
    features.getLoadError().reset();  // handed out by the first device command
    std::string reply = "untouched";
    Status status;
    EXPECT_EQ(errorText(features.send(*showDriveZero(), reply, status)), "Error: VESK Interface not loaded (1)")
        << candidate;
    EXPECT_EQ(errorText(features.receive(1, reply, status)), "Error: VESK Interface not loaded (1)") << candidate;
    features.suppressLibraryLog();
    EXPECT_EQ(reply, "untouched") << candidate;
    // Read after send, receive and suppressLibraryLog, so a single GetVer shows that none of them
    // reached the library.
    EXPECT_EQ(calls(), std::vector<std::string>{"GetVer"}) << candidate;
  }
}

// The reply is given up with the same error as the "8 twice" row of ReplyOutcomes, and the
// caller's text stays as it was rather than holding a truncated part.
TEST_F(FeaturesInterfaceTest, ReplyBeyondOneBufferIsRefusedWhole) {
  configure(quillon::test::defaultEntries());
  FeaturesInterface features({QUILLON_OVERSIZED_REPLY_LIBRARY});
  ASSERT_EQ(features.getLoadError(), nullptr);
  std::string reply = "untouched";
  Status status;
  EXPECT_EQ(errorText(features.send(*showDriveZero(), reply, status)),
            "Out of Memory: VESK Interface failure receiving XML Response. VESK Interface error code = 8 (2)");
  EXPECT_EQ(reply, "untouched");
}

}  // namespace
}  // namespace cli
