#pragma once

#include <string>

#include "vesk/core/Connection.h"

namespace vesk::connections::common::dll {

// A connection to a dynamic library named by its file path.
class Connection : public vesk::core::Connection {
 public:
  explicit Connection(std::string path) : path(std::move(path)) {}

  virtual void* loadFunction(const std::string& name) = 0;
  // Takes the other's path; the loader handle stays this connection's own.
  virtual void copy(const Connection& other) {
    path = other.getPath();
    vesk::core::Connection::copy(other);
  }
  using vesk::core::Connection::copy;

  void* getHandle() const { return handle; }
  std::string getPath() const { return path; }

 protected:
  void* handle = nullptr;
  std::string path;
};

}  // namespace vesk::connections::common::dll
