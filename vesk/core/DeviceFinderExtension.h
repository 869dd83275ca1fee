/*
 * Defines the plug-in interface through which a scan's device list is reworked in place; the
 * device manager keeps clones, sorts them by priority and calls each in turn.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vesk/core/Device.h"

namespace vesk::core {

// Completes or adjusts the list of found devices after every finder ran; lower priorities run first.
class DeviceFinderExtension {
 public:
  static constexpr std::uint8_t defaultPriority = 100;

  explicit DeviceFinderExtension(const std::string& name, std::uint8_t priority = defaultPriority)
      : name(name), priority(priority) {}
  virtual ~DeviceFinderExtension() = default;

  // An entry may be left null to drop its device: the scan skips nulls, though later extensions
  // still see them.
  virtual void run(FoundDevices& devices) = 0;
  virtual std::unique_ptr<DeviceFinderExtension> clone() const = 0;
  virtual void copy(const DeviceFinderExtension& other) {
    name = other.getName();
    priority = other.getPriority();
  }

  std::string getName() const { return name; }
  std::uint8_t getPriority() const { return priority; }

 protected:
  DeviceFinderExtension(const DeviceFinderExtension&) = default;
  DeviceFinderExtension& operator=(const DeviceFinderExtension&) = default;

 private:
  std::string name;
  std::uint8_t priority;
};

}  // namespace vesk::core
