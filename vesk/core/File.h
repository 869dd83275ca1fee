#pragma once

// Whole-file operations, and a process-wide list of directories with checked forms of them.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "vesk/core/Payload.h"
#include "vesk/core/Status.h"

namespace vesk::core {

class File {
 public:
  // The file's bytes; the Payload without data when it cannot be opened or read whole, and for
  // what has no size below 4 GiB (pipes, devices, huge files).
  static Payload readBinary(const std::string& path);
  // The whole content; "" when the file cannot be opened.
  static std::string readText(const std::string& path);
  static bool isReadable(const std::string& path);

  // True only for an existing directory, links followed; never throws.
  static bool exists(const std::string& path);

  // The size of a regular file (links followed). Throws boost::filesystem::filesystem_error for a
  // failure other than a missing path.
  static bool getSize(const std::string& path, std::uint64_t& size);

  // Replaces the file, or extends it with append. False unless every byte reached the file.
  static bool writeText(const std::string& path, const std::string& text, bool append);
  // As writeText; a Payload without data is refused before the file is opened, so it stays as it was.
  static bool writeBinary(const std::string& path, const Payload& payload, bool append);

  // True when the path itself is a symbolic link, whatever it points at, and also when the
  // path's own status cannot be read for another reason than its absence: callers refuse such
  // a path. Never throws.
  static bool isSymlink(const std::string& path);

  // True when both paths name one existing file, however each is spelled: another relative form,
  // a symbolic link (followed), a hard link. Never throws.
  static bool isSameFile(const std::string& first, const std::string& second);

  // Writes content to path without following a symbolic link there: the content goes to a new
  // file in the same directory (a TemporaryFile), which then replaces the old one in one rename,
  // so readers see the old file or the complete new one. Only a missing path or a regular file is
  // replaced; a file of the running user lends the new one its permission bits (never set-id or
  // sticky bits), any other gets the umask's mode, and the new file gets that mode only once it is
  // whole, just before the rename: until then it is the owner's alone, so no reader its final mode
  // would refuse can open it meanwhile. Success, or why not (category 1 with the error
  // number, its message a reason in lower case: "the path is a symbolic link", "the path is a
  // folder", "the path is not a regular file", "no such folder", or the system's text), leaving
  // no temporary file.
  static Status writeSafely(const std::string& path, const std::string& content);
  // The same for bytes; a Payload without data is refused.
  static Status writeSafely(const std::string& path, const Payload& content);

  // The parsed file; an empty tree (and an error record) when the text does not parse.
  static boost::property_tree::ptree readXml(const std::string& path);
  static boost::property_tree::ptree readJson(const std::string& path);
};

// An exclusive advisory lock (flock) on a lock file, held while the object lives. Runs that read,
// change and replace one shared file take it on one lock file beside it, so their changes
// follow each other instead of overwriting each other; readers need none, since the file is
// replaced in one rename. The lock goes with the open file, so it is released however the
// process ends, and two holders conflict even within one process.
class FileLock {
 public:
  // Opens the lock file at path, creating it when missing, without following a symbolic link
  // there and only when it is a regular file, then waits at most wait for the lock.
  FileLock(const std::string& path, std::chrono::milliseconds wait);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool isHeld() const { return descriptor >= 0; }
  // Success while held; an operating-system status otherwise: EWOULDBLOCK when another holder
  // kept the lock for the whole wait, the open's error number (ELOOP for a link, EINVAL for what
  // is not a regular file) when the lock file cannot be used.
  const Status& getStatus() const { return status; }

 private:
  int descriptor = -1;
  Status status;
};

// Directories whose files the checked operations may touch. A path is admitted when its
// directory (the path itself when it is a directory) is the same file-system object as an entry;
// files in sub-directories are not.
class AllowedDirectories {
 public:
  static AllowedDirectories& getInstance();
  static void destroyInstance();

  // False when the path cannot be normalised (it must exist).
  bool addDirectory(const std::string& path);
  void clear();

  // Turns backslashes into slashes (kept even on failure), then makes the path canonical against
  // the current directory. Throws boost::filesystem::filesystem_error when that cannot be read.
  bool normalizePath(std::string& path) const;
  bool isAllowed(const std::string& normalizedPath) const;
  bool checkPath(const std::string& path) const;

  // The File operations of the same name on the normalised path; a refused path gives the
  // Payload without data, "" or false.
  Payload readBinary(const std::string& path) const;
  std::string readText(const std::string& path) const;
  bool writeText(const std::string& path, const std::string& text, bool append) const;
  bool writeBinary(const std::string& path, const Payload& payload, bool append) const;
  bool isReadable(const std::string& path) const;
  bool getSize(const std::string& path, std::uint64_t& size) const;

 private:
  std::optional<std::string> admitted(const std::string& path) const;

  std::vector<std::string> entries;
};

}  // namespace vesk::core
