#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace vesk::core {

// The kit's byte buffer. Copies share one block of bytes: copying costs a reference count, and
// a write through one copy is seen by all. New blocks are zero-filled and 4096-byte aligned
// unless another alignment is asked for; the last holder wipes the bytes before freeing them.
// A block that cannot be allocated leaves the Payload empty (size 0, no data).
class Payload {
 public:
  struct FreeBlock {
    void operator()(std::uint8_t* block) const { std::free(block); }
  };
  using Block = std::unique_ptr<std::uint8_t[], FreeBlock>;

  static constexpr std::uint32_t kDefaultAlignment = 4096;

  Payload();
  explicit Payload(std::uint32_t size);
  Payload(std::uint32_t size, std::uint32_t alignment);
  // The first size bytes of data; a null data leaves them 0.
  Payload(const void* data, std::uint32_t size);
  // The parts' bytes one after the other; parts of more than 4 GiB in all give an empty Payload.
  explicit Payload(const std::vector<Payload>& parts);
  // Copies share; there is deliberately no move, so no Payload is ever left without a block record.
  Payload(const Payload& other) = default;
  Payload& operator=(const Payload& other) = default;
  ~Payload() = default;

  std::uint8_t* getData() { return record->data.get(); }
  const std::uint8_t* getData() const { return record->data.get(); }
  std::uint32_t getSize() const { return record->size; }

  // Same size and same bytes; the blocks need not be the same.
  bool operator==(const Payload& other) const;
  bool operator!=(const Payload& other) const { return !(*this == other); }
  bool isAllZero() const;

  // The byte at index; an index at or past the size throws KitStatus::requestIsOutOfBounds().
  std::uint8_t* at(std::uint32_t index);
  const std::uint8_t* at(std::uint32_t index) const;

  // Copies other's bytes into this block without changing the size; false when only the first
  // getSize() bytes of other fitted.
  bool copyFrom(const Payload& other);
  void zeroFill();
  // A new, empty block record; copies keep the old one.
  void reset();
  // A new block with the old bytes followed by the new ones (null data gives zeros); copies keep
  // the old block. False, with this Payload unchanged, when the sum passes 4 GiB or the block
  // cannot be allocated.
  bool append(const void* data, std::uint32_t size);
  bool append(const Payload& other);

  // The aligned, zero-filled allocation; empty (and a fatal log record) on failure.
  static Block createBuffer(std::uint64_t size, std::uint64_t alignment);

 private:
  struct BufferImplementation {
    Block data;
    std::uint32_t size = 0;

    BufferImplementation() = default;
    BufferImplementation(const BufferImplementation&) = delete;
    BufferImplementation& operator=(const BufferImplementation&) = delete;
    ~BufferImplementation();
  };

  static std::shared_ptr<BufferImplementation> makeRecord(std::uint32_t size, std::uint32_t alignment);
  std::shared_ptr<BufferImplementation> record;
};

Payload::Block allocatePayloadBuffer(std::uint64_t size);

}  // namespace vesk::core
