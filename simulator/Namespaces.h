#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "simulator/DriveModel.h"

// The NVMe namespaces of a simulated drive, as records of dictionary names: NamespaceId, Size and
// Capacity in blocks, LBAFormat, Attached, and, once a command set them, ProtectionInformation,
// MultiPathIoCapabilities and NVMeControllerID (the attached controllers, comma-separated). A
// record without one of the later keys reads as a drive left it from the factory.
namespace quillon::simulator::namespaces {

constexpr std::uint64_t allNamespaces = 0xFFFFFFFF;

// One LBA format the simulated NVMe drives support: the bytes of data and of metadata per block.
struct LbaFormat {
  std::uint32_t dataSize;
  std::uint32_t metadataSize;
};

// The format of an index; null for one the drives do not support. The supported indexes are 0 to
// one below the count, which is what a namespace's identify lists and what a format or a create takes.
const LbaFormat* lbaFormat(std::uint64_t index);
std::uint64_t lbaFormatCount();
// The namespace's format index and format, and its protection information type.
std::uint64_t formatIndexOf(const Record& space);
const LbaFormat& formatOf(const Record& space);
std::uint64_t protectionOf(const Record& space);
// Whether it may be attached to more than one controller.
bool isShared(const Record& space);

// The text read as an unsigned number of the dictionary type ("uint8" to "uint64"), decimal or
// hexadecimal; nothing for an empty text or one the type cannot hold.
std::optional<std::uint64_t> readUnsigned(const std::string& text, const std::string& type);

std::uint64_t idOf(const Record& space);
// The namespace of the id, or null.
Record* find(Drive& drive, std::uint64_t id);
// The lowest id no namespace of the drive has.
std::uint64_t nextFreeId(const Drive& drive);
// The bytes the drive's namespaces take; the bytes it can still give a new one.
std::uint64_t allocatedBytes(const Drive& drive);
std::uint64_t freeBytes(const Drive& drive);

// The drive's own controllers (its value NVMeControllerID, comma-separated), and those a namespace
// is attached to.
std::vector<std::string> driveControllers(const Drive& drive);
std::vector<std::string> attachedControllers(const Drive& drive, const Record& space);
void setAttachedControllers(Record& space, const std::vector<std::string>& controllers);

// Gives the namespace another LBA format: its blocks are counted anew for the same bytes.
void reformat(Drive& drive, Record& space, std::uint64_t index);
// The drive's own block size and last LBA are those of its first namespace; without one, the last
// LBA reads 0. Its native last LBA counts its whole capacity in blocks of that size.
void describeFirst(Drive& drive);

}  // namespace quillon::simulator::namespaces
