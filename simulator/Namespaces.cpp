/*
 * Reads and updates namespace records, whose numbers are kept as text: they are parsed at each
 * read and written back in decimal. Sizes are counts of blocks that mean bytes only together with
 * the record's format, so size, capacity and format index have to change together, as they do in
 * reformat. The drive's own block size and last LBA are derived from namespace 1, and
 * describeFirst brings them up to date after its record changed.
 */
#include "simulator/Namespaces.h"

#include <algorithm>
#include <iterator>

#include "vesk/core/Attribute.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Strings.h"

namespace quillon::simulator::namespaces {

namespace {

// What the simulated drives offer: 512-byte and 4 KiB blocks, without and with metadata.
constexpr LbaFormat lbaFormats[] = {{512, 0}, {512, 8}, {4096, 0}, {4096, 8}, {4096, 64}};

constexpr char idKey[] = "NamespaceId";
constexpr char sizeKey[] = "Size";
constexpr char capacityKey[] = "Capacity";
constexpr char formatKey[] = "LBAFormat";
constexpr char attachedKey[] = "Attached";
constexpr char protectionKey[] = "ProtectionInformation";
constexpr char multiPathKey[] = "MultiPathIoCapabilities";
constexpr char controllersKey[] = "NVMeControllerID";
constexpr char separator[] = ",";
constexpr char nativeKey[] = "NativeMaxLBA";

// An absent key and an unreadable text both give 0, so a caller cannot tell either from a stored
// 0.
std::uint64_t number(const Record& record, const std::string& key) {
  const auto found = record.find(key);
  return found == record.end() ? 0 : readUnsigned(found->second, "uint64").value_or(0);
}

// Empty items are dropped: an empty text gives an empty list rather than one empty name, and
// "1,,2" gives 1 and 2.
std::vector<std::string> list(const std::string& text) {
  std::vector<std::string> items;
  for (const std::string& item : vesk::core::splitString(text, separator)) {
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

// The number of blocks of the new size that hold what the key's blocks of the old size held.
std::string recount(const Record& space, const std::string& key, const LbaFormat& from, const LbaFormat& to) {
  // Multiplying first keeps the bytes exact until the one division, which drops a remainder: 1000
  // blocks of 512 bytes become 125 of 4096, and so do 1001.
  return std::to_string(number(space, key) * from.dataSize / to.dataSize);
}

}  // namespace

const LbaFormat* lbaFormat(std::uint64_t index) { return index < lbaFormatCount() ? &lbaFormats[index] : nullptr; }

std::uint64_t lbaFormatCount() { return std::size(lbaFormats); }

std::uint64_t formatIndexOf(const Record& space) { return number(space, formatKey); }

// An index outside the table falls back to format 0, so the reference is valid for any record. It
// refers to the constant table and not to the record, so it outlives changes to the record.
const LbaFormat& formatOf(const Record& space) {
  const LbaFormat* format = lbaFormat(formatIndexOf(space));
  return format != nullptr ? *format : lbaFormats[0];
}

std::uint64_t protectionOf(const Record& space) { return number(space, protectionKey); }

bool isShared(const Record& space) { return number(space, multiPathKey) == 1; }

// The attribute of the given type does the parsing and the range check; a status other than
// success means no number.
std::optional<std::uint64_t> readUnsigned(const std::string& text, const std::string& type) {
  vesk::core::Attribute value("", "", type);
  if (text.empty() || value.setValueFromString(text) != vesk::core::KitStatus::completedSuccessfully()) {
    return std::nullopt;
  }
  // std::stoull reads base 10 here, so this relies on the attribute giving its value back as
  // decimal text.
  return std::stoull(value.getValueAsString());
}

std::uint64_t idOf(const Record& space) { return number(space, idKey); }

// The pointer leads into the drive's own list, so what is written through it changes the drive.
Record* find(Drive& drive, std::uint64_t id) {
  const auto found = std::find_if(drive.namespaces.begin(), drive.namespaces.end(),
                                  [&](const Record& space) { return idOf(space) == id; });
  return found == drive.namespaces.end() ? nullptr : &*found;
}

// Tries 1, 2, 3 and so on against all records, so gaps are filled first: with ids 1 and 3 taken
// the result is 2. Id 0 is not given out.
std::uint64_t nextFreeId(const Drive& drive) {
  std::uint64_t id = 1;
  while (std::any_of(drive.namespaces.begin(), drive.namespaces.end(),
                     [&](const Record& space) { return idOf(space) == id; })) {
    ++id;
  }
  return id;
}

// Counts data bytes only, not metadata: 1000 blocks of format 3 (4096 + 8) take 4096000 bytes.
std::uint64_t allocatedBytes(const Drive& drive) {
  std::uint64_t bytes = 0;
  for (const Record& space : drive.namespaces) bytes += number(space, sizeKey) * formatOf(space).dataSize;
  return bytes;
}

std::uint64_t freeBytes(const Drive& drive) {
  const std::uint64_t total = readUnsigned(drive.value("PhysicalSize"), "uint64").value_or(0);
  const std::uint64_t allocated = allocatedBytes(drive);
  // The numbers are unsigned, so a drive whose namespaces take more than its size must read as 0
  // free bytes instead of wrapping to a huge count.
  return total > allocated ? total - allocated : 0;
}

std::vector<std::string> driveControllers(const Drive& drive) { return list(drive.value(controllersKey)); }

std::vector<std::string> attachedControllers(const Drive& drive, const Record& space) {
  const auto found = space.find(controllersKey);
  // A stored list wins even when it is empty; that is how a namespace detached from all
  // controllers differs from one that still has its factory state.
  if (found != space.end()) return list(found->second);
  // A namespace from the factory is attached to the controller the host talks to.
  const auto attached = space.find(attachedKey);
  const std::vector<std::string> own = driveControllers(drive);
  if (attached == space.end() || !vesk::core::isTrue(attached->second) || own.empty()) return {};
  return {own.front()};
}

// Writes the list and the flag together so that they agree. For no controllers the key stays, with
// an empty text, which keeps attachedControllers from falling back to the factory rule.
void setAttachedControllers(Record& space, const std::vector<std::string>& controllers) {
  space[controllersKey] = vesk::core::join(controllers, separator);
  space[attachedKey] = vesk::core::boolToString(!controllers.empty());
}

void reformat(Drive& drive, Record& space, std::uint64_t index) {
  // Both counts below need the old format, so it is looked up before the index is replaced.
  const LbaFormat& from = formatOf(space);
  // The index must be one that lbaFormat supports, as its result is dereferenced directly.
  const LbaFormat& to = *lbaFormat(index);
  space[sizeKey] = recount(space, sizeKey, from, to);
  space[capacityKey] = recount(space, capacityKey, from, to);
  space[formatKey] = std::to_string(index);
  describeFirst(drive);
}

void describeFirst(Drive& drive) {
  // Looks for id 1, not for the first record of the list.
  const Record* first = find(drive, 1);
  const std::uint64_t blocks = first == nullptr ? 0 : number(*first, sizeKey);
  // LBAs count from 0, so 1000 blocks end at 999; no blocks give 0 rather than an unsigned wrap.
  drive.values["MaximumLBA"] = std::to_string(blocks > 0 ? blocks - 1 : 0);
  // Without namespace 1 the sector size and the native last LBA keep their earlier values.
  if (first == nullptr) return;
  const std::uint32_t blockSize = formatOf(*first).dataSize;
  drive.values["SectorSize"] = std::to_string(blockSize);
  const std::uint64_t capacity = readUnsigned(drive.value("PhysicalSize"), "uint64").value_or(0);
  // Only a drive that already reports the native value gets it updated. A capacity of at least one
  // block keeps the subtraction from wrapping: 1048576 bytes in 4096-byte blocks end at LBA 255.
  if (drive.values.count(nativeKey) != 0 && capacity >= blockSize) {
    drive.values[nativeKey] = std::to_string(capacity / blockSize - 1);
  }
}

}  // namespace quillon::simulator::namespaces
