#include "CLI/ProgramEntry.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace cli
