/*
 * Exercises the Linux shared-library connection against a small fixture library: opening, closing,
 * symbol lookup, cloning, copying and unloading. Results are judged from three sides: the returned
 * status, the text collected in the in-memory log, and the dynamic loader, which is asked whether
 * a library is still mapped. The fixture has to be unmapped again when a test ends, because the
 * last test expects it gone. Tests that set no-delete therefore work on a copy in a temporary
 * folder.
 */
#include "vesk/connections/linux/connection_dll_linux/Connection_DLL_Linux.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "support/TempDir.h"
#include "vesk/core/Logging.h"

namespace vesk::connections::dll {
namespace {

const std::string fixture = DLL_FIXTURE_PATH;

// A library opened with no-delete stays mapped for the rest of the process; such tests load a
// copy of their own, so the fixture itself can still be seen to unload.
std::string privateCopy(const quillon::test::TempDir& dir) {
  // The loader recognises a library by the file behind the path, so a real copy counts as a
  // separate library, where a symbolic link to the fixture would not.
  const std::string copy = dir.file("dll_fixture_copy.so");
  boost::filesystem::copy_file(fixture, copy);
  return copy;
}

bool libraryIsMapped(const std::string& path) {
  // RTLD_NOLOAD yields a handle only if the library is already mapped, so asking never loads it. A
  // successful answer adds a reference, which dlclose has to give back, or the check itself would
  // keep the library mapped.
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk::core::initLogging();
    vesk::core::enableMemoryLog();
    vesk::core::enableLogging();
  }
  void TearDown() override {
    vesk::core::disableLogging();
    vesk::core::disableMemoryLog();
  }
  std::string log() const { return vesk::core::getMemoryLog()->str(); }
};

TEST_F(ConnectionTest, OpenTwiceLoadsOnce) {
  Connection connection(fixture);
  EXPECT_EQ(connection.open().getCode(), 0);
  void* handle = connection.getHandle();
  EXPECT_EQ(connection.open().getCode(), 0);
  EXPECT_EQ(connection.getHandle(), handle);
  // The fragment ends at the bracket, so whatever follows it may change without failing the test.
  EXPECT_NE(log().find("Connection_DLL_Linux.cpp("), std::string::npos);
  EXPECT_NE(log().find("isOpen: Handle is NULL. Connection must be closed."), std::string::npos);
  EXPECT_NE(log().find("open: Opened connection to " + fixture), std::string::npos);
  EXPECT_NE(log().find("open: Connection already opened for " + fixture), std::string::npos);
}

TEST_F(ConnectionTest, FailedOpenGivesSystemStatus) {
  quillon::test::TempDir dir;
  const std::string missing = dir.file("missing.so");
  Connection connection(missing);
  const vesk::core::Status status = connection.open();
  EXPECT_EQ(status.getCategory(), 1);
  EXPECT_EQ(status.getMessage(), "System error.");
  EXPECT_FALSE(connection.isOpen());
  // The loader's own wording comes after this prefix and varies between systems, so it is not
  // compared.
  EXPECT_NE(log().find("Unable to load " + missing + ". System error: "), std::string::npos);
  EXPECT_EQ(connection.close().getCode(), 0);
}

TEST_F(ConnectionTest, CloseWithoutOpenSucceeds) {
  Connection connection(fixture);
  const vesk::core::Status status = connection.close();
  EXPECT_TRUE(status.is(0, 0));
  EXPECT_FALSE(connection.isOpen());
}

TEST_F(ConnectionTest, LoadFunction) {
  Connection connection(fixture);
  EXPECT_EQ(connection.loadFunction("fixtureAnswer"), nullptr);  // not open: no global lookup
  EXPECT_NE(log().find("Failed to load fixtureAnswer. OS error: "), std::string::npos);
  ASSERT_EQ(connection.open().getCode(), 0);
  auto answer = reinterpret_cast<int (*)()>(connection.loadFunction("fixtureAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(connection.loadFunction("noSuchFunction"), nullptr);
  EXPECT_NE(log().find("loadFunction: Failed to load noSuchFunction. OS error: "), std::string::npos);
}

TEST_F(ConnectionTest, CloneIsClosedAndCopyKeepsOwnPath) {
  Connection connection(fixture);
  ASSERT_EQ(connection.open().getCode(), 0);
  auto clone = connection.clone();
  auto* dllClone = dynamic_cast<Connection*>(clone.get());
  ASSERT_NE(dllClone, nullptr);
  EXPECT_FALSE(dllClone->isOpen());
  EXPECT_EQ(dllClone->getPath(), fixture);
  EXPECT_TRUE(connection.isOpen());

  // A clone's no-delete flag is false whatever the original's: its library unloads again.
  const quillon::test::TempDir dir;
  Connection noDelete(privateCopy(dir));
  noDelete.setNoDelete(true);
  {
    auto unpinned = noDelete.clone();
    ASSERT_EQ(unpinned->open().getCode(), 0);
    EXPECT_TRUE(libraryIsMapped(noDelete.getPath()));
  }
  // The clone was destroyed at the end of the block above, which unloaded the copy; had it
  // inherited the flag, the library would still be mapped.
  EXPECT_FALSE(libraryIsMapped(noDelete.getPath()));

  Connection other("other.so");
  other.copy(connection);  // the Linux connection's own copy takes nothing
  EXPECT_EQ(other.getPath(), "other.so");
  // The cast selects the overload that takes the common base type. It carries the path over but no
  // handle, so the target stays unopened even though the source is open.
  other.copy(static_cast<const common::dll::Connection&>(connection));
  EXPECT_EQ(other.getPath(), fixture);
  EXPECT_EQ(other.getHandle(), nullptr);
  connection.close();
}

TEST_F(ConnectionTest, CheckPartitionsSaysNone) {
  Connection connection(fixture);
  const vesk::core::Status status = connection.checkPartitions();
  EXPECT_TRUE(status.is(0, 3));
  EXPECT_EQ(status.getMessage(), "Device has no partitions.");
}

TEST_F(ConnectionTest, DestroyingOpenConnectionUnloadsUnlessNoDelete) {
  {
    Connection connection(fixture);
    ASSERT_EQ(connection.open().getCode(), 0);
    EXPECT_TRUE(libraryIsMapped(fixture));
  }
  // Holds only if nothing else in the process still has the fixture open, since the loader unmaps
  // a library when its last reference goes.
  EXPECT_FALSE(libraryIsMapped(fixture));
  const quillon::test::TempDir dir;
  const std::string pinned = privateCopy(dir);
  {
    Connection connection(pinned);
    connection.setNoDelete(true);
    ASSERT_EQ(connection.open().getCode(), 0);
  }
  EXPECT_TRUE(libraryIsMapped(pinned));
}

}  // namespace
}  // namespace vesk::connections::dll
