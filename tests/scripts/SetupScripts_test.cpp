// The set-up scripts need root. Started by another user they run themselves again through sudo,
// or stop with one line when there is no sudo. The README and the continuous integration name
// them alike.

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Program.h"
#include "support/TempDir.h"
#include "vesk/core/File.h"
#include "vesk/core/Strings.h"

namespace quillon::test {
namespace {

namespace fs = boost::filesystem;

constexpr uid_t nobody = 65534;

class SetupScript : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // Copies any user can read, with only what the scripts call before they reach the check.
    fs::create_directories(folder.file("scripts"));
    fs::create_directories(folder.file("bin"));
    for (const char* name : {"as-root.sh", GetParam()}) {
      fs::copy_file(std::string(QUILLON_SOURCE_DIR) + "/scripts/" + name, script(name));
    }
    fs::create_symlink("/usr/bin/dirname", folder.file("bin/dirname"));
    const auto everyone = fs::owner_all | fs::group_read | fs::group_exe | fs::others_read | fs::others_exe;
    for (const auto& path : {folder.path(), folder.path() / "scripts", folder.path() / "bin"}) {
      fs::permissions(path, everyone);
    }
  }

  std::string script(const std::string& name) const { return folder.file("scripts/" + name); }

  // The script run by bash as the user nobody, with nothing but the folder bin on its path.
  ProgramRun runAsNobody() const {
    ProgramOptions options;
    options.user = nobody;
    options.workingDirectory = folder.path().string();
    options.environment = {{"PATH", folder.file("bin")}};
    return runProgram("/bin/bash", {script(GetParam())}, options);
  }

  TempDir folder;
};

TEST_P(SetupScript, RunsItselfAgainThroughSudo) {
  // A sudo that shows how it was called.
  ASSERT_TRUE(vesk::core::File::writeText(folder.file("bin/sudo"), "#!/bin/sh\necho sudo \"$@\"\n", false));
  fs::permissions(folder.file("bin/sudo"), fs::owner_all | fs::others_read | fs::others_exe);
  const ProgramRun run = runAsNobody();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "sudo -- bash " + script(GetParam()) + "\n");
  EXPECT_EQ(run.err, "");
}

TEST_P(SetupScript, WithoutSudoStopsWithOneLine) {
  const ProgramRun run = runAsNobody();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, script(GetParam()) + " needs root: run it in a root shell, or install sudo\n");
}

INSTANTIATE_TEST_SUITE_P(Scripts, SetupScript, ::testing::Values("demo.sh", "test.sh"));

// The README opens with the two set-up commands, indented; the continuous integration runs the
// second one exactly as the README shows it.
TEST(SetupCommands, TheIntegrationRunsTheReadmesTestCommand) {
  const std::string source = QUILLON_SOURCE_DIR;
  std::vector<std::string> commands;
  for (const auto& line : vesk::core::splitString(vesk::core::File::readText(source + "/README.md"), "\n")) {
    if (line.rfind("    bash scripts/", 0) != 0) continue;
    commands.push_back(vesk::core::trimNonPrintable(line.substr(0, line.find('#'))));
  }
  ASSERT_EQ(commands, (std::vector<std::string>{"bash scripts/demo.sh", "bash scripts/test.sh"}));
  const auto run = vesk::core::splitString(vesk::core::File::readText(source + "/.ci/run"), "\n");
  EXPECT_NE(std::find(run.begin(), run.end(), commands[1]), run.end());
}

}  // namespace
}  // namespace quillon::test
