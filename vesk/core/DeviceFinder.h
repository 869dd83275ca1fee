#pragma once

#include <memory>
#include <string>

#include "vesk/core/Device.h"

namespace vesk::core {

// Discovers devices and appends them to the list a device manager's scan builds.
class DeviceFinder {
 public:
  explicit DeviceFinder(const std::string& name) : name(name) {}
  virtual ~DeviceFinder() = default;

  // Sees the devices the finders before it appended.
  virtual void find(FoundDevices& devices) = 0;
  virtual std::unique_ptr<DeviceFinder> clone() const = 0;
  virtual void copy(const DeviceFinder& other) { name = other.getName(); }

  std::string getName() const { return name; }

 protected:
  DeviceFinder(const DeviceFinder&) = default;
  DeviceFinder& operator=(const DeviceFinder&) = default;

 private:
  std::string name;
};

}  // namespace vesk::core
