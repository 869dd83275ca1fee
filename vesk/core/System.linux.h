#pragma once

// What the kit knows of the platform it runs on, and the device I/O control wrapper, which this
// platform does not have.

#include <cstdint>
#include <string>
#include <vector>

#include "vesk/core/Status.h"

namespace vesk::core {

// Operating-system names and version texts of the kit's vocabulary.
namespace os {
extern const std::string windows;
extern const std::string windowsPE;
extern const std::string linuxName;
extern const std::string ubuntu;
extern const std::string redhat;
extern const std::string suse;
extern const std::string centOS;
extern const std::string esxi;
extern const std::string redHatEnterpriseLinuxServer;

extern const std::string version6_2_0_0;
extern const std::string version10_0_10240_16405;
extern const std::string version10_0_14393_0;
extern const std::string version10_0_17763_107;
extern const std::string version10_0_20348_169;
extern const std::string defaultVersion;
}  // namespace os

class System {
 public:
  virtual ~System() = default;

  virtual std::string getOperatingSystemName();  // "ESXi"
  virtual std::string getVersion();              // the kernel release, or "" when unknown
  virtual bool callCommand(const std::string& command, std::vector<std::string>& lines);

  bool isWindows() const { return false; }

  // True when the text contains "/dev/" or "LSI", case ignored, anywhere.
  static bool isDevicePath(const std::string& text);
  static void removeRemoteMountPath(std::string& path);
  static std::string getPathSeparator() { return "/"; }
  static Status getSuccessStatus() { return Status(); }
};

class DeviceIOControlUtility {
 public:
  virtual ~DeviceIOControlUtility() = default;

  // Not available on this platform: writes a fatal record and throws std::runtime_error.
  virtual Status sendIoctl(std::int32_t device, std::uint32_t controlCode, const void* input,
                           std::uint32_t inputSize, void* output, std::uint32_t outputSize,
                           std::uint32_t& bytesReturned);
};

}  // namespace vesk::core
