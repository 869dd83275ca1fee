#pragma once

// The parts of the program's entry that decide what a run leaves behind: its exit status, the
// argument record of the debug log, and the debug log file itself.

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// The process status of a result code: 0 to 255 as they are; any other code, device codes above
// 255 and negative ones among them, is 1, so a failure never exits as success.
int exitStatus(std::int32_t code);

// Every argument followed by one blank, the value given after -psidrevert hidden.
std::string argumentText(const std::vector<std::string>& arguments);

// Sends the debug log to the path and switches logging on, only when the path is a regular file
// or does not exist yet; a symbolic link, or anything else, leaves logging off. False then.
bool openDebugLog(const std::string& path);

}  // namespace cli
