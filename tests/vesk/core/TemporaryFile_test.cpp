#include "vesk/core/TemporaryFile.h"

#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "vesk/core/KitStatus.h"

namespace vesk::core {
namespace {

namespace fs = boost::filesystem;

std::set<std::string> namesIn(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

TEST(TemporaryFile, IsAHiddenNameOfOneLengthAndGoesUnlessItReplacedItsTarget) {
  quillon::test::TempDir folder;
  {
    const TemporaryFile temporary(folder.path().string());
    ASSERT_EQ(temporary.getStatus(), KitStatus::completedSuccessfully());
    ASSERT_GE(temporary.getDescriptor(), 0);
    const auto names = namesIn(folder.path());
    ASSERT_EQ(names.size(), 1U);
    EXPECT_EQ(names.begin()->size(), 17U);
    EXPECT_EQ(names.begin()->front(), '.');
  }
  EXPECT_TRUE(namesIn(folder.path()).empty());

  TemporaryFile written(folder.path().string());
  ASSERT_EQ(::write(written.getDescriptor(), "new", 3), 3);
  EXPECT_EQ(written.replace(folder.file("target")), KitStatus::completedSuccessfully());
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"target"});
}

TEST(TemporaryFile, AFailureSaysWhyAndLeavesNoFile) {
  quillon::test::TempDir folder;
  {
    const TemporaryFile nowhere(folder.file("missing"));
    EXPECT_EQ(nowhere.getStatus(), Status(StatusCategory::system, ENOENT, ""));
    EXPECT_EQ(nowhere.getStatus().getMessage(), "no such folder");
    EXPECT_EQ(nowhere.getDescriptor(), -1);
  }

  TemporaryFile temporary(folder.path().string());
  const Status failed = temporary.replace(folder.file("missing/target"));
  EXPECT_EQ(failed, Status(StatusCategory::system, ENOENT, ""));
  EXPECT_EQ(failed.getMessage(), "no such file or directory");
  EXPECT_TRUE(namesIn(folder.path()).empty());
}

}  // namespace
}  // namespace vesk::core
