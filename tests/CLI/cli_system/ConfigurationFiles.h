#pragma once

// Configuration files for the tests, and a fixture that points the configuration at a fresh folder.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "CLI/cli_system/Configuration.h"
#include "support/TempDir.h"
#include "vesk/core/File.h"

namespace quillon::test {

using Entries = std::vector<std::pair<std::string, std::string>>;

inline Entries defaultEntries() {
  return {{"EnableLog", "false"},
          {"EnableLSIAdapter", "false"},
          {"LogFile", "/var/log/test.log"},
          {"AdditionalFWModDir", ""},
          {"KorvoSSDFeaturesPath", ""}};
}

inline Entries withValue(Entries entries, const std::string& name, const std::string& value) {
  for (auto& entry : entries) {
    if (entry.first == name) entry.second = value;
  }
  return entries;
}

inline Entries without(Entries entries, const std::string& name) {
  Entries kept;
  for (auto& entry : entries) {
    if (entry.first != name) kept.push_back(entry);
  }
  return kept;
}

inline std::string propertyText(const std::string& name, const std::string& value,
                                const std::string& type = "string") {
  return "<Property category=\"attribute\" displayName=\"\" name=\"" + name + "\" size=\"" +
         std::to_string(value.size() + 1) + "\" type=\"" + type + "\" value=\"" + value + "\"/>";
}

inline std::string configurationFile(const Entries& entries, const std::string& extra = "",
                                     const std::string& rootName = cli::system::configurationRootName) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Object category=\"attributeList\" name=\"" +
                     rootName + "\">";
  for (const auto& entry : entries) text += propertyText(entry.first, entry.second);
  return text + extra + "</Object>";
}

// What keeps a change from the configuration's lock: another run holding it (busy), or what is no
// regular file at the lock path. block returns the holder, if any, to keep while the change runs.
struct LockBlocker {
  std::string name;
  bool busy;
  std::function<std::unique_ptr<vesk::core::FileLock>()> block;
};

// Each test gets its own installation directory; nothing reaches the built-in one.
class ConfigurationFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    builtDirectory = cli::system::getInstallationDirectory();
    cli::system::testing::setInstallationDirectory(folder.path().string());
  }
  // The tests after this one find the configuration where the build put it, not in a folder gone.
  void TearDown() override { cli::system::testing::setInstallationDirectory(builtDirectory); }

  // Each blocker replaces the one before; a link points at lockTarget(), which no lock creates.
  std::vector<LockBlocker> lockBlockers() const {
    namespace fs = boost::filesystem;
    const std::string lockPath = folder.file(cli::system::configurationLockFileName);
    const std::string target = lockTarget();
    return {
        {"held by another run", true,
         [lockPath] { return std::make_unique<vesk::core::FileLock>(lockPath, std::chrono::seconds(0)); }},
        {"link at the lock path", false,
         [lockPath, target] {
           fs::remove_all(lockPath);
           fs::create_symlink(target, lockPath);
           return nullptr;
         }},
        {"folder at the lock path", false,
         [lockPath] {
           fs::remove_all(lockPath);
           fs::create_directory(lockPath);
           return nullptr;
         }},
    };
  }
  std::string lockTarget() const { return folder.file("lock-target"); }

  std::string configurationPath() const { return folder.file(cli::system::configurationFileName); }
  void writeFile(const std::string& text) const {
    ASSERT_TRUE(vesk::core::File::writeText(configurationPath(), text, false));
  }
  std::string fileText() const { return vesk::core::File::readText(configurationPath()); }

  TempDir folder;

 private:
  std::string builtDirectory;
};

}  // namespace quillon::test
