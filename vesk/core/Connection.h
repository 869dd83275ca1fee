#pragma once

#include <memory>

#include "vesk/core/Status.h"

namespace vesk::core {

// Whatever carries commands or calls to a device or a library.
class Connection {
 public:
  Connection() = default;
  virtual ~Connection() = default;

  virtual Status open() = 0;
  virtual Status close() = 0;
  virtual bool isOpen() = 0;
  // A connection knows nothing of partitions unless it says otherwise.
  virtual Status checkPartitions();
  virtual std::unique_ptr<Connection> clone() const = 0;
  virtual void copy(const Connection& other);

 protected:
  Connection(const Connection&) = default;
  Connection& operator=(const Connection&) = default;
};

}  // namespace vesk::core
