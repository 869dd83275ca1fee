/*
 * Checks the life of a temporary file that is written beside its target and then takes the
 * target's place. The constructor creates the file and keeps the outcome as a status, replace
 * moves it to its final path, and the destructor removes what was never moved. Folder listings
 * after each stage show that nothing is left behind.
 */
#include "vesk/core/TemporaryFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <regex>
#include <set>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "vesk/core/KitStatus.h"

namespace vesk::core {
namespace {

namespace fs = boost::filesystem;

// Directory iteration has no fixed order, so a set makes the comparison stable. Names starting
// with a dot are included, which the temporary files need.
std::set<std::string> namesIn(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

// Gives 0 when stat fails, which then shows up as a wrong mode. The mask removes the file type
// bits.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The name tells an administrator which file it will become; the whole name fits any folder that
// holds the target's.
TEST(TemporaryFile, IsNamedForItsTargetAndTheOwnersAlone) {
  // Linux allows 255 bytes in a name. The two dots, 12 hexadecimal digits and ".tmp" take 18,
  // leaving 237 for the target. The accented name has 236 + 2 bytes, so its last character is
  // dropped whole and 236 remain.
  const std::string longest(255, 'n');
  const std::string accented = std::string(236, 'a') + "\xC3\xA9";  // the cut falls inside "é"
  const struct {
    std::string target;
    std::string stem;  // what the name holds of the target
  } cases[] = {{"nlog_SIMNV0000000001.bin", "nlog_SIMNV0000000001.bin"},
               {"100%.bin", "100%.bin"},
               {longest, std::string(237, 'n')},
               {accented, std::string(236, 'a')},
               {"", ""}};
  quillon::test::TempDir folder;
  const mode_t mask = ::umask(0);  // even a umask that lets everyone read
  for (const auto& c : cases) {
    // Lives for one round only, so the folder holds exactly one name each time and none after the
    // loop.
    const TemporaryFile temporary(folder.path().string(), c.target);
    ASSERT_EQ(temporary.getStatus(), KitStatus::completedSuccessfully()) << c.target;
    ASSERT_GE(temporary.getDescriptor(), 0);
    const auto names = namesIn(folder.path());
    ASSERT_EQ(names.size(), 1U);
    const std::string& name = *names.begin();
    EXPECT_TRUE(std::regex_match(name, std::regex("\\.(.*)\\.[0-9a-f]{12}\\.tmp"))) << name;
    EXPECT_EQ(name.substr(1, name.size() - 18), c.stem) << c.target;
    EXPECT_LE(name.size(), 255U);
    EXPECT_EQ(modeOf(folder.file(name)), 0600U) << name;
  }
  ::umask(mask);
  EXPECT_TRUE(namesIn(folder.path()).empty());

  TemporaryFile written(folder.path().string(), "target");
  ASSERT_EQ(::write(written.getDescriptor(), "new", 3), 3);
  EXPECT_EQ(written.replace(folder.file("target")), KitStatus::completedSuccessfully());
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"target"});
}

TEST(TemporaryFile, AFailureSaysWhyAndLeavesNoFile) {
  quillon::test::TempDir folder;
  {
    // Status equality ignores the message, as the empty one here shows, so the message is compared
    // separately.
    const TemporaryFile nowhere(folder.file("missing"), "target");
    EXPECT_EQ(nowhere.getStatus(), Status(StatusCategory::system, ENOENT, ""));
    EXPECT_EQ(nowhere.getStatus().getMessage(), "no such folder");
    EXPECT_EQ(nowhere.getDescriptor(), -1);
  }

  TemporaryFile temporary(folder.path().string(), "target");
  const Status failed = temporary.replace(folder.file("missing/target"));
  EXPECT_EQ(failed, Status(StatusCategory::system, ENOENT, ""));
  EXPECT_EQ(failed.getMessage(), "no such file or directory");
  // The temporary object still exists here, so the failed replace itself must have removed the
  // file.
  EXPECT_TRUE(namesIn(folder.path()).empty());
}

}  // namespace
}  // namespace vesk::core
