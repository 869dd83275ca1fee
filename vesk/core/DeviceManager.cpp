/*
 * Builds and serves the list of devices. A scan lets the finders fill a list, the extensions
 * rework it, then takes the devices over, sorts, identifies and numbers them, and finally drops
 * adapter entries that repeat another device. Each plug-in is held as a clone, so registration
 * must come before the scan that should use it. The lookups walk the list and compare attributes,
 * returning the first match or null, and the Index attribute is rewritten after removals so that
 * it follows list order.
 */
#include "vesk/core/DeviceManager.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "vesk/core/Attributes.h"
#include "vesk/core/Bytes.h"
#include "vesk/core/Logging.h"
#include "vesk/core/Strings.h"
#include "vesk/core/XmlConverter.h"

namespace vesk::core {
namespace {

// Serves both as the mark for a missing number and as the largest value a parsed number may have.
constexpr std::uint32_t noIndex = 0xFFFFFFFFU;

std::string devicePath(const Device& device) { return attributeText(device.getAttributes(), attributes::DevicePath()); }
std::string serialNumber(const Device& device) {
  return attributeText(device.getAttributes(), attributes::SerialNumber());
}
bool isAdapterPath(const std::string& path) { return contains(path, "LSI", true); }

// A number attribute's first bytes, at most four; all bits set when it is absent or empty.
std::uint32_t numberOf(const Device& device, const Attribute& definition) {
  const AttributeMap::Entry* entry = device.getAttributes().findAttribute(definition.getName());
  if (entry == nullptr || entry->second.getSize() == 0) return noIndex;
  return static_cast<std::uint32_t>(attributeNumber(entry->second, 4));
}

void setIndex(Device& device, std::uint32_t index) {
  device.setAttribute(Attribute(attributes::Index(), static_cast<std::int32_t>(index)));
}

// Devices that are not RAID members come first, and within each group the paths are compared
// character by character, so a path ending in 10 sorts before one ending in 2.
bool compareDevices(const std::shared_ptr<Device>& a, const std::shared_ptr<Device>& b) {
  const bool aRaid = attributeFlag(a->getAttributes(), attributes::RAIDMember());
  const bool bRaid = attributeFlag(b->getAttributes(), attributes::RAIDMember());
  if (aRaid != bRaid) return bRaid;
  return devicePath(*a) < devicePath(*b);
}

// Decimal digits whose value fits in 32 bits.
bool readUint32(const std::string& text, std::uint32_t& value) {
  // The text must be known to be digits that fit in 64 bits before it is converted; the comparison
  // below then narrows the range, so 4294967296 is refused.
  if (!isNumeric(text) || !fitsIn64Bits(text)) return false;
  const std::uint64_t wide = stringToInt<std::uint64_t>(text);
  if (wide > noIndex) return false;
  value = static_cast<std::uint32_t>(wide);
  return true;
}

// One to eight hexadecimal digits without a prefix.
bool isShortHex(const std::string& text) {
  // Eight digits are the most a 32-bit value can hold. The cast to unsigned char is needed because
  // isxdigit is undefined for negative char values.
  return !text.empty() && text.size() <= 8 &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// The newcomer goes to the end rather than into the old slot, so registering a finder again also
// moves it to the end of the calling order.
template <class Plugins>
void replaceByName(Plugins& plugins, typename Plugins::value_type added) {
  const auto same = std::find_if(plugins.begin(), plugins.end(),
                                 [&](const auto& plugin) { return plugin->getName() == added->getName(); });
  if (same != plugins.end()) plugins.erase(same);
  plugins.push_back(std::move(added));
}

template <class Plugins>
typename Plugins::value_type findByName(const Plugins& plugins, const std::string& name) {
  for (const auto& plugin : plugins) {
    if (plugin->getName() == name) return plugin;
  }
  return nullptr;
}

}  // namespace

DeviceManager::DeviceManager() = default;

DeviceManager::~DeviceManager() = default;

// Any earlier list is dropped first, including devices added by hand. Callers that still hold a
// device handle keep that object alive, but it is no longer in the list.
void DeviceManager::scan() {
  devices.clear();
  FoundDevices found;
  try {
    for (const auto& finder : finders) {
      VESK_LOG(Severity::info, "Calling device finder: " + finder->getName());
      finder->find(found);
    }
    if (!extensions.empty()) {
      // std::sort is not stable, so extensions of equal priority have no guaranteed order among
      // themselves.
      std::sort(extensions.begin(), extensions.end(),
                [](const auto& a, const auto& b) { return a->getPriority() < b->getPriority(); });
      for (const auto& extension : extensions) {
        VESK_LOG(Severity::info, "Calling device finder extension: " + extension->getName());
        extension->run(found);
      }
    }
    for (auto& device : found) {
      // Ownership moves from the scan's unique handles to shared ones here, and null entries are
      // left out so that the code below can dereference every device.
      if (device) devices.push_back(std::shared_ptr<Device>(std::move(device)));
    }
    // Sorting happens before identification, so the order rests on the paths and RAID flags that
    // finders and extensions supplied.
    std::sort(devices.begin(), devices.end(), compareDevices);
    // Sorted before the list is handed to the devices, since each one runs its identifiers in list
    // order.
    std::sort(productIdentifiers.begin(), productIdentifiers.end(),
              [](const auto& a, const auto& b) { return a->getPriority() < b->getPriority(); });

    std::uint32_t index = 0;
    for (const auto& device : devices) {
      VESK_LOG(Severity::info, "Device " + toString(index));
      // This replaces any product identifiers a finder gave the device. The handles are shared, so
      // all devices use the same identifier objects.
      device->getProductIdentifiers() = productIdentifiers;
      if (identifyDevices) device->identify();
      // Set after identification, so an identifier cannot leave a different Index behind.
      setIndex(*device, index++);

      // Pointers avoid copying the attributes. They lead into the device's map, which must not
      // change until the logging is done.
      std::vector<const Attribute*> described;
      for (const auto& entry : device->getAttributes()) described.push_back(&entry.second);
      std::sort(described.begin(), described.end(), [](const Attribute* a, const Attribute* b) { return *a < *b; });
      for (const Attribute* attribute : described) {
        VESK_LOG(Severity::info, attribute->getDisplayName() + " = " + attribute->getValueAsString());
      }
      for (const auto& partition : device->getPartitions()) {
        VESK_LOG(Severity::info, "Partition: " + attributeText(partition, attributes::Path()));
      }
      for (const auto& set : device->getCommandSets()) {
        VESK_LOG(Severity::info, "Command Set = " + set.first + " supported by Command Path = " + set.second);
      }
      for (const auto& path : device->getCommandPaths()) {
        VESK_LOG(Severity::info, "Command Path: " + path.first);
      }
    }
    // Comes last because the comparison needs serial numbers, which may only be known after
    // identification.
    removeDuplicateLSIDevices();
  } catch (...) {
    // No half-built list survives a failing plug-in.
    devices.clear();
    throw;
  }
}

void DeviceManager::addFinder(const DeviceFinder& finder) {
  replaceByName(finders, std::shared_ptr<DeviceFinder>(finder.clone()));
}

void DeviceManager::addExtension(const DeviceFinderExtension& extension) {
  replaceByName(extensions, std::shared_ptr<DeviceFinderExtension>(extension.clone()));
}

// Unlike finders and extensions, an identifier of the same name is not replaced, so adding it
// twice makes it run twice per device. Devices already in the list are not given it until a scan
// or a direct change.
void DeviceManager::addProductIdentifier(const ProductIdentifier& identifier) {
  productIdentifiers.push_back(identifier.clone());
}

// The stored copy is independent of the caller's device and keeps the Index it came with until the
// list is next numbered.
void DeviceManager::addDevice(const Device& device) { devices.push_back(std::make_shared<Device>(device)); }

void DeviceManager::removeFinder(const DeviceFinder& finder) {
  // The name is taken before anything is erased because the argument may itself be one of the
  // registered finders.
  const std::string name = finder.getName();
  finders.erase(std::remove_if(finders.begin(), finders.end(),
                               [&](const auto& registered) { return registered->getName() == name; }),
                finders.end());
}

// Accepts the end iterator, which means nothing was found.
bool DeviceManager::eraseDevice(Devices::iterator found) {
  const bool removed = found != devices.end();
  if (removed) devices.erase(found);
  renumber();
  return removed;
}

// Keeps the indexes gapless: after removing 1 from 0, 1, 2 the last device becomes 1, so an index
// remembered by a caller may then name another device.
void DeviceManager::renumber() {
  std::uint32_t index = 0;
  for (const auto& device : devices) setIndex(*device, index++);
}

bool DeviceManager::removeDevice(std::uint32_t index) {
  if (devices.empty()) return false;
  return eraseDevice(std::find_if(devices.begin(), devices.end(),
                                  [&](const auto& device) { return numberOf(*device, attributes::Index()) == index; }));
}

// Compares handles, not contents, so a copy of a listed device does not match.
bool DeviceManager::removeDevice(const std::shared_ptr<Device>& device) {
  if (devices.empty()) return false;
  return eraseDevice(std::find(devices.begin(), devices.end(), device));
}

std::shared_ptr<DeviceFinder> DeviceManager::getFinder(const std::string& name) const {
  return findByName(finders, name);
}

std::shared_ptr<DeviceFinderExtension> DeviceManager::getExtension(const std::string& name) const {
  return findByName(extensions, name);
}

// Goes by the stored Index attribute, not by the position in the list.
std::shared_ptr<Device> DeviceManager::getDeviceByIndex(std::uint32_t index) const {
  for (const auto& device : devices) {
    if (numberOf(*device, attributes::Index()) == index) return device;
  }
  return nullptr;
}

std::shared_ptr<Device> DeviceManager::getDeviceBySerialNumber(const std::string& serial) const {
  // A device without a serial number reads as empty text, so an empty request would otherwise
  // match it.
  if (serial.empty()) return nullptr;
  for (const auto& device : devices) {
    if (equals(serialNumber(*device), serial, true)) return device;
  }
  return nullptr;
}

std::shared_ptr<Device> DeviceManager::getDeviceByDevicePath(const std::string& path) const {
  if (path.empty()) return nullptr;
  for (const auto& device : devices) {
    if (equals(devicePath(*device), path, true)) return device;
  }
  return nullptr;
}

std::shared_ptr<Device> DeviceManager::getDeviceByCSMIIdentifiers(std::uint32_t port, std::uint64_t address) const {
  for (const auto& device : devices) {
    if (!attributeFlag(device->getAttributes(), attributes::CSMI())) continue;
    if (numberOf(*device, attributes::SCSIPortNumber()) != port) continue;
    const Attribute sas = device->getAttribute(attributes::SASAddress());
    // The size must be exactly 8 before the bytes are read, which also rules out a device without
    // a stored address.
    if (sas.getSize() == 8 && readLe64(sas.getPayload().getData(), 0) == address) return device;
  }
  return nullptr;
}

std::shared_ptr<Device> DeviceManager::getDeviceByDriveId(const std::string& driveId) const {
  std::string id = driveId;
  if (contains(id, "\\\\?\\", true)) {
    replaceAll(id, "#", "\\");
    if (id.size() <= 4) return nullptr;
    id.erase(0, 4);
    const std::size_t brace = id.rfind('{');
    // The test against 0 keeps brace - 1 from wrapping.
    if (brace != std::string::npos && brace != 0) id.erase(brace - 1);
  } else if (id.size() <= 4) {
    return nullptr;
  }
  // The comparison below is exact, so a device is found only if its PNPString is in upper case.
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (id.empty()) return nullptr;
  for (const auto& device : devices) {
    if (attributeText(device->getAttributes(), attributes::PNPString()) == id) return device;
  }
  return nullptr;
}

namespace {

bool hasPartitionPath(const Device& device, const std::string& path) {
  return std::any_of(device.getPartitions().begin(), device.getPartitions().end(),
                     [&](const AttributeMap& partition) { return attributeText(partition, attributes::Path()) == path; });
}

}  // namespace

std::shared_ptr<Device> DeviceManager::getDeviceByDriveLetter(const std::string& driveLetter) const {
  // A partition without a path reads as empty text, so an empty letter must be refused before the
  // search.
  if (driveLetter.empty()) return nullptr;
  for (const auto& device : devices) {
    if (hasPartitionPath(*device, driveLetter)) return device;
  }
  return nullptr;
}

// Only the first device with this serial number is examined; if it lacks the partition, the result
// is null even when a later device has both.
std::shared_ptr<Device> DeviceManager::getDeviceBySerialNumberAndPartition(const std::string& partitionPath,
                                                                           const std::string& serial) const {
  const std::shared_ptr<Device> device = getDeviceBySerialNumber(serial);
  return device && !partitionPath.empty() && hasPartitionPath(*device, partitionPath) ? device : nullptr;
}

// The attribute's name chooses the kind of lookup and its text is the key. The text is expected to
// end in a terminating byte, which is cut off, and empty text or an unknown name gives null.
std::shared_ptr<Device> DeviceManager::GetDevice(const Attribute& identifier) const {
  const std::string kind = identifier.getName();
  const Payload& value = identifier.getPayload();
  const std::string text =
      value.getSize() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(value.getData()), value.getSize() - 1);
  if (text.empty()) return nullptr;
  if (kind == XmlVocabulary::Index) {
    std::uint32_t index = 0;
    return readUint32(text, index) ? getDeviceByIndex(index) : nullptr;
  }
  if (kind == XmlVocabulary::SerialNumber) return getDeviceBySerialNumber(text);
  if (kind == XmlVocabulary::CSMIIdentifiers) {
    const std::vector<std::string> pieces = splitString(text, ",");
    if (pieces.size() != 2) {
      VESK_LOG(Severity::debug, "Failed to split passed in CSMI string into the two recognized identifiers");
      return nullptr;
    }
    std::uint32_t port = 0;
    // Both pieces are checked before conversion, so malformed text ends as not found. The
    // hexadecimal piece must come without a prefix, as one is added below.
    if (!readUint32(pieces[0], port) || !isShortHex(pieces[1])) return nullptr;
    const std::uint64_t address = byteSwap32(hexToInt<std::uint32_t>("0x" + pieces[1]));
    return getDeviceByCSMIIdentifiers(port, address);
  }
  if (kind == XmlVocabulary::DriveId) return getDeviceByDriveId(text);
  if (kind == XmlVocabulary::DriveLetter) return getDeviceByDriveLetter(text);
  if (kind == XmlVocabulary::Path) return getDeviceByDevicePath(text);
  if (kind == XmlVocabulary::Generic) {
    // A serial number wins over a device path when the text could match either.
    const std::shared_ptr<Device> bySerial = getDeviceBySerialNumber(text);
    return bySerial ? bySerial : getDeviceByDevicePath(text);
  }
  return nullptr;
}

void DeviceManager::removeDuplicateLSIDevices() {
  // Without an adapter path there can be no duplicate, so the pairwise comparison is skipped.
  if (std::none_of(devices.begin(), devices.end(), [](const auto& device) { return isAdapterPath(devicePath(*device)); })) {
    return;
  }
  // Positions must stay fixed while entries are judged, so the decisions are made against this
  // copy of the handles. An entry already judged a duplicate still counts as a match for later
  // ones.
  const Devices snapshot = devices;
  bool removedAny = false;
  // A device is a duplicate when its path names an adapter and another entry with a different
  // path has its serial number: any entry not behind an adapter, or an adapter entry before it.
  const auto isDuplicateLSIDevice = [&](std::size_t position) {
    const Device& device = *snapshot[position];
    const std::string path = devicePath(device);
    const std::string serial = serialNumber(device);
    for (std::size_t other = 0; other < snapshot.size(); ++other) {
      const std::string otherPath = devicePath(*snapshot[other]);
      const std::string otherSerial = serialNumber(*snapshot[other]);
      // This also skips the comparison of an entry with itself.
      if (equals(path, otherPath, true)) {
        VESK_LOG(Severity::info, "DevicePath A = " + otherPath);
        VESK_LOG(Severity::info, "DevicePath B = " + path);
        continue;
      }
      // An empty serial number says nothing about which drive this is.
      if (serial.empty() || !equals(serial, otherSerial, true)) continue;
      VESK_LOG(Severity::info, "Serial Number A: " + otherSerial);
      VESK_LOG(Severity::info, "Serial Number B: " + serial);
      if (!isAdapterPath(path)) continue;
      // Of adapter entries sharing a serial number, the earliest survives: with matches at
      // positions 1 and 3, position 1 ignores the later one and position 3 is dropped. If a match
      // not behind an adapter exists, both are dropped.
      if (isAdapterPath(otherPath) && other > position) continue;
      VESK_LOG(Severity::info, "LSI DevicePath = " + path);
      VESK_LOG(Severity::info, "LSI Serial Number: " + serial);
      removedAny = true;
      return true;
    }
    return false;
  };
  Devices kept;
  for (std::size_t position = 0; position < snapshot.size(); ++position) {
    if (!isDuplicateLSIDevice(position)) kept.push_back(snapshot[position]);
  }
  // With nothing dropped, the devices keep the indexes and attributes the scan gave them.
  if (!removedAny) return;
  devices.swap(kept);
  std::uint32_t index = 0;
  for (const auto& device : devices) {
    VESK_LOG(Severity::info, "Device " + toString(index));
    // The survivors are identified a second time, so identifiers must tolerate being run again on
    // the same device. The Index is set afterwards to close the gaps.
    if (identifyDevices) device->identify();
    setIndex(*device, index++);
  }
}

}  // namespace vesk::core
