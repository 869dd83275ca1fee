#pragma once

#include <cstdint>
#include <memory>

#include "vesk/core/Status.h"

namespace vesk::core {

class Device;

// Recognises a device's product. A device manager runs its identifiers in ascending priority;
// the device calls identify in its identification pass and ignores the returned status.
class ProductIdentifier {
 public:
  static constexpr std::uint8_t defaultPriority = 100;

  virtual ~ProductIdentifier() = default;
  virtual Status identify(Device& device) = 0;
  virtual std::unique_ptr<ProductIdentifier> clone() const = 0;

  std::uint8_t getPriority() const { return priority; }

 protected:
  explicit ProductIdentifier(std::uint8_t priority = defaultPriority) : priority(priority) {}
  ProductIdentifier(const ProductIdentifier&) = default;
  ProductIdentifier& operator=(const ProductIdentifier&) = default;

 private:
  std::uint8_t priority;
};

}  // namespace vesk::core
