/*
 * Checks the Linux behaviour of System and that the Windows-only device call refuses to run. The
 * kernel version comes from running uname, so the tests put a script of that name first on PATH
 * and look at both the returned text and the log record. PATH belongs to the whole process, which
 * is why the helper restores it when it goes out of scope. The path helpers are tested on plain
 * strings and need no devices or mounts.
 */
#include "vesk/core/System.linux.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>

#include <boost/filesystem.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace vesk::core {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(System, DescribesThisPlatform) {
  System system;
  EXPECT_EQ(system.getOperatingSystemName(), "ESXi");
  EXPECT_FALSE(system.isWindows());
  EXPECT_EQ(System::getPathSeparator(), "/");
  const Status success = System::getSuccessStatus();
  EXPECT_TRUE(success.is(0, 0));
  EXPECT_EQ(success.getMessage(), "Completed successfully.");
}

// The match ignores case and looks anywhere in the text for "/dev/" or "lsi", which is why
// "/tmp/falsify.txt" counts as a device.
TEST(System, DevicePathTest) {
  struct Case {
    const char* text;
    bool device;
  };
  const Case cases[] = {
      {"/dev/sda", true}, {"/DEV/sg1", true},         {"LSI:0", true}, {"/tmp/falsify.txt", true},
      {"lsi", true},      {"sda", false},             {"0", false},    {"", false},
      {"/dev", false},    {"l-s-i", false},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(System::isDevicePath(text), c.device) << c.text;
    // Ignoring case must not leave the argument changed.
    EXPECT_EQ(text, c.text);
  }
}

// Works on characters and not on path components: every "/mnt/remote" is cut out, so
// "/mnt/remotely" leaves "ly".
TEST(System, RemoteMountPathIsRemoved) {
  struct Case {
    const char* path;
    const char* result;
  };
  const Case cases[] = {
      {"/mnt/remote/data", "/data"},
      {"/mnt/remote/mnt/remote/x", "/x"},
      {"/vmfs/volumes/a/mnt/remote", "/vmfs/volumes/a"},
      {"/mnt/remotely", "ly"},
      {"/mnt/other/x", "/mnt/other/x"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string path = c.path;
    System::removeRemoteMountPath(path);
    EXPECT_EQ(path, c.result) << c.path;
  }
}

// Output is appended to what the vector already holds, empty lines are dropped, and a last line
// without a newline still counts.
TEST(System, CallCommandCollectsLines) {
  quillon::test::LogCapture log;
  System system;
  std::vector<std::string> lines{"earlier"};
  EXPECT_TRUE(system.callCommand("printf 'a\\n\\nb'", lines));
  EXPECT_THAT(lines, ElementsAre("earlier", "a", "b"));
}

// Puts a stand-in uname first on the search path for the lifetime of the object.
class FakeUname {
 public:
  // The output is used as a printf format inside single quotes, so it may hold neither a quote nor
  // a percent sign. A backslash followed by n becomes a newline only when the script runs.
  explicit FakeUname(const std::string& output) : oldPath(std::getenv("PATH") ? std::getenv("PATH") : "") {
    const std::string script = dir.file("uname");
    // The unnamed stream closes at the end of this statement. Linux refuses to run a file that is
    // still open for writing.
    std::ofstream(script) << "#!/bin/sh\nprintf '" << output << "'\n";
    boost::filesystem::permissions(script, boost::filesystem::owner_all);
    // Child processes inherit PATH, so the folder placed in front wins over the real uname.
    setenv("PATH", (dir.path().string() + ":" + oldPath).c_str(), 1);
  }
  ~FakeUname() { setenv("PATH", oldPath.c_str(), 1); }
  // A copy would restore PATH a second time, possibly while another object still relies on it.
  FakeUname(const FakeUname&) = delete;
  FakeUname& operator=(const FakeUname&) = delete;

 private:
  quillon::test::TempDir dir;
  std::string oldPath;
};

// The first line that is not empty is used, so a leading newline does not hide "7.0.3". With no
// output the version is empty and the record is still written.
TEST(System, VersionIsTheFirstLineOfTheKernelRelease) {
  struct Case {
    const char* unameOutput;
    const char* version;
  };
  const Case cases[] = {
      {"6.1.0-test\\n", "6.1.0-test"},
      {"\\n7.0.3\\nsecond line\\n", "7.0.3"},
      {"", ""},
  };
  for (const auto& c : cases) {
    FakeUname uname(c.unameOutput);
    quillon::test::LogCapture log;
    System system;
    EXPECT_EQ(system.getVersion(), c.version) << c.unameOutput;
    EXPECT_THAT(log.text(), HasSubstr(std::string("[info] System.linux.cpp(117) getVersion: Kernel Version = ") +
                                      c.version + "\n"));
  }
}

// Answers every command with a line of its own, which the kernel version must never come from.
class SystemWithOtherCommands : public System {
 public:
  bool callCommand(const std::string&, std::vector<std::string>& lines) override {
    lines.push_back("from the override");
    return true;
  }
};

TEST(System, VersionRunsUnameItselfNotTheCommandOperation) {
  FakeUname uname("6.1.0-test\\n");
  quillon::test::LogCapture log;
  SystemWithOtherCommands system;
  // If getVersion went through the virtual callCommand, the override would answer even through
  // this reference and the version would be "from the override".
  System& base = system;
  EXPECT_EQ(base.getVersion(), "6.1.0-test");
}

TEST(System, VersionOfTheRealKernelIsNotEmpty) {
  quillon::test::LogCapture log;
  EXPECT_FALSE(System().getVersion().empty());
}

// The message has to reach stderr whether or not a log is being captured, so both situations run.
TEST(DeviceIOControlUtility, RefusesEveryCallLoggingOnOrOff) {
  const std::string site =
      "System.linux.cpp(33) sendIoctl: Attempted to call DeviceIoControl (WINAPI) wrapper method on non-Windows "
      "system (probably Linux)";
  for (const bool loggingOn : {false, true}) {
    // The optional limits the capture to the one round that wants it.
    std::optional<quillon::test::LogCapture> log;
    if (loggingOn) log.emplace();
    DeviceIOControlUtility utility;
    std::uint32_t returned = 0;
    // Has to begin before the call, and GetCapturedStderr must end it before the next round, as
    // googletest allows one stderr capture at a time.
    testing::internal::CaptureStderr();
    try {
      utility.sendIoctl(3, 0x1234, nullptr, 0, nullptr, 0, returned);
      ADD_FAILURE() << "sendIoctl returned";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Trying to invoke Windows only functionality! Why did you call this method?");
    }
    // The stderr text is compared whole and has no newline at its end, unlike the log record
    // below.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[fatal] " + site);
    if (loggingOn) {
      EXPECT_THAT(log->text(), HasSubstr("[fatal] " + site + "\n"));
    }
  }
}

}  // namespace
}  // namespace vesk::core
