/*
 * Answers the kit's platform questions for an ESXi host. The system name is a constant, while the
 * version comes from running a shell command on every call, with nothing cached. The path helpers
 * work on text alone and never touch the file system. Device I/O control always ends in an
 * exception, so callers get no Status back from it.
 */
#include "vesk/core/System.linux.h"

#include <stdexcept>

#include "vesk/core/Globals.linux.h"
#include "vesk/core/Logging.h"
#include "vesk/core/Strings.h"

namespace vesk::core {
namespace os {
const std::string windows = "Windows";
const std::string windowsPE = "WindowsPE";
const std::string linuxName = "Linux";
const std::string ubuntu = "Ubuntu";
const std::string redhat = "Redhat";
const std::string suse = "Suse";
const std::string centOS = "CentOS";
const std::string esxi = "ESXi";
const std::string redHatEnterpriseLinuxServer = "Red Hat Enterprise Linux Server";

const std::string version6_2_0_0 = "6.2.0.0";
const std::string version10_0_10240_16405 = "10.0.10240.16405";
const std::string version10_0_14393_0 = "10.0.14393.0";
const std::string version10_0_17763_107 = "10.0.17763.107";
const std::string version10_0_20348_169 = "10.0.20348.169";
// Copies the string above, so it must stay below it: strings in one source file are constructed in
// the order they are defined.
const std::string defaultVersion = version10_0_10240_16405;
}  // namespace os

namespace {

// Log readers look for these records at these lines.
constexpr std::uint32_t sendIoctlLogLine = 33;
constexpr std::uint32_t getVersionLogLine = 117;

}  // namespace

std::string System::getOperatingSystemName() { return os::esxi; }

std::string System::getVersion() {
  std::vector<std::string> lines;
  std::string version;
  // Only the first output line counts; a failed command or no output leaves the version empty, and
  // the record is still written.
  if (vesk::core::callCommand("uname -r 2>/dev/null", lines) && !lines.empty()) version = lines.front();
  VESK_LOG_AT(Severity::info, getVersionLogLine, "Kernel Version = " + version);
  return version;
}

bool System::callCommand(const std::string& command, std::vector<std::string>& lines) {
  // The qualified name is needed: a plain callCommand would find this member and recurse without
  // end.
  return vesk::core::callCommand(command, lines);
}

bool System::isDevicePath(const std::string& text) {
  return contains(text, "/dev/", true) || contains(text, "LSI", true);
}

void System::removeRemoteMountPath(std::string& path) {
  static const std::string remoteMount = "/mnt/remote";
  // Edits the caller's string in place: "/mnt/remote/a" becomes "/a", and "/mnt/remote" alone
  // becomes empty.
  replaceAll(path, remoteMount, std::string());
}

Status DeviceIOControlUtility::sendIoctl(std::int32_t, std::uint32_t, const void*, std::uint32_t, void*,
                                         std::uint32_t, std::uint32_t&) {
  // Logged before the throw, so the record exists even if a caller swallows the exception;
  // bytesReturned is left unset.
  VESK_LOG_AT(Severity::fatal, sendIoctlLogLine,
              "Attempted to call DeviceIoControl (WINAPI) wrapper method on non-Windows system (probably Linux)");
  throw std::runtime_error("Trying to invoke Windows only functionality! Why did you call this method?");
}

}  // namespace vesk::core
