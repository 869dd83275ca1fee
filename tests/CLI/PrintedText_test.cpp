// The tool's own texts as the program prints them, run as a user types them: their line breaks
// and tabs lay them out, while what the features library reports stands on the lines of the
// tool's layout (the tests of each family of commands show that).

#include <string>

#include "CLI/DeviceCommands.h"
#include "CLI/VersionFeature.h"

namespace quillon::test {
namespace {

using PrintedText = DeviceCommandTest;

TEST_F(PrintedText, TheToolsOwnTextsKeepTheirLayout) {
  const std::string license = cli::version::licenseNotice + "\nKorvo(R) Quillon " + cli::version::toolVersion +
                              "\n\n" + cli::version::licenseText;
  const struct {
    const char* what;
    const char* line;
    const char* input;
    int status;
    std::string shown;  // what standard output holds
    std::string err;
  } cases[] = {
      {"the licence", "version -all", "", 0,
       "- Version Information -\nName: Korvo(R) Quillon\nVersion: " + cli::version::toolVersion +
           "\nDescription: Interact and configure Korvo SSDs.\nLicense: " + license + "\n\n\n",
       ""},
      // The feature ids of the command table are laid out by its line breaks and tabs.
      {"a command's help", "show -help -korvossd 0 -getfeature 0x8", "", 0,
       "-- Get Feature target is required.\n    \n    \t\tFeature ID - Feature Name\n    \t\t0x1 - Arbitration\n", ""},
      {"the commands one may have meant", "show -foo", "", 201,
       "Syntax Error: Invalid command. Error at or around '-foo'.\nDid you mean: \nshow [-help|-h] ", ""},
      {"the question", "delete -korvossd 1", "n\n", 0, "Cancelled\n",
       "WARNING! You have selected to delete all the data on the drive! \nProceed with the delete? (Y|N): "},
  };
  for (const auto& c : cases) {
    const ProgramRun printed = run(c.line, c.input);
    EXPECT_EQ(printed.status, c.status) << c.what;
    EXPECT_NE(printed.out.find(c.shown), std::string::npos) << c.what << "\n" << printed.out;
    EXPECT_EQ(printed.err, c.err) << c.what;
  }

  // An error of the tool's own: its advice stands on a line of its own.
  configure({{"EnableLog", "true"}});
  useScenario(R"({"enableLogger": 6})");
  const ProgramRun refused = run("show -korvossd 0");
  EXPECT_EQ(refused.status, 4);
  EXPECT_EQ(refused.out, "Error: Invalid debug log file given: " + folder.file("debug.log") +
                             "\nPlease use show -system and set -system to correct log file path.\n");
}

}  // namespace
}  // namespace quillon::test
