#pragma once

// The parts of the program's entry that decide what a run leaves behind: its exit status, its
// one line on standard output, the argument record of the debug log, and the debug log file itself.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// The process status of a result code: 0 to 255 as they are; any other code, device codes above
// 255 and negative ones among them, is 1, so a failure never exits as success.
int exitStatus(std::int32_t code);

// Puts /dev/null, opened the other way round, on each standard descriptor that is closed: no file
// the run opens takes the place of standard output then, and writing to it fails as it would.
void reserveStandardDescriptors();

// The name on the program's own messages: the last part of the path it was started by, "quillon"
// when that is empty.
std::string shortProgramName(const std::string& invokedAs);

// Ends a run: writes the line, when there is one, and a line feed to standard output and returns
// the exit status of code. When the output did not reach its file whole, standard error gets
// "<name>: write error: <reason>" and the status is 1 instead of 0.
int finishRun(const std::string& name, const std::optional<std::string>& line, std::int32_t code);

// Every argument followed by one blank, the value given after -psidrevert hidden.
std::string argumentText(const std::vector<std::string>& arguments);

// Sends the debug log to the path and switches logging on, only when the path is a regular file
// or does not exist yet; a symbolic link, or anything else, leaves logging off. False then.
bool openDebugLog(const std::string& path);

}  // namespace cli
