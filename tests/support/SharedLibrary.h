#pragma once

#include <stdexcept>
#include <string>

#include "vesk/connections/linux/connection_dll_linux/Connection_DLL_Linux.h"

namespace quillon::test {

// A shared library opened through the kit's connection for one test, closed again at the end.
class SharedLibrary {
 public:
  explicit SharedLibrary(const std::string& path) : connection(path) {
    const auto status = connection.open();
    if (status.getCode() != 0) throw std::runtime_error("cannot open " + path + ": " + status.getMessage());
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
  mutable vesk::connections::dll::Connection connection;  // symbol look-ups change nothing it holds
};

}  // namespace quillon::test
