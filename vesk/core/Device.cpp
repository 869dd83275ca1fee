/*
 * Keeps a storage device's state and routes commands to the path that can carry them. A command's
 * set name leads to a path name and that name to a path, so both tables must be filled before a
 * send can succeed; the result then lands in the history. Identification runs the registered
 * identifiers against the device and afterwards derives status and size from the attributes they
 * left, so its steps depend on their order. The free functions at the top decode raw attribute
 * bytes, and the device manager uses them too.
 */
#include "vesk/core/Device.h"

#include <algorithm>

#include "vesk/core/Attributes.h"
#include "vesk/core/KitStatus.h"

namespace vesk::core {

std::string attributeText(const AttributeMap& attributes, const Attribute& definition) {
  const AttributeMap::Entry* entry = attributes.findAttribute(definition.getName());
  if (entry == nullptr || entry->second.getSize() == 0) return std::string();
  const Payload& value = entry->second.getPayload();
  // The value must end in a terminating byte, which is dropped unread. The size test above keeps
  // the subtraction from wrapping on an empty value.
  return std::string(reinterpret_cast<const char*>(value.getData()), value.getSize() - 1);
}

bool attributeFlag(const AttributeMap& attributes, const Attribute& definition) {
  const AttributeMap::Entry* entry = attributes.findAttribute(definition.getName());
  // The size is tested before the first byte is read, so an empty value counts as false.
  return entry != nullptr && entry->second.getSize() != 0 && *entry->second.getPayload().getData() == 1;
}

// byteCount must not exceed 8, or the shift could reach the width of the 64-bit result. The bytes
// 00 02 00 00 give 2 << 8, which is 512.
std::uint64_t attributeNumber(const Attribute& attribute, std::uint32_t byteCount) {
  const Payload& value = attribute.getPayload();
  const std::uint32_t count = std::min(byteCount, value.getSize());
  std::uint64_t number = 0;
  for (std::uint32_t i = 0; i < count; ++i) number |= static_cast<std::uint64_t>(value.getData()[i]) << (8 * i);
  return number;
}

namespace {

// The value of a present, non-empty attribute; none otherwise.
const Attribute* valueOf(const AttributeMap& attributes, const Attribute& definition) {
  // The returned pointer leads into the map's own entry, so use it before that attribute is
  // replaced or erased.
  const AttributeMap::Entry* entry = attributes.findAttribute(definition.getName());
  return entry != nullptr && entry->second.getSize() != 0 ? &entry->second : nullptr;
}

}  // namespace

Device::Device() = default;

// Starts from empty members and leaves the work to assignment, so the rules for copying live in
// one place.
Device::Device(const Device& other) { *this = other; }

Device& Device::operator=(const Device& other) {
  if (&other == this) return *this;
  // The new children come first: other may be one of this device's own children, which must
  // live until everything has been copied from it.
  ChildDevices children;
  for (const auto& child : other.childDevices) children.push_back(std::make_shared<Device>(*child));
  attributes = other.attributes;
  commandPaths = other.commandPaths;
  commandSets = other.commandSets;
  protocolIdentifiers = other.protocolIdentifiers;
  productIdentifiers = other.productIdentifiers;
  partitions = other.partitions;
  commandHistory = other.commandHistory;
  // The swap parks the old children in the local list, which releases them on return, after the
  // last read from other.
  childDevices.swap(children);
  return *this;
}

Device::~Device() = default;

bool Device::isCommandSetSupported(const std::string& commandSet) const {
  return commandSets.find(commandSet) != commandSets.end();
}

// Takes two lookups, so a set mapped to a path name that is not registered yields null just as an
// unknown set does.
std::shared_ptr<CommandPath> Device::servingPath(const std::string& commandSet) const {
  const auto set = commandSets.find(commandSet);
  return set == commandSets.end() ? nullptr : getCommandPath(set->second);
}

CommandResult Device::sendCommand(const Command& command) { return sendCommand(command, Payload()); }

CommandResult Device::sendCommand(const Command& command, const Payload& payload) {
  CommandResult result;
  if (const std::shared_ptr<CommandPath> path = servingPath(command.getCommandSet())) {
    result = path->send(command, payload, attributes);
    result.setCommandPath(*path);
    result.setQuietToXml(attributeFlag(attributes, attributes::CommandResultQuietXml()));
  } else {
    // No path took the command, so the command and its payload are put into the result here for
    // the history entry to show what was tried.
    result.setCommand(command);
    result.setInputPayload(payload);
    result.setStatus(KitStatus::deviceDoesNotSupportThisCommandSet());
  }
  commandHistory.add(result);
  return result;
}

Attribute Device::getAttribute(const Attribute& definition) const {
  const AttributeMap::Entry* entry = attributes.findAttribute(definition.getName());
  return entry != nullptr ? entry->second : definition;
}

void Device::addCommandPath(const std::shared_ptr<CommandPath>& path) {
  if (path) commandPaths[path->getName()] = path;
}

std::shared_ptr<CommandPath> Device::getCommandPath(const std::string& name) const {
  const auto path = commandPaths.find(name);
  return path == commandPaths.end() ? nullptr : path->second;
}

// Stores a clone, so the caller's identifier need not outlive the call.
void Device::addProtocolIdentifier(const ProtocolIdentifier& identifier) {
  protocolIdentifiers.push_back(identifier.clone());
}

void Device::addProductIdentifier(const ProductIdentifier& identifier) {
  productIdentifiers.push_back(identifier.clone());
}

void Device::addChildDevice(const Device& device) { childDevices.push_back(std::make_shared<Device>(device)); }

void Device::setTimeout(std::uint64_t nanoseconds) {
  for (auto& path : commandPaths) path.second->setTimeout(nanoseconds);
}

// The cast to the unsigned 64-bit type selects the nanosecond overload above: 2 seconds become
// 2000000000.
void Device::setTimeout(std::int32_t seconds) {
  setTimeout(static_cast<std::uint64_t>(static_cast<std::int64_t>(seconds) * 1000000000LL));
}

void Device::setTimeout(std::uint32_t seconds, const std::string& commandSet) {
  if (const std::shared_ptr<CommandPath> path = servingPath(commandSet)) path->setTimeout(seconds);
}

std::uint64_t Device::getTimeout(const std::string& commandSet) const {
  const std::shared_ptr<CommandPath> path = servingPath(commandSet);
  return path ? path->getTimeout() : 0;
}

std::uint64_t Device::getTimeoutSeconds(const std::string& commandSet) const {
  const std::shared_ptr<CommandPath> path = servingPath(commandSet);
  return path ? path->getTimeoutSeconds() : unservedSetTimeoutSeconds;
}

std::uint32_t Device::getTimeoutSeconds() const {
  const CommandPathTimeouts timeouts = getCommandPathTimeouts();
  return timeouts.empty() ? noPathTimeoutSeconds : timeouts.begin()->second;
}

// The key is the path object, not its name, so a path registered under two names appears once.
Device::CommandPathTimeouts Device::getCommandPathTimeouts() const {
  CommandPathTimeouts timeouts;
  for (const auto& path : commandPaths) {
    timeouts[path.second] = static_cast<std::uint32_t>(path.second->getTimeoutSeconds());
  }
  return timeouts;
}

// Works through the handles in the map, not through this device's table, so each handle must be
// non-null. A path shared with a copy of the device changes for both.
void Device::setCommandPathTimeouts(const CommandPathTimeouts& timeouts) {
  for (const auto& entry : timeouts) entry.first->setTimeout(entry.second);
}

bool Device::checkCommandPaths() {
  if (commandPaths.empty()) return false;
  for (auto& path : commandPaths) {
    if (!path.second->checkDevice(attributes)) return false;
  }
  return true;
}

// The device's own partition list is consulted first and spares asking the paths. A path's answer
// counts only when it equals the status for existing partitions; any other answer, a failure
// included, moves on to the next path.
Status Device::checkPartitions() {
  const Status some = KitStatus::deviceHasOneOrMorePartitions();
  if (!partitions.empty()) return some;
  for (auto& path : commandPaths) {
    Status answer = path.second->checkPartitions();
    if (answer == some) return answer;
  }
  return KitStatus::deviceHasNoPartitions();
}

std::uint32_t Device::getSectorSize() const {
  if (const Attribute* dataSize = valueOf(attributes, attributes::SectorDataSize())) {
    // A stored zero counts as unknown and falls through to SectorSize.
    if (const std::uint64_t size = attributeNumber(*dataSize, 4)) return static_cast<std::uint32_t>(size);
  }
  const Attribute* sectorSize = valueOf(attributes, attributes::SectorSize());
  return sectorSize != nullptr ? static_cast<std::uint32_t>(attributeNumber(*sectorSize, 4)) : 0;
}

Status Device::identify() {
  for (auto& child : childDevices) {
    // The child's own product identifiers are replaced by its parent's, and the recursion hands
    // them on to deeper levels.
    child->productIdentifiers = productIdentifiers;
    child->identify();
  }
  // This is a starting value that the identifiers may overwrite, so it must be set before they
  // run.
  setAttribute(Attribute(attributes::SectorSize(), std::uint32_t{512}));
  // Copies of the lists: an identifier may change this device's lists.
  for (const auto& identifier : ProtocolIdentifiers(protocolIdentifiers)) identifier->identify(*this);
  for (const auto& identifier : ProductIdentifiers(productIdentifiers)) identifier->identify(*this);

  // Read after the identifiers, so an error text set by one of them decides the status.
  const std::string error = attributeText(attributes, attributes::ErrorString());
  setAttribute(Attribute(attributes::DeviceStatus(), error.empty() ? std::string("Healthy") : error));

  // The highest block address is one less than the block count: 999 with 512-byte sectors gives
  // 1000 * 512 = 512000 bytes. A present but empty value counts as one block, and an absent one
  // leaves PhysicalSize untouched.
  if (const AttributeMap::Entry* lba = attributes.findAttribute(attributes::MaximumLBA().getName())) {
    const std::uint64_t blocks = lba->second.getSize() == 0 ? 1 : attributeNumber(lba->second, 8) + 1;
    const Attribute* sectorSize = valueOf(attributes, attributes::SectorSize());
    const std::uint64_t sector = sectorSize != nullptr ? attributeNumber(*sectorSize, 8) : 0;
    setAttribute(Attribute(attributes::PhysicalSize(), static_cast<std::int64_t>(blocks * sector)));
  }
  return KitStatus::completedSuccessfully();
}

std::unique_ptr<xml::XmlObject> Device::toDriveInformationXml() const {
  auto information = std::make_unique<xml::XmlObject>();
  information->setAttribute("name", "Drive Information");
  for (const Attribute& definition :
       {attributes::ModelNumber(), attributes::SerialNumber(), attributes::Firmware(), attributes::ErrorString()}) {
    // An absent attribute still gets its property, with empty text.
    information->addProperty(definition.getName(), attributeText(attributes, definition));
  }
  return information;
}

}  // namespace vesk::core
