#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace quillon::test {

// A shared library opened for one test, closed again at the end.
class SharedLibrary {
 public:
  explicit SharedLibrary(const std::string& path) : handle(dlopen(path.c_str(), RTLD_LAZY)) {
    if (handle == nullptr) throw std::runtime_error("cannot open " + path + ": " + dlerror());
  }
  ~SharedLibrary() { dlclose(handle); }
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool has(const char* name) const { return dlsym(handle, name) != nullptr; }

  // The entry point, or an exception when the library lacks it.
  template <class Function>
  Function get(const char* name) const {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) throw std::runtime_error(std::string("missing ") + name);
    return reinterpret_cast<Function>(symbol);
  }

 private:
  void* handle;
};

}  // namespace quillon::test
