/*
 * Drives File and FileLock against real files in a temporary folder, checking what the folder
 * holds afterwards as well as the returned value. SetUp makes seven entries there, a number the
 * checks for leftover temporary files count on. Tests that need a file size limit, other signal
 * actions, another user or another working directory do so in a child process, because such
 * changes would outlast the test; the child's exit code is 0 for success and otherwise tells which
 * step failed. A failed write is expected to leave the old content and the list of names as they
 * were.
 */
#include "vesk/core/File.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <thread>

#include <boost/filesystem.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vesk/core/KitStatus.h"

namespace vesk::core {
namespace {

namespace fs = boost::filesystem;
using ::testing::HasSubstr;

// The stream is a temporary, so it is flushed and closed at the end of this statement and the
// content is in the file when the function returns. Zero bytes are written like any others.
void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// A missing file also reads as "", so tests that must tell it from an empty one ask fs::exists as
// well.
std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lists the folder itself without going into subfolders. Comparing the sets from before and after
// a call shows a temporary file left behind under whatever name.
std::set<std::string> namesIn(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

// A folder with one of each kind of path the tests ask about.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(path("file"), "content");
    writeFile(path("empty"), "");
    fs::create_directory(path("dir"));
    fs::create_symlink(path("file"), path("linkToFile"));
    fs::create_symlink(path("dir"), path("linkToDir"));
    fs::create_symlink(path("missing"), path("dangling"));
    // A link to itself: following it can never end and fails with ELOOP, which gives the tests a
    // path whose status can't be read.
    fs::create_symlink(path("loop"), path("loop"));
  }
  std::string path(const std::string& name) const { return dir.file(name); }

  quillon::test::TempDir dir;
};

struct PathCase {
  const char* name;
  bool expected;
};

TEST_F(FileTest, ReadTextGivesTheWholeContentOrNothing) {
  // The length is passed because the text holds a zero byte; without it the string would end after
  // "a\r\n".
  writeFile(path("bytes"), std::string("a\r\n\0b\n", 6));
  EXPECT_EQ(File::readText(path("bytes")), std::string("a\r\n\0b\n", 6));
  EXPECT_EQ(File::readText(path("file")), "content");
  EXPECT_EQ(File::readText(path("empty")), "");
  // A missing file, a folder and an empty file all give "", so a caller can't tell them apart by
  // this result.
  EXPECT_EQ(File::readText(path("missing")), "");
  EXPECT_EQ(File::readText(path("dir")), "");
}

Payload payloadOf(const std::string& bytes) { return Payload(bytes.data(), static_cast<std::uint32_t>(bytes.size())); }

std::string bytesOf(const Payload& payload) {
  return std::string(reinterpret_cast<const char*>(payload.getData()), payload.getSize());
}

TEST_F(FileTest, ReadBinaryGivesTheBytesOrNoData) {
  writeFile(path("bytes"), std::string("\0\x01\xff\r\n", 5));
  const Payload bytes = File::readBinary(path("bytes"));
  // An ASSERT, because bytesOf would otherwise build a string from a null pointer.
  ASSERT_NE(bytes.getData(), nullptr);
  EXPECT_EQ(bytesOf(bytes), std::string("\0\x01\xff\r\n", 5));
  EXPECT_EQ(File::readBinary(path("empty")).getSize(), 0U);

  // A Payload holds less than 4 GiB; the sparse file costs no disk space.
  writeFile(path("huge"), "");
  // 2^32 + 1 bytes. Cut down to 32 bits that size would be 1, so a reader that narrowed it
  // unchecked would return one byte instead of none.
  fs::resize_file(path("huge"), (std::uint64_t{1} << 32) + 1);
  for (const char* name : {"missing", "dangling", "dir", "huge"}) {
    const Payload none = File::readBinary(path(name));
    EXPECT_EQ(none.getData(), nullptr) << name;
    EXPECT_EQ(none.getSize(), 0U) << name;
  }
}

TEST_F(FileTest, WriteBinaryReplacesOrAppends) {
  // Longer than its replacement, so a write that did not cut the file first would leave the tail
  // of the old text.
  writeFile(path("written"), "a longer old text");
  EXPECT_TRUE(File::writeBinary(path("written"), payloadOf(std::string("n\0w", 3)), false));
  EXPECT_EQ(contentOf(path("written")), std::string("n\0w", 3));
  EXPECT_TRUE(File::writeBinary(path("written"), payloadOf("+"), true));
  EXPECT_EQ(contentOf(path("written")), std::string("n\0w+", 4));
  EXPECT_TRUE(File::writeBinary(path("new"), payloadOf("x"), true));
  EXPECT_EQ(contentOf(path("new")), "x");
}

TEST_F(FileTest, FailedWriteBinaryLeavesTheFileAsItWas) {
  for (const bool append : {false, true}) {
    // A default Payload has no data. It must be turned down before the file is opened, because
    // opening to replace would already empty "file", and opening in either mode would create
    // "notCreated".
    EXPECT_FALSE(File::writeBinary(path("file"), Payload(), append));
    EXPECT_EQ(contentOf(path("file")), "content");
    EXPECT_FALSE(File::writeBinary(path("notCreated"), Payload(), append));
    EXPECT_FALSE(fs::exists(path("notCreated")));
  }
}

TEST_F(FileTest, PathTests) {
  struct Case {
    const char* name;
    bool readable;
    bool directory;
    bool symlink;
  };
  const Case cases[] = {
      {"file", true, false, false},      {"dir", true, true, false},         {"missing", false, false, false},
      {"linkToFile", true, false, true}, {"linkToDir", true, true, true},    {"dangling", false, false, true},
      {"file/below", false, false, false},
      // Its own status cannot be read (too many links), so it is never to be used.
      {"loop/below", false, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(File::isReadable(path(c.name)), c.readable) << c.name;
    // The expected value is the directory column: File::exists is true for folders, and for links
    // to them, but false for a plain file.
    EXPECT_EQ(File::exists(path(c.name)), c.directory) << c.name;
    EXPECT_EQ(File::isSymlink(path(c.name)), c.symlink) << c.name;
  }
  EXPECT_FALSE(File::exists(""));
  EXPECT_FALSE(File::isSymlink(""));
}

TEST_F(FileTest, SameFileHoweverItIsSpelled) {
  writeFile(path("other"), "content");
  fs::create_hard_link(path("file"), path("hardLink"));
  // Two paths are the same when they lead to one existing file on disk, however they are written.
  // A missing or dangling path leads to none and so is not even the same as itself.
  const struct {
    std::string first;
    std::string second;
    bool same;
  } cases[] = {
      {path("file"), path("file"), true},
      {path("file"), path("dir/../file"), true},
      {path("file"), path("linkToFile"), true},
      {path("hardLink"), path("file"), true},
      {path("dir"), path("linkToDir"), true},
      {path("file"), path("other"), false},  // the same content is another file
      {path("file"), path("missing"), false},
      {path("missing"), path("missing"), false},
      {path("dangling"), path("dangling"), false},
      {"", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(File::isSameFile(c.first, c.second), c.same) << c.first << " " << c.second;
}

TEST_F(FileTest, SizeOfRegularFilesOnly) {
  for (const PathCase& c : {PathCase{"file", true}, {"linkToFile", true}, {"empty", true}, {"dir", false},
                            {"missing", false}, {"dangling", false}}) {
    // A marker value: when getSize returns false it must leave the caller's variable alone, so 99
    // has to survive. "content" has 7 bytes, also when reached through the link.
    std::uint64_t size = 99;
    EXPECT_EQ(File::getSize(path(c.name), size), c.expected) << c.name;
    EXPECT_EQ(size, !c.expected ? 99U : std::string(c.name) == "empty" ? 0U : 7U) << c.name;
  }
  std::uint64_t size = 0;
  // Absence is an ordinary false, but a status that can't be read for another reason throws, so
  // callers have to be ready for both.
  EXPECT_THROW(File::getSize(path("loop/below"), size), fs::filesystem_error);
}

TEST_F(FileTest, WriteTextReplacesOrAppends) {
  struct Case {
    const char* before;  // null: no file
    bool append;
    const char* after;
  };
  const Case cases[] = {
      {"a longer old text", false, "new"},
      {"old ", true, "old new"},
      {nullptr, false, "new"},
      {nullptr, true, "new"},
  };
  for (const auto& c : cases) {
    const std::string target = path("written");
    // Clears what the previous row wrote, so that the rows with a null "before" really start
    // without a file.
    fs::remove(target);
    if (c.before != nullptr) writeFile(target, c.before);
    EXPECT_TRUE(File::writeText(target, "new", c.append));
    EXPECT_EQ(contentOf(target), c.after) << (c.before ? c.before : "(none)") << " append " << c.append;
  }
}

TEST_F(FileTest, WriteTextReportsEveryFailure) {
  EXPECT_FALSE(File::writeText(path("noSuchDir/file"), "x", false));
  EXPECT_FALSE(fs::exists(path("noSuchDir")));
  // A folder can't be opened for writing, so this fails at the open, unlike the failures at close
  // tested next.
  EXPECT_FALSE(File::writeText(path("dir"), "x", false));
}

TEST_F(FileTest, WritesThatFailAtCloseAreReported) {
  // In a child whose files may not grow at all, the few buffered bytes only fail when they are
  // flushed at close, after the file has opened.
  const std::string target = path("file");
  for (const bool binary : {false, true}) {
    for (const bool append : {false, true}) {
      const int result = quillon::test::runInChild([&] {
        // Exceeding the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write return an error that File can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // Lowers the hard limit as well, which a process without privileges can't raise again;
        // that is why this happens in a child.
        const rlimit limit{0, 0};
        // 10 marks a failed preparation and stays apart from 1, which means that the write wrongly
        // claimed success.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        const bool written =
            binary ? File::writeBinary(target, payloadOf("x"), append) : File::writeText(target, "x", append);
        return written ? 1 : 0;
      });
      EXPECT_EQ(result, 0) << "binary " << binary << " append " << append;
    }
  }
}

const Status written = KitStatus::completedSuccessfully();

TEST_F(FileTest, WriteSafelyCreatesOrReplacesWholeFiles) {
  const std::string target = path("safe");
  ASSERT_EQ(File::writeSafely(target, "first version, long"), written);
  EXPECT_EQ(contentOf(target), "first version, long");
  ASSERT_EQ(File::writeSafely(target, std::string("2nd\0", 4)), written);
  EXPECT_EQ(contentOf(target), std::string("2nd\0", 4));
  ASSERT_EQ(File::writeSafely(target, ""), written);
  EXPECT_EQ(contentOf(target), "");
  EXPECT_EQ(namesIn(dir.path()).count("safe"), 1U);
  // The seven entries of SetUp and "safe". The count has to follow when SetUp makes more or fewer.
  EXPECT_EQ(namesIn(dir.path()).size(), 8U) << "a temporary file was left";
}

TEST_F(FileTest, WriteSafelyWritesPayloads) {
  ASSERT_EQ(File::writeSafely(path("file"), payloadOf(std::string("\0\x02", 2))), written);
  EXPECT_EQ(contentOf(path("file")), std::string("\0\x02", 2));
  // A payload without data is refused with this reason, whereas the empty text in the test above
  // is a valid content and leaves an empty file.
  EXPECT_EQ(File::writeSafely(path("file"), Payload()).getMessage(), "there are no bytes to write");
  EXPECT_EQ(contentOf(path("file")), std::string("\0\x02", 2));
  EXPECT_NE(File::writeSafely(path("notCreated"), Payload()), written);
  EXPECT_FALSE(fs::exists(path("notCreated")));
}

// Every name that fits the folder can be written: the temporary name does not grow with it.
TEST_F(FileTest, WriteSafelyTakesNamesUpToTheLongestTheFolderHolds) {
  // 255 bytes is the usual limit for a file name on Linux. A temporary name made by adding to the
  // target's own name would pass that limit for the longer ones here.
  for (const std::size_t length : {242U, 250U, 255U}) {
    const std::string name(length, 'n');
    ASSERT_EQ(File::writeSafely(path(name), name), written) << length;
    EXPECT_EQ(contentOf(path(name)), name);
  }
  const Status tooLong = File::writeSafely(path(std::string(256, 'n')), "x");
  // The message is left empty because equality looks at category and code; the text is checked on
  // its own in the next line.
  EXPECT_EQ(tooLong, Status(StatusCategory::system, ENAMETOOLONG, ""));
  EXPECT_EQ(tooLong.getMessage(), "file name too long");
}

mode_t modeOf(const std::string& path) {
  struct stat info {};
  // The mask drops the file type and keeps the permission, set-id and sticky bits. A failed stat
  // gives 0, and links are followed.
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A replaced file lends its permission bits only to a file of the same owner, and never its
// set-id or sticky bits; otherwise the umask decides, as for a new file.
TEST_F(FileTest, WriteSafelyKeepsPermissionsOfTheUsersOwnFileOnly) {
  // The umask can't be read without setting it, so it is put to 0 for a moment and restored at
  // once.
  const mode_t mask = umask(0);
  umask(mask);
  const std::string created = path("created");
  ASSERT_EQ(File::writeSafely(created, "x"), written);
  // With a umask of 022, for example, this is 0644.
  EXPECT_EQ(modeOf(created), 0666 & ~mask);

  // A user id that is surely not the current one. Giving a file away needs root, so without it the
  // rows for another user's file fail with the message below.
  const uid_t other = geteuid() == 0 ? 65534 : geteuid() + 1;
  const struct {
    mode_t before;
    bool othersFile;
    mode_t after;
  } cases[] = {{0640, false, 0640}, {06777, false, 0777}, {01755, false, 0755},
               {06777, true, 0666 & ~mask}, {0600, true, 0666 & ~mask}};
  for (const auto& c : cases) {
    // writeSafely leaves a file owned by the current user, as the last check of each round
    // confirms, so the next round starts from an owned file even after a row that gave it away.
    ASSERT_EQ(chmod(created.c_str(), c.before), 0);
    if (c.othersFile && chown(created.c_str(), other, static_cast<gid_t>(-1)) != 0) {
      ADD_FAILURE() << "cannot give the file to another user: the test needs root";
      continue;
    }
    ASSERT_EQ(File::writeSafely(created, "y"), written) << std::oct << c.before;
    EXPECT_EQ(modeOf(created), c.after) << std::oct << c.before << (c.othersFile ? " of another user" : "");
    struct stat info {};
    ASSERT_EQ(stat(created.c_str(), &info), 0);
    // The owner changes back because the file is replaced by a new one and not rewritten in place.
    EXPECT_EQ(info.st_uid, geteuid());
  }
}

TEST_F(FileTest, WriteSafelyRefusesWhatIsNotARegularFileAndSaysWhy) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);  // stands for a device: never a system path here
  // Taken after the fifo is made, so that the comparison at the end covers it too.
  const std::set<std::string> before = namesIn(dir.path());
  const struct {
    std::string path;
    int number;
    const char* reason;
  } cases[] = {{path("linkToFile"), ELOOP, "the path is a symbolic link"},
               {path("dangling"), ELOOP, "the path is a symbolic link"},
               {path("linkToDir"), ELOOP, "the path is a symbolic link"},
               {path("loop"), ELOOP, "the path is a symbolic link"},
               {path("dir"), EISDIR, "the path is a folder"},
               {path("fifo"), EINVAL, "the path is not a regular file"},
               {path("loop/below"), ELOOP, "too many levels of symbolic links"},
               {path("noSuchDir/x"), ENOENT, "no such folder"},
               {path("file/x"), ENOTDIR, "not a directory"},
               {"", ENOENT, "no path was given"}};
  // The path itself is judged, not what it leads to: "linkToFile" is refused although its target
  // is a regular file. The error number and the readable reason are compared separately, since ==
  // ignores the message.
  for (const auto& c : cases) {
    const Status refused = File::writeSafely(c.path, "x");
    EXPECT_EQ(refused, Status(StatusCategory::system, c.number, "")) << c.path << ": " << refused.getMessage();
    EXPECT_EQ(refused.getMessage(), c.reason) << c.path;
  }
  // A refusal must change nothing: the fifo is still a fifo, the link has not been replaced, its
  // target keeps its content, and the dangling link's target has not been created.
  EXPECT_EQ(fs::status(path("fifo")).type(), fs::fifo_file);
  EXPECT_EQ(contentOf(path("file")), "content");
  EXPECT_TRUE(fs::is_symlink(path("linkToFile")));
  EXPECT_FALSE(fs::exists(path("missing")));
  EXPECT_TRUE(fs::is_empty(path("dir")));
  EXPECT_EQ(namesIn(dir.path()), before);
}

TEST_F(FileTest, WriteSafelyInAFolderOfAnotherUserIsDeniedWithTheReason) {
  // Lets other users enter and list the folder but not write in it, so the denial comes from
  // creating the file and not from reaching the folder.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const int result = quillon::test::runInChild([&] {
    // Root passes the permission checks, so the child gives up that identity first. It can't take
    // it back, which is no loss in a child.
    if (geteuid() == 0 && setuid(65534) != 0) return 10;
    const Status denied = File::writeSafely(path("new"), "x");
    return denied.getMessage() == "permission denied" && denied.getCode() == EACCES ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(fs::exists(path("new")));
}

// A file size limit makes the write itself fail after the temporary file exists; the signal that
// passing it raises, whose default would end the process, does not end it.
TEST_F(FileTest, WriteSafelyThatFailsKeepsTheOldFileAndNoTemporary) {
  const std::set<std::string> before = namesIn(dir.path());
  const std::string target = path("file");
  // Both actions must give the same outcome: a returned "file too large" and a process that goes
  // on.
  for (const auto action : {SIG_DFL, SIG_IGN}) {
    // The raw wait status is needed here, because it tells an exit from a death by signal.
    const int status = quillon::test::childWaitStatus([&] {
      std::signal(SIGXFSZ, action);
      const rlimit limit{3, 3};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
      if (File::writeSafely(target, "longer than three bytes").getMessage() != "file too large") return 1;
      struct sigaction after {};
      // With a null new action, sigaction only reads the current one.
      sigaction(SIGXFSZ, nullptr, &after);
      return after.sa_handler == action ? 0 : 2;  // and the action is the caller's again
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (action == SIG_DFL ? "default" : "ignored")
                                                               << ": " << status;
    EXPECT_EQ(contentOf(target), "content");
    EXPECT_EQ(namesIn(dir.path()), before);
  }
}

// Stands for the user's interrupt during a long write: once the write passes a file size limit,
// the signal that exceeding it raises sends the signal under test.
int interruptedBy = 0;
// kill and getpid may both be called inside a signal handler.
extern "C" void interruptTheWrite(int) { ::kill(::getpid(), interruptedBy); }

TEST_F(FileTest, AnInterruptedWriteRemovesItsTemporaryFileAndEndsAsTheSignalWould) {
  const std::set<std::string> before = namesIn(dir.path());
  // A closed terminal or session, an interrupt, a quit, a termination, the user signals, an alarm.
  for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM}) {
    const int status = quillon::test::childWaitStatus([&] {
      interruptedBy = number;
      std::signal(SIGXFSZ, interruptTheWrite);
      // The text is 1 MiB, so the limit of 4096 bytes is passed in the middle of the write, when
      // the temporary file already exists.
      const rlimit limit{4096, 4096};
      const rlimit noCore{0, 0};  // SIGQUIT would leave one
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || setrlimit(RLIMIT_CORE, &noCore) != 0) return 10;
      File::writeSafely(path("file"), std::string(1 << 20, 'x'));
      return 11;  // the signal did not end the run
    });
    // The process must die of the very signal that was sent, so that a shell or parent sees an
    // ordinary interrupt and not an exit code. The temporary file has to be gone before that.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << number << ": " << status;
    EXPECT_EQ(contentOf(path("file")), "content");
    EXPECT_EQ(namesIn(dir.path()), before);
  }
}

TEST_F(FileTest, WriteSafelyLeavesTheSignalActionsAsTheyWere) {
  // An interrupt ignored, and a hang-up ignored as nohup leaves it.
  for (const int ignored : {SIGINT, SIGHUP}) {
    // The other signal keeps its default action, so one run checks that an ignored and a default
    // action both come back unchanged.
    const int other = ignored == SIGINT ? SIGHUP : SIGINT;
    const int result = quillon::test::runInChild([&] {
      std::signal(ignored, SIG_IGN);
      interruptedBy = ignored;
      std::signal(SIGXFSZ, interruptTheWrite);
      const rlimit limit{4096, 4096};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
      // An ignored signal stays ignored: the write fails at the limit instead.
      if (File::writeSafely(path("file"), std::string(1 << 20, 'x')).getCode() != EFBIG) return 1;
      // Fits under the limit, so the handler is not called, and it shows that the failed write
      // before it does not hinder the next.
      if (File::writeSafely(path("file"), "small") != written) return 2;
      struct sigaction kept {};
      struct sigaction defaulted {};
      struct sigaction fileSize {};
      // These calls only read the three actions. The handler for SIGXFSZ must be the test's own
      // again, although writeSafely has to deal with that signal during the write.
      sigaction(ignored, nullptr, &kept);
      sigaction(other, nullptr, &defaulted);
      sigaction(SIGXFSZ, nullptr, &fileSize);
      return kept.sa_handler == SIG_IGN && defaulted.sa_handler == SIG_DFL && fileSize.sa_handler == interruptTheWrite
                 ? 0
                 : 3;
    });
    EXPECT_EQ(result, 0) << ignored;
    EXPECT_EQ(contentOf(path("file")), "small");
    // Seven and not eight, because "file" was replaced and no new name was added.
    EXPECT_EQ(namesIn(dir.path()).size(), 7U) << "a temporary file was left";
  }
}

TEST_F(FileTest, WriteSafelyRelativeToTheWorkingDirectory) {
  const int result = quillon::test::runInChild([&] {
    // The working directory belongs to the whole process, so it is changed in a child. A bare name
    // has no folder part, and the file must still land in the current folder.
    if (chdir(dir.path().c_str()) != 0) return 10;
    return File::writeSafely("relative", "here") == written ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(contentOf(path("relative")), "here");
}

// For locks that are either free or held throughout, where waiting longer would not change the
// answer.
constexpr std::chrono::milliseconds shortWait{50};

bool timedOut(const FileLock& lock) {
  // The code matters as much as the missing lock: EWOULDBLOCK means that someone else holds it,
  // while a refused path gives another error, such as ELOOP.
  return !lock.isHeld() && lock.getStatus() == Status(StatusCategory::system, EWOULDBLOCK, "");
}

TEST_F(FileTest, FileLockIsHeldByOneHolderAtATime) {
  const std::string lockFile = path("lock");
  {
    const FileLock first(lockFile, shortWait);
    ASSERT_TRUE(first.isHeld());
    EXPECT_EQ(first.getStatus(), Status());
    EXPECT_TRUE(fs::is_regular_file(lockFile));
    // Another open of the file is another holder, in this process too.
    EXPECT_TRUE(timedOut(FileLock(lockFile, shortWait)));
    // A wait of 0 fails at once in the same way as a wait that runs out.
    EXPECT_TRUE(timedOut(FileLock(lockFile, std::chrono::milliseconds(0))));
  }
  // The end of the block destroyed the first lock and so released it.
  EXPECT_TRUE(FileLock(lockFile, shortWait).isHeld());
  EXPECT_TRUE(fs::exists(lockFile)) << "the lock file stays for the next holder";
}

TEST_F(FileTest, FileLockWaitsForTheHolderToLetGo) {
  const std::string lockFile = path("lock");
  // Held by pointer so that the thread can destroy it, and with it release the lock, at a chosen
  // moment.
  auto holder = std::make_unique<FileLock>(lockFile, shortWait);
  ASSERT_TRUE(holder->isHeld());
  std::thread release([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    holder.reset();
  });
  // The constructor blocks until the lock is free. The thread lets go after about 100 ms, so the
  // 30 seconds are only an upper bound for a slow machine.
  const FileLock waiter(lockFile, std::chrono::seconds(30));
  release.join();
  EXPECT_TRUE(waiter.isHeld());
}

TEST_F(FileTest, FileLockGoesWithTheProcessThatHeldIt) {
  const std::string lockFile = path("lock");
  // The child ends without letting go: the system releases the lock with its open files.
  const int result = quillon::test::runInChild([&]() -> int {
    const FileLock held(lockFile, shortWait);
    // _Exit runs no destructors, so FileLock can't release the lock itself. The second attempt
    // first proves that the lock was really in force.
    std::_Exit(held.isHeld() && !FileLock(lockFile, shortWait).isHeld() ? 0 : 1);
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(FileLock(lockFile, shortWait).isHeld());
}

TEST_F(FileTest, FileLockRefusesWhatIsNotARegularFile) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  const struct {
    const char* name;
    int error;
  } cases[] = {{"linkToFile", ELOOP}, {"dangling", ELOOP}, {"linkToDir", ELOOP}, {"loop", ELOOP},
               {"dir", EISDIR},       {"fifo", EINVAL},    {"noSuchDir/lock", ENOENT}};
  const std::set<std::string> before = namesIn(dir.path());
  for (const auto& c : cases) {
    // The same kinds of path are refused as in writeSafely and with the same error numbers, but
    // the message stays the general one, so callers have to go by the code.
    const FileLock refused(path(c.name), shortWait);
    EXPECT_FALSE(refused.isHeld()) << c.name;
    EXPECT_EQ(refused.getStatus(), Status(StatusCategory::system, c.error, "")) << c.name;
    EXPECT_EQ(refused.getStatus().getMessage(), "System error.") << c.name;
  }
  // No refused attempt may create a lock file, neither under the given name nor, for "dangling",
  // at the link's target.
  EXPECT_EQ(namesIn(dir.path()), before);
  EXPECT_FALSE(fs::exists(path("missing")));
  EXPECT_EQ(contentOf(path("file")), "content");
}

TEST_F(FileTest, ReadTrees) {
  writeFile(path("tree.xml"), "<a><b>1</b><c x=\"2\"/></a>");
  writeFile(path("tree.json"), R"({"a": {"b": "1"}})");
  quillon::test::LogCapture log;
  const auto xml = File::readXml(path("tree.xml"));
  EXPECT_EQ(xml.get<std::string>("a.b"), "1");
  // The property tree keeps an element's attributes in a child called "<xmlattr>".
  EXPECT_EQ(xml.get<std::string>("a.c.<xmlattr>.x"), "2");
  EXPECT_EQ(File::readJson(path("tree.json")).get<std::string>("a.b"), "1");
  EXPECT_EQ(log.text(), "");
}

TEST_F(FileTest, UnreadableTreesAreEmpty) {
  struct Case {
    const char* content;  // null: no file
    bool json;
    const char* record;   // null: no record
  };
  // The readers differ for a missing file: readXml says nothing, readJson logs an error. The
  // expected records include the place of the log call in File.cpp, so they have to be changed
  // along when those calls move.
  const Case cases[] = {
      {nullptr, false, nullptr},
      {"<a><b>1</b>", false, "[error] File.cpp(96) readXml: Error parsing xml: "},
      {"<a>1</a><", false, "[error] File.cpp(96) readXml: Error parsing xml: "},
      {nullptr, true, "[error] File.cpp(117) readJson: Error parsing json: "},
      {R"({"a": {"b": "1"})", true, "[error] File.cpp(117) readJson: Error parsing json: "},
  };
  for (const auto& c : cases) {
    const std::string file = path("tree");
    fs::remove(file);
    if (c.content != nullptr) writeFile(file, c.content);
    // Created anew for each row and after the file is written, so that the text holds the records
    // of this one read.
    quillon::test::LogCapture log;
    const auto tree = c.json ? File::readJson(file) : File::readXml(file);
    EXPECT_TRUE(tree.empty()) << (c.content ? c.content : "(none)");
    const std::string text = log.text();
    if (c.record == nullptr) {
      EXPECT_EQ(text, "");
    } else {
      EXPECT_THAT(text, HasSubstr(c.record));
      // Exactly one line end means one record: the parser's message must not spread over several
      // lines.
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
  }
}

}  // namespace
}  // namespace vesk::core
