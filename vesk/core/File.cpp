#include "vesk/core/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include <boost/filesystem.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "vesk/core/Logging.h"
#include "vesk/core/StatusCatalogue.h"
#include "vesk/core/TemporaryFile.h"

namespace vesk::core {
namespace {

namespace fs = boost::filesystem;

// Log readers look for the parse-error records at these lines.
constexpr std::uint32_t readXmlLogLine = 96;
constexpr std::uint32_t readJsonLogLine = 117;

bool writeStream(const std::string& path, const char* data, std::size_t size, bool append) {
  std::ofstream out(path, std::ios::out | std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  if (!out.is_open()) return false;
  out.write(data, static_cast<std::streamsize>(size));
  out.close();  // a failed flush or close sets the fail bit too
  return !out.fail();
}

bool writeAll(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

Status pathFailure(int number, const char* reason) { return Status(StatusCategory::system, number, reason); }

// Why the path cannot be replaced, or success: it must be missing or a regular file.
Status checkReplaceable(const std::string& path, struct stat& existing, bool& replacing) {
  if (path.empty()) return pathFailure(ENOENT, "no path was given");
  replacing = ::lstat(path.c_str(), &existing) == 0;
  if (!replacing) return errno == ENOENT ? Status() : makeSystemStatusWithReason(errno);
  if (S_ISLNK(existing.st_mode)) return pathFailure(ELOOP, "the path is a symbolic link");
  if (S_ISDIR(existing.st_mode)) return pathFailure(EISDIR, "the path is a folder");
  if (!S_ISREG(existing.st_mode)) return pathFailure(EINVAL, "the path is not a regular file");
  return Status();
}

// The process's umask, read without changing it (a change would hold for every thread's new
// files meanwhile); where the system does not tell it, it is set and restored at once.
mode_t currentUmask() {
  std::ifstream status("/proc/self/status");
  std::string label;
  while (status >> label) {
    mode_t mask = 0;
    if (label == "Umask:" && status >> std::oct >> mask) return mask & 0777;
    status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  const mode_t mask = ::umask(0077);
  ::umask(mask);
  return mask;
}

// The mode the new file gets once it is whole. The file it replaces lends its permission bits
// only when it is the running user's own: another user's mode, and any set-id or sticky bit,
// would not fit a file of this user; otherwise the umask decides, as for any new file.
mode_t finalMode(const struct stat& existing, bool replacing) {
  if (replacing && existing.st_uid == ::geteuid()) return existing.st_mode & 0777;
  return 0666 & ~currentUmask();
}

Status writeBytesSafely(const std::string& path, const char* data, std::size_t size) {
  struct stat existing {};
  bool replacing = false;
  const Status replaceable = checkReplaceable(path, existing, replacing);
  if (replaceable != Status()) return replaceable;

  const fs::path target(path);
  TemporaryFile temporary(target.has_parent_path() ? target.parent_path().string() : std::string(),
                          target.filename().string());
  if (temporary.getStatus() != Status()) return temporary.getStatus();
  const int descriptor = temporary.getDescriptor();
  // The final mode only once every byte is there: until then no one but the owner can read it.
  if (!writeAll(descriptor, data, size) || ::fchmod(descriptor, finalMode(existing, replacing)) != 0 ||
      ::fsync(descriptor) != 0) {
    return makeSystemStatusWithReason(errno);
  }
  // rename replaces whatever is at the path itself, a link that appeared meanwhile included,
  // and never writes through it.
  return temporary.replace(path);
}

template <class Reader>
boost::property_tree::ptree readTree(const std::string& path, Reader read, std::uint32_t line,
                                     const char* function, const std::string& prefix) {
  std::istringstream text(File::readText(path));
  boost::property_tree::ptree tree;
  try {
    read(text, tree);
  } catch (const std::exception& error) {
    logSite(Severity::error, __FILE__, line, function, [&] { return prefix + error.what(); });
    return boost::property_tree::ptree();
  }
  return tree;
}

// How often a waiting lock looks again: short beside the wait, long beside the holder's work.
constexpr std::chrono::milliseconds lockRetryInterval{5};

// The lock file's descriptor, or -1 with errno set.
int openLockFile(const std::string& path) {
  // Without O_NONBLOCK a fifo at the path would hold the open.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
  if (descriptor < 0) return -1;
  struct stat info {};
  const int error = ::fstat(descriptor, &info) != 0 ? errno : (S_ISREG(info.st_mode) ? 0 : EINVAL);
  if (error == 0) return descriptor;
  ::close(descriptor);
  errno = error;
  return -1;
}

// Whether the lock was had before the deadline; errno tells why not.
bool lockBefore(int descriptor, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return true;
    const int error = errno;
    if (error == EINTR) continue;
    const auto now = std::chrono::steady_clock::now();
    if (error != EWOULDBLOCK || now >= deadline) {
      errno = error;
      return false;
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(lockRetryInterval, deadline - now));
  }
}

const char* bytesOf(const Payload& payload) { return reinterpret_cast<const char*>(payload.getData()); }

}  // namespace

Payload File::readBinary(const std::string& path) {
  std::ifstream in(path, std::ios::in | std::ios::binary | std::ios::ate);
  if (!in.is_open()) return Payload();
  const std::streamoff end = in.tellg();
  if (end < 0 || static_cast<std::uint64_t>(end) > std::numeric_limits<std::uint32_t>::max()) return Payload();
  in.seekg(0);
  Payload bytes(static_cast<std::uint32_t>(end));
  if (end > 0 && bytes.getData() == nullptr) return Payload();  // no block for it
  in.read(reinterpret_cast<char*>(bytes.getData()), end);
  if (in.fail()) return Payload();
  return bytes;
}

std::string File::readText(const std::string& path) {
  std::ifstream in(path);
  if (!in.is_open()) return std::string();
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool File::isReadable(const std::string& path) { return std::ifstream(path).is_open(); }

bool File::exists(const std::string& path) {
  boost::system::error_code error;
  return fs::is_directory(fs::status(path, error));
}

bool File::getSize(const std::string& path, std::uint64_t& size) {
  if (!fs::is_regular_file(fs::status(path))) return false;
  size = fs::file_size(path);
  return true;
}

bool File::writeText(const std::string& path, const std::string& text, bool append) {
  return writeStream(path, text.data(), text.size(), append);
}

bool File::writeBinary(const std::string& path, const Payload& payload, bool append) {
  if (payload.getData() == nullptr) return false;
  return writeStream(path, bytesOf(payload), payload.getSize(), append);
}

bool File::isSymlink(const std::string& path) {
  boost::system::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (status.type() == fs::file_not_found) return false;
  return status.type() == fs::symlink_file || status.type() == fs::status_error;
}

bool File::isSameFile(const std::string& first, const std::string& second) {
  struct stat one {};
  struct stat other {};
  return ::stat(first.c_str(), &one) == 0 && ::stat(second.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

Status File::writeSafely(const std::string& path, const std::string& content) {
  return writeBytesSafely(path, content.data(), content.size());
}

Status File::writeSafely(const std::string& path, const Payload& content) {
  if (content.getData() == nullptr) return pathFailure(EINVAL, "there are no bytes to write");
  return writeBytesSafely(path, bytesOf(content), content.getSize());
}

boost::property_tree::ptree File::readXml(const std::string& path) {
  return readTree(
      path, [](std::istream& in, boost::property_tree::ptree& tree) { boost::property_tree::read_xml(in, tree); },
      readXmlLogLine, "readXml", "Error parsing xml: ");
}

boost::property_tree::ptree File::readJson(const std::string& path) {
  return readTree(
      path, [](std::istream& in, boost::property_tree::ptree& tree) { boost::property_tree::read_json(in, tree); },
      readJsonLogLine, "readJson", "Error parsing json: ");
}

FileLock::FileLock(const std::string& path, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  const int opened = openLockFile(path);
  if (opened >= 0 && lockBefore(opened, deadline)) {
    descriptor = opened;
    return;
  }
  status = makeSystemStatus(errno);
  if (opened >= 0) ::close(opened);
}

FileLock::~FileLock() {
  if (descriptor >= 0) ::close(descriptor);  // releases the lock
}

namespace {
std::unique_ptr<AllowedDirectories> allowedDirectories;
}  // namespace

AllowedDirectories& AllowedDirectories::getInstance() {
  if (!allowedDirectories) allowedDirectories = std::make_unique<AllowedDirectories>();
  return *allowedDirectories;
}

void AllowedDirectories::destroyInstance() { allowedDirectories.reset(); }

bool AllowedDirectories::addDirectory(const std::string& path) {
  std::string normalized = path;
  if (!normalizePath(normalized)) return false;
  entries.push_back(normalized);
  return true;
}

void AllowedDirectories::clear() { entries.clear(); }

bool AllowedDirectories::normalizePath(std::string& path) const {
  std::replace(path.begin(), path.end(), '\\', '/');
  const fs::path base = fs::current_path();
  boost::system::error_code error;
  const fs::path canonical = fs::canonical(path, base, error);
  if (error) return false;
  path = canonical.string();
  return true;
}

bool AllowedDirectories::isAllowed(const std::string& normalizedPath) const {
  boost::system::error_code error;
  fs::path directory(normalizedPath);
  if (!fs::is_directory(fs::status(directory, error))) directory = directory.parent_path();
  return std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
    return fs::equivalent(directory, entry, error);  // an entry that has gone matches nothing
  });
}

bool AllowedDirectories::checkPath(const std::string& path) const { return admitted(path).has_value(); }

std::optional<std::string> AllowedDirectories::admitted(const std::string& path) const {
  std::string normalized = path;
  if (!normalizePath(normalized) || !isAllowed(normalized)) return std::nullopt;
  return normalized;
}

Payload AllowedDirectories::readBinary(const std::string& path) const {
  const auto normalized = admitted(path);
  return normalized ? File::readBinary(*normalized) : Payload();
}

std::string AllowedDirectories::readText(const std::string& path) const {
  const auto normalized = admitted(path);
  return normalized ? File::readText(*normalized) : std::string();
}

bool AllowedDirectories::writeText(const std::string& path, const std::string& text, bool append) const {
  const auto normalized = admitted(path);
  return normalized && File::writeText(*normalized, text, append);
}

bool AllowedDirectories::writeBinary(const std::string& path, const Payload& payload, bool append) const {
  const auto normalized = admitted(path);
  return normalized && File::writeBinary(*normalized, payload, append);
}

bool AllowedDirectories::isReadable(const std::string& path) const {
  const auto normalized = admitted(path);
  return normalized && File::isReadable(*normalized);
}

bool AllowedDirectories::getSize(const std::string& path, std::uint64_t& size) const {
  const auto normalized = admitted(path);
  return normalized && File::getSize(*normalized, size);
}

}  // namespace vesk::core
