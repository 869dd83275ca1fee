/*
 * Reads whole files and appends single lines through plain POSIX calls. A read opens the path
 * first, judges the open descriptor, and hands the content over only after reaching the end of the
 * file, so a refused read leaves the caller's text untouched. An append reports nothing back: if
 * the open or a write fails, the line or its rest is dropped.
 */
#include "simulator/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace quillon::simulator {

FileRead readRegularFile(const std::string& path, std::size_t limit, bool followLink, std::string& text,
                         std::string& reason) {
  // Non-blocking, so that a fifo is opened at once and then refused instead of holding the call.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
  if (descriptor < 0) {
    if (errno == ENOENT) return FileRead::absent;
    // O_NOFOLLOW makes open fail with ELOOP on a symbolic link; when links are followed, ELOOP
    // means too many of them, and the system's own text fits.
    reason = errno == ELOOP && !followLink ? "it is a symbolic link" : std::strerror(errno);
    return FileRead::refused;
  }
  struct stat status {};
  FileRead result = FileRead::refused;
  // Asking the descriptor, not the path, ensures that the file checked is the one read below.
  if (::fstat(descriptor, &status) != 0) {
    reason = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    reason = "it is not a regular file";
  } else if (static_cast<std::uint64_t>(status.st_size) > limit) {
    reason = "it is larger than " + std::to_string(limit) + " bytes";
  } else {
    std::string content;
    char block[65536];
    result = FileRead::read;
    for (;;) {
      const ssize_t count = ::read(descriptor, block, sizeof block);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) {
        reason = std::strerror(errno);
        result = FileRead::refused;
        break;
      }
      if (count == 0) break;
      content.append(block, static_cast<std::size_t>(count));
      if (content.size() > limit) {  // it grew while being read
        reason = "it is larger than " + std::to_string(limit) + " bytes";
        result = FileRead::refused;
        break;
      }
    }
    if (result == FileRead::read) text = std::move(content);
  }
  ::close(descriptor);
  return result;
}

void appendLine(const std::string& path, const std::string& line) {
  if (path.empty()) return;
  // O_APPEND puts each write at the current end, so lines added by others meanwhile are not
  // overwritten.
  const int file = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (file < 0) return;
  const std::string text = line + '\n';
  // A write may take only part of the text, so the loop goes on from what was taken.
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t count = ::write(file, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    done += static_cast<std::size_t>(count);
  }
  ::close(file);
}

}  // namespace quillon::simulator
