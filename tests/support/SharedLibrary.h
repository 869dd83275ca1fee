#pragma once

#include <stdexcept>
#include <string>

#include "vesk/connections/linux/connection_dll_linux/Connection_DLL_Linux.h"
#include "vesk/core/KitStatus.h"

namespace quillon::test {

// A shared library opened through the kit's dynamic-library connection for one test.
class SharedLibrary {
 public:
  explicit SharedLibrary(const std::string& path) : connection(path) {
    const vesk::core::Status opened = connection.open();
    if (opened != vesk::core::KitStatus::completedSuccessfully()) throw std::runtime_error("cannot open " + path);
  }
  ~SharedLibrary() { connection.close(); }
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool has(const char* name) const { return connection.loadFunction(name) != nullptr; }

  // The entry point, or an exception when the library lacks it.
  template <class Function>
  Function get(const char* name) const {
    void* symbol = connection.loadFunction(name);
    if (symbol == nullptr) throw std::runtime_error(std::string("missing ") + name);
    return reinterpret_cast<Function>(symbol);
  }

 private:
  mutable vesk::connections::dll::Connection connection;
};

}  // namespace quillon::test
