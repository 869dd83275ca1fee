#pragma once

#include <memory>

#include "vesk/core/Status.h"

namespace vesk::core {

class Device;

// Recognises a device's protocol during the device's identification pass and fills in its
// attributes. The device ignores the returned status.
class ProtocolIdentifier {
 public:
  virtual ~ProtocolIdentifier() = default;
  virtual Status identify(Device& device) = 0;
  virtual std::unique_ptr<ProtocolIdentifier> clone() const = 0;

 protected:
  ProtocolIdentifier() = default;
  ProtocolIdentifier(const ProtocolIdentifier&) = default;
  ProtocolIdentifier& operator=(const ProtocolIdentifier&) = default;
};

}  // namespace vesk::core
