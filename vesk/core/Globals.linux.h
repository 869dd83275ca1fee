#pragma once

// Process-level platform functions: the root check, the program's own directory, shell commands,
// error texts and thin wrappers over the dynamic loader and close(2).

#include <cstdint>
#include <string>
#include <vector>

namespace vesk::core {

// True when the effective user id is 0; the real user id plays no part.
bool isRoot();

// The real directory of the running program's file (links resolved), ending in "/"; "./" when it
// cannot be determined.
std::string getExecutableDirectory();

// Runs the command through the shell and appends the non-empty lines of its standard output to
// lines. True when the command could be started; its exit status is not examined.
bool callCommand(const std::string& command, std::vector<std::string>& lines);

// As above; quiet appends " 2>/dev/null" to the command first.
bool callCommand(const std::string& command, std::vector<std::string>& lines, bool quiet);

// Runs "command arguments 2>&1" and returns its whole output without line feeds; exitStatus gets
// the command's exit code, or 1 when it could not be started.
std::string runCommand(const std::string& command, const std::string& arguments, std::int32_t& exitStatus);

std::string getErrorText(std::int32_t errorNumber);

// dlopen with RTLD_LAZY; null on failure.
void* openLibrary(const std::string& name);

// dlsym in the given library; null when not found or when there is no library.
void* getLibrarySymbol(void* library, const std::string& name);

// close(2): 0 on success, -1 on failure; the caller's variable is left as it is.
std::int32_t closeHandle(std::int32_t& descriptor);

}  // namespace vesk::core
