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

}  // namespace quillon::simulator
