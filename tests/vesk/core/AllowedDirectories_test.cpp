/*
 * Checks the process-wide list of admitted folders against a small tree of real files, folders and
 * symbolic links. Every test starts with one listed folder; paths inside, below and beside it, and
 * through links, are then tried. Admission covers the folder itself and the files directly in it,
 * judged after the path has been resolved. The list's file operations are tried on the same tree,
 * and refused writes are confirmed by reading the targets through File, which does not consult the
 * list.
 */
#include <algorithm>
#include <fstream>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "vesk/core/File.h"

namespace vesk::core {
namespace {

namespace fs = boost::filesystem;

void writeFile(const std::string& path, const std::string& content) { std::ofstream(path) << content; }

// Gives the Windows spelling of a path, which the list has to treat like the slashed one. On Linux
// a backslash is an ordinary file name character, so such a path names nothing until it is
// converted.
std::string withBackslashes(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// One listed folder "listed" with a file and a sub-folder, and a folder "other" beside it.
class AllowedDirectoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(path("listed/sub"));
    fs::create_directory(path("other"));
    writeFile(path("listed/file"), "listed content");
    writeFile(path("listed/sub/file"), "sub content");
    writeFile(path("other/file"), "other content");
    // The first link leads into the listed folder from outside and the second leads out of it from
    // inside, so the written location and the real one disagree in both directions.
    fs::create_directory_symlink(path("listed"), path("linkToListed"));
    fs::create_symlink(path("other/file"), path("listed/linkToOther"));
    // The tree has to exist by now, because adding a missing folder is refused.
    ASSERT_TRUE(list().addDirectory(path("listed")));
  }
  // The instance outlives the fixture object, so without this its entries would carry over into
  // the next test.
  void TearDown() override { AllowedDirectories::destroyInstance(); }

  static AllowedDirectories& list() { return AllowedDirectories::getInstance(); }
  std::string path(const std::string& name) const { return dir.file(name); }

  quillon::test::TempDir dir;
};

TEST_F(AllowedDirectoriesTest, AdmitsOnlyExistingPathsOfAListedFolder) {
  struct Case {
    std::string path;
    bool admitted;
  };
  // Listing a folder does not reach further down: neither "listed/sub" nor the file in it is
  // admitted. A path that does not exist is refused even directly inside the listed folder.
  const Case cases[] = {
      {path("listed/file"), true},
      {withBackslashes(path("listed/file")), true},
      {path("listed/sub/../file"), true},
      {path("linkToListed/file"), true},
      {path("listed"), true},
      {path("listed/sub/file"), false},
      {path("listed/sub"), false},
      {path("listed/notYet"), false},
      {path("other/file"), false},
      {path("listed/linkToOther"), false},  // judged by where the link leads
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(list().checkPath(c.path), c.admitted) << c.path;
}

TEST_F(AllowedDirectoriesTest, NormalizingMakesCanonicalAndKeepsSlashesOnFailure) {
  std::string text = withBackslashes(path("listed/sub/../file"));
  ASSERT_TRUE(list().normalizePath(text));
  // The expected text goes through canonical as well, because the temporary directory may itself
  // lie behind a symbolic link.
  EXPECT_EQ(text, fs::canonical(path("listed/file")).string());

  text = withBackslashes(path("listed/notYet"));
  EXPECT_FALSE(list().normalizePath(text));
  // A missing file cannot be resolved, yet its backslashes are still converted: the caller's
  // string changes even when the result is false.
  EXPECT_EQ(text, path("listed/notYet"));
}

TEST_F(AllowedDirectoriesTest, EntriesComeAndGo) {
  EXPECT_FALSE(list().addDirectory(path("missing")));
  EXPECT_FALSE(list().checkPath(path("other/file")));
  ASSERT_TRUE(list().addDirectory(withBackslashes(path("other"))));
  EXPECT_TRUE(list().checkPath(path("other/file")));

  fs::remove_all(path("other"));  // a listed folder that has gone admits nothing, and nothing throws
  EXPECT_FALSE(list().isAllowed(path("nowhere/file")));
  EXPECT_TRUE(list().checkPath(path("listed/file")));

  list().clear();
  EXPECT_FALSE(list().checkPath(path("listed/file")));
}

TEST_F(AllowedDirectoriesTest, DestroyingStartsAnEmptyList) {
  AllowedDirectories* first = &list();
  EXPECT_EQ(first, &AllowedDirectories::getInstance());
  AllowedDirectories::destroyInstance();
  // The second call finds no instance and has to be harmless; the next getInstance then starts
  // with no entries.
  AllowedDirectories::destroyInstance();
  EXPECT_FALSE(list().checkPath(path("listed/file")));
}

TEST_F(AllowedDirectoriesTest, CheckedOperationsTouchOnlyAdmittedFiles) {
  EXPECT_EQ(list().readText(withBackslashes(path("listed/file"))), "listed content");
  EXPECT_EQ(list().readText(path("other/file")), "");
  EXPECT_EQ(list().readText(path("listed/linkToOther")), "");
  EXPECT_TRUE(list().isReadable(path("listed/file")));
  EXPECT_FALSE(list().isReadable(path("listed/sub/file")));

  // 99 is a marker that shows a refused call leaves the output untouched.
  std::uint64_t size = 99;
  EXPECT_FALSE(list().getSize(path("other/file"), size));
  EXPECT_EQ(size, 99U);
  EXPECT_TRUE(list().getSize(path("listed/file"), size));
  // "listed content" is 6 + 1 + 7 = 14 bytes, with no terminator stored in the file.
  EXPECT_EQ(size, 14U);

  EXPECT_TRUE(list().writeText(path("listed/file"), " more", true));
  EXPECT_EQ(File::readText(path("listed/file")), "listed content more");
  EXPECT_FALSE(list().writeText(path("listed/linkToOther"), "x", false));
  EXPECT_FALSE(list().writeText(path("listed/sub/file"), "x", false));
  // The checked writers cannot create a file, since a path has to exist before it is admitted.
  EXPECT_FALSE(list().writeText(path("listed/notYet"), "x", false));
  EXPECT_FALSE(fs::exists(path("listed/notYet")));
  EXPECT_EQ(File::readText(path("other/file")), "other content");
  EXPECT_EQ(File::readText(path("listed/sub/file")), "sub content");
}

TEST_F(AllowedDirectoriesTest, CheckedByteOperations) {
  const Payload bytes = list().readBinary(path("listed/file"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.getData()), bytes.getSize()), "listed content");
  // A refusal comes back as a payload without data, not as an exception.
  EXPECT_EQ(list().readBinary(path("other/file")).getData(), nullptr);

  const Payload replacement("new", 3);
  // Without appending, the 3 new bytes replace all 14 old ones.
  EXPECT_TRUE(list().writeBinary(withBackslashes(path("listed/file")), replacement, false));
  EXPECT_EQ(File::readText(path("listed/file")), "new");
  EXPECT_FALSE(list().writeBinary(path("other/file"), replacement, false));
  EXPECT_FALSE(list().writeBinary(path("listed/notYet"), replacement, false));
  EXPECT_EQ(File::readText(path("other/file")), "other content");
  EXPECT_FALSE(fs::exists(path("listed/notYet")));
}

}  // namespace
}  // namespace vesk::core
