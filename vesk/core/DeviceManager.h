#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vesk/core/Attribute.h"
#include "vesk/core/AttributeMap.h"
#include "vesk/core/Device.h"
#include "vesk/core/DeviceFinder.h"
#include "vesk/core/DeviceFinderExtension.h"
#include "vesk/core/ProductIdentifier.h"

namespace vesk::core {

// Discovers devices through registered finders and extensions and owns the list of the last
// scan: ordered (non-RAID devices first, then by device path), numbered by "Index", handed the
// product identifiers and cleared of devices found a second time through an LSI adapter.
// Registered plug-ins are clones owned by the manager. One thread at a time.
class DeviceManager {
 public:
  using Finders = std::vector<std::shared_ptr<DeviceFinder>>;
  using Extensions = std::vector<std::shared_ptr<DeviceFinderExtension>>;
  using ProductIdentifiers = Device::ProductIdentifiers;
  using Devices = std::vector<std::shared_ptr<Device>>;

  DeviceManager();
  virtual ~DeviceManager();
  DeviceManager(const DeviceManager&) = delete;
  DeviceManager& operator=(const DeviceManager&) = delete;

  // Rebuilds the device list. An exception from a plug-in leaves the list empty and passes on.
  virtual void scan();

  Devices& getDevices() { return devices; }
  const Devices& getDevices() const { return devices; }
  Finders& getFinders() { return finders; }
  Extensions& getExtensions() { return extensions; }
  void setIdentifyDevices(bool value) { identifyDevices = value; }

  // A finder or extension replaces the first one of exactly the same name.
  void addFinder(const DeviceFinder& finder);
  void addExtension(const DeviceFinderExtension& extension);
  void addProductIdentifier(const ProductIdentifier& identifier);
  void addDevice(const Device& device);
  void removeFinder(const DeviceFinder& finder);
  // Both renumber the remaining devices from 0 whether or not one was removed; false on an
  // empty list or when no device matched.
  bool removeDevice(std::uint32_t index);
  bool removeDevice(const std::shared_ptr<Device>& device);

  std::shared_ptr<DeviceFinder> getFinder(const std::string& name) const;
  std::shared_ptr<DeviceFinderExtension> getExtension(const std::string& name) const;

  // The first device that matches, or an empty handle. Empty texts match nothing.
  std::shared_ptr<Device> getDeviceByIndex(std::uint32_t index) const;
  std::shared_ptr<Device> getDeviceBySerialNumber(const std::string& serialNumber) const;
  std::shared_ptr<Device> getDeviceByDevicePath(const std::string& devicePath) const;
  std::shared_ptr<Device> getDeviceByCSMIIdentifiers(std::uint32_t port, std::uint64_t address) const;
  // Turns a device interface path into the instance identifier that "PNPString" holds.
  std::shared_ptr<Device> getDeviceByDriveId(const std::string& driveId) const;
  std::shared_ptr<Device> getDeviceByDriveLetter(const std::string& driveLetter) const;
  std::shared_ptr<Device> getDeviceBySerialNumberAndPartition(const std::string& partitionPath,
                                                              const std::string& serialNumber) const;
  // The identifier's name picks the lookup ("Index", "SerialNumber", "CSMIIdentifiers",
  // "DriveId", "DriveLetter", "Path", "Generic"); its string value is the text looked for.
  std::shared_ptr<Device> GetDevice(const Attribute& identifier) const;

  // Drops every device whose serial number another device with a different path shares while
  // its own path names an LSI adapter; of adapter entries that only share it among themselves,
  // the first stays.
  void removeDuplicateLSIDevices();

  static std::string getAttributeText(const AttributeMap& attributes, const Attribute& definition) {
    return attributeText(attributes, definition);
  }
  static bool getAttributeFlag(const AttributeMap& attributes, const Attribute& definition) {
    return attributeFlag(attributes, definition);
  }

 private:
  void orderAndDescribe();
  void renumber();
  bool eraseDevice(Devices::iterator found);

  Finders finders;
  Extensions extensions;
  ProductIdentifiers productIdentifiers;
  Devices devices;
  bool identifyDevices = false;
};

}  // namespace vesk::core
