#pragma once

#include <cstddef>
#include <string>

namespace quillon::simulator {

enum class FileRead { absent, read, refused };

// Reads the file at `path` whole, without ever waiting on it: a fifo, a device or a folder is
// refused rather than opened for good, and so is a file of more than `limit` bytes and, unless
// `followLink`, a symbolic link. `reason` says why a file was refused.
FileRead readRegularFile(const std::string& path, std::size_t limit, bool followLink, std::string& text,
                         std::string& reason);

// Appends `line` and a line break to the file at `path` (created when absent); nothing for an
// empty path. The open does not wait: a fifo nobody reads drops the line instead of holding the
// caller. The stand-in's entry library shares this unit, so it uses nothing but the C library.
void appendLine(const std::string& path, const std::string& line);

}  // namespace quillon::simulator
