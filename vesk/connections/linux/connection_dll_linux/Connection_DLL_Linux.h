#pragma once

#include <memory>
#include <string>

#include "vesk/core/Connection_DLL.h"

namespace vesk::connections::dll {

// The dynamic-library connection over the platform's loader.
class Connection : public common::dll::Connection {
 public:
  explicit Connection(const std::string& path);
  ~Connection() override;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  vesk::core::Status open() override;
  vesk::core::Status close() override;
  bool isOpen() override;
  std::unique_ptr<vesk::core::Connection> clone() const override;
  void* loadFunction(const std::string& name) override;

  // Copies nothing of this class's own: path, handle and the no-delete flag stay.
  virtual void copy(const Connection& other);
  using common::dll::Connection::copy;

  // Keeps the library mapped after close; takes effect at the next open.
  void setNoDelete(bool value) { noDelete = value; }

 private:
  bool noDelete = false;
};

}  // namespace vesk::connections::dll
