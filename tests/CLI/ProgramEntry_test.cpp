#include "CLI/ProgramEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <climits>
#include <string>
#include <vector>

#include "support/Fifo.h"
#include "support/TempDir.h"

namespace cli {
namespace {

TEST(ProgramEntry, ExitStatusNeverHidesAFailure) {
  const std::pair<std::int32_t, int> cases[] = {
      {0, 0}, {1, 1}, {3, 3}, {201, 201}, {238, 238}, {255, 255},
      {256, 1}, {512, 1}, {70000, 1}, {INT_MAX, 1}, {-1, 1}, {INT_MIN, 1},
  };
  for (const auto& [code, status] : cases) EXPECT_EQ(exitStatus(code), status) << code;
}

TEST(ProgramEntry, ArgumentRecordHidesTheSecret) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, ""},
      {{"show", "-system"}, "show -system "},
      {{"start", "-korvossd", "0", "-psidrevert", "ABCDEF0123456789ABCDEF0123456789"},
       "start -korvossd 0 -psidrevert ******** "},
      {{"start", "-PSIDRevert", "secret", "-force"}, "start -PSIDRevert ******** -force "},
      {{"start", "-psidrevert"}, "start -psidrevert "},
      // A repeated option may be read as the option again: its value is hidden too.
      {{"start", "-psidrevert", "-psidrevert", "x"}, "start -psidrevert ******** ******** "},
  };
  for (const auto& [arguments, text] : cases) EXPECT_EQ(argumentText(arguments), text);
}

TEST(ProgramEntry, DebugLogThatIsNoRegularFileIsRefusedAtOnce) {
  quillon::test::TempDir folder;
  const std::string fifo = folder.file("fifo.log");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = folder.file("link.log");
  boost::filesystem::create_symlink(folder.file("target.log"), link);
  const std::string readFifo = folder.file("read-fifo.log");
  ASSERT_EQ(mkfifo(readFifo.c_str(), 0600), 0);
  const int reader = ::open(readFifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);

  for (const std::string& path : {fifo, readFifo, link, folder.path().string()}) {
    bool opened = true;
    if (!quillon::test::returnsAtOnce(path, O_RDONLY, [&] { opened = openDebugLog(path); })) {
      ADD_FAILURE() << "opening " << path << " did not return";
      continue;
    }
    EXPECT_FALSE(opened) << path;
  }
  ::close(reader);
  EXPECT_FALSE(boost::filesystem::exists(folder.file("target.log")));
}

}  // namespace
}  // namespace cli
