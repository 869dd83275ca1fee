#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vesk/core/Attribute.h"
#include "vesk/core/AttributeMap.h"
#include "vesk/core/Command.h"
#include "vesk/core/CommandHistory.h"
#include "vesk/core/CommandPath.h"
#include "vesk/core/CommandResult.h"
#include "vesk/core/Payload.h"
#include "vesk/core/ProductIdentifier.h"
#include "vesk/core/ProtocolIdentifier.h"
#include "vesk/core/Status.h"
#include "vesk/core/XmlObject.h"

namespace vesk::core {

class Device;

// The list a scan's finders and extensions fill; it owns the devices until the manager takes them.
using FoundDevices = std::vector<std::unique_ptr<Device>>;

// The text of a string attribute (its bytes without the terminating zero); empty when the map
// has no attribute named like the definition or its value is empty.
std::string attributeText(const AttributeMap& attributes, const Attribute& definition);
// True when the attribute named like the definition holds a value whose first byte is 1.
bool attributeFlag(const AttributeMap& attributes, const Attribute& definition);
// The first bytes of the value, at most byteCount, read little-endian; the missing bytes are zero.
std::uint64_t attributeNumber(const Attribute& attribute, std::uint32_t byteCount);

// One storage device: its properties, the command paths that reach it and the command sets each
// serves, its identifiers, children and partitions, and the history of the commands sent to it.
// Copies share command paths and identifiers and own deep copies of the children. Commands may
// be sent from several threads; nothing else may change the device meanwhile.
class Device {
 public:
  using CommandPaths = std::map<std::string, std::shared_ptr<CommandPath>>;
  using CommandSets = std::map<std::string, std::string>;
  using ProtocolIdentifiers = std::vector<std::shared_ptr<ProtocolIdentifier>>;
  using ProductIdentifiers = std::vector<std::shared_ptr<ProductIdentifier>>;
  using ChildDevices = std::vector<std::shared_ptr<Device>>;
  using Partitions = std::vector<AttributeMap>;
  // Ordered by the path objects' addresses.
  using CommandPathTimeouts = std::map<std::shared_ptr<CommandPath>, std::uint32_t>;

  static constexpr std::uint64_t unservedSetTimeoutSeconds = 60;
  static constexpr std::uint32_t noPathTimeoutSeconds = 0xFFFFFFFFU;

  Device();
  Device(const Device& other);
  // Safe from the device itself and from one of its own children.
  Device& operator=(const Device& other);
  virtual ~Device();

  virtual bool isCommandSetSupported(const std::string& commandSet) const;
  virtual CommandResult sendCommand(const Command& command);
  // Sends through the path that serves the command's set, or records code 35 when none does;
  // the result goes into the history either way.
  virtual CommandResult sendCommand(const Command& command, const Payload& payload);

  AttributeMap& getAttributes() { return attributes; }
  const AttributeMap& getAttributes() const { return attributes; }
  CommandPaths& getCommandPaths() { return commandPaths; }
  CommandSets& getCommandSets() { return commandSets; }
  const CommandPaths& getCommandPaths() const { return commandPaths; }
  const CommandSets& getCommandSets() const { return commandSets; }
  ProtocolIdentifiers& getProtocolIdentifiers() { return protocolIdentifiers; }
  ProductIdentifiers& getProductIdentifiers() { return productIdentifiers; }
  ChildDevices& getChildDevices() { return childDevices; }
  const ChildDevices& getChildDevices() const { return childDevices; }
  Partitions& getPartitions() { return partitions; }
  const Partitions& getPartitions() const { return partitions; }
  CommandHistory& getCommandHistory() { return commandHistory; }
  const CommandHistory& getCommandHistory() const { return commandHistory; }

  void setAttributes(const AttributeMap& map) { attributes = map; }
  void setAttribute(const Attribute& attribute) { attributes.setAttribute(attribute); }
  bool hasAttribute(const Attribute& attribute) const { return attributes.hasAttribute(attribute); }
  // The stored attribute named like the definition, or the definition itself.
  Attribute getAttribute(const Attribute& definition) const;
  void eraseAttribute(const Attribute& attribute) { attributes.eraseAttribute(attribute); }

  // An empty handle is ignored; a path of the same name is replaced.
  void addCommandPath(const std::shared_ptr<CommandPath>& path);
  std::shared_ptr<CommandPath> getCommandPath(const std::string& name) const;
  void removeCommandPath(const std::string& name) { commandPaths.erase(name); }
  void setCommandSet(const std::string& commandSet, const std::string& pathName) { commandSets[commandSet] = pathName; }
  void removeCommandSet(const std::string& commandSet) { commandSets.erase(commandSet); }

  void addProtocolIdentifier(const ProtocolIdentifier& identifier);
  void addProductIdentifier(const ProductIdentifier& identifier);
  void addChildDevice(const Device& device);
  void addPartition(const AttributeMap& partition) { partitions.push_back(partition); }

  void setCommandHistoryMaxSize(std::uint32_t count) { commandHistory.setMaxSize(count); }

  // Every path's time-out.
  void setTimeout(std::uint64_t nanoseconds);
  void setTimeout(std::int32_t seconds);
  // The time-out of the path that serves the set; nothing when none does.
  void setTimeout(std::uint32_t seconds, const std::string& commandSet);
  // 0 when no path serves the set.
  std::uint64_t getTimeout(const std::string& commandSet) const;
  // 60 when no path serves the set.
  std::uint64_t getTimeoutSeconds(const std::string& commandSet) const;
  // The first of getCommandPathTimeouts; all bits set without any path.
  std::uint32_t getTimeoutSeconds() const;
  CommandPathTimeouts getCommandPathTimeouts() const;
  void setCommandPathTimeouts(const CommandPathTimeouts& timeouts);

  // False without paths; otherwise whether every path can serve this device.
  bool checkCommandPaths();
  // Code 2 when the device has partitions or a path's connection reports some; code 3 otherwise.
  Status checkPartitions();
  // "SectorDataSize" when non-zero, else "SectorSize", else 0.
  std::uint32_t getSectorSize() const;
  // Identifies the children, sets the sector size to 512, runs the protocol and then the product
  // identifiers, and derives "DeviceStatus" and "PhysicalSize". Always succeeds.
  Status identify();
  // "Drive Information": ModelNumber, SerialNumber, Firmware and ErrorString.
  std::unique_ptr<xml::XmlObject> toDriveInformationXml() const;

 private:
  std::shared_ptr<CommandPath> servingPath(const std::string& commandSet) const;

  AttributeMap attributes;
  CommandPaths commandPaths;
  CommandSets commandSets;
  ProtocolIdentifiers protocolIdentifiers;
  ProductIdentifiers productIdentifiers;
  ChildDevices childDevices;
  Partitions partitions;
  CommandHistory commandHistory;
};

}  // namespace vesk::core
