/*
 * Loads a shared library through the system loader and looks up its exported functions by name.
 * The single handle carries all the state: open() sets it, close() clears it, and loadFunction()
 * logs an error and returns null while it is null. The destructor calls close(), so addresses
 * taken from loadFunction() must not be used after the connection is gone unless the library stays
 * mapped.
 */
#include "vesk/connections/linux/connection_dll_linux/Connection_DLL_Linux.h"

#include <dlfcn.h>

#include <cerrno>

#include "vesk/core/KitStatus.h"
#include "vesk/core/Logging.h"
#include "vesk/core/StatusCatalogue.h"

namespace vesk::connections::dll {

using vesk::core::Severity;
using vesk::core::Status;

namespace {

std::string loaderError() {
  // dlerror() gives null when no error is pending, and a std::string must not be built from null.
  // Reading the text also clears it, so a second call yields an empty string.
  const char* text = dlerror();
  return text != nullptr ? text : "";
}

}  // namespace

Connection::Connection(const std::string& path) : common::dll::Connection(path) {}

Connection::~Connection() { close(); }

Status Connection::open() {
  if (isOpen()) {
    VESK_LOG(Severity::debug, "Connection already opened for " + path);
    return vesk::core::KitStatus::completedSuccessfully();
  }
  handle = dlopen(path.c_str(), noDelete ? (RTLD_LAZY | RTLD_NODELETE) : RTLD_LAZY);
  if (handle == nullptr) {
    const Status status = vesk::core::makeSystemStatus(errno);
    VESK_LOG(Severity::error, "Unable to load " + path + ". System error: " + loaderError());
    return status;
  }
  VESK_LOG(Severity::debug, "Opened connection to " + path);
  return vesk::core::KitStatus::completedSuccessfully();
}

Status Connection::close() {
  if (handle == nullptr) return vesk::core::KitStatus::completedSuccessfully();
  Status status = vesk::core::KitStatus::completedSuccessfully();
  if (dlclose(handle) != 0) status = vesk::core::makeSystemStatus(errno);
  // Cleared even when dlclose fails, so that a later close, the destructor's included, does not
  // pass the same handle to the loader twice.
  handle = nullptr;
  return status;
}

bool Connection::isOpen() {
  if (handle != nullptr) return true;
  VESK_LOG(Severity::debug, "Handle is NULL. Connection must be closed.");
  return false;
}

std::unique_ptr<vesk::core::Connection> Connection::clone() const {
  auto copy = std::make_unique<Connection>(path);
  copy->copy(*this);
  return copy;
}

void* Connection::loadFunction(const std::string& name) {
  // Without a handle dlsym would search the program's own symbols instead.
  if (handle == nullptr) {
    VESK_LOG(Severity::error, "Failed to load " + name + ". OS error: no library is open");
    return nullptr;
  }
  // Drops any older error text. A symbol may legally have a null address, so the dlerror() after
  // dlsym, not the address, decides whether the lookup failed.
  dlerror();
  void* address = dlsym(handle, name.c_str());
  if (const char* error = dlerror()) {
    VESK_LOG(Severity::error, "Failed to load " + name + ". OS error: " + error);
    return nullptr;
  }
  return address;
}

void Connection::copy(const Connection& other) { vesk::core::Connection::copy(other); }

}  // namespace vesk::connections::dll
