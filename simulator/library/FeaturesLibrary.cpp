// The eight C entry points of the stand-in features library. Build variants leave some out or
// report another interface version, to exercise the tool's load errors.
//
// The tool loads this library on every run, so it holds nothing but the entry points and the
// C++ runtime: the model, the kit and Boost live in the simulator core beside it, opened on the
// first call that needs them. The start-up calls (GetVer, RegisterDeviceManager, Load, Unload)
// are answered here and replayed into the core when it is opened.

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "simulator/RegularFile.h"
#include "simulator/library/SimulatorCoreApi.h"

// Only the entry points leave the library (it is built with hidden visibility).
#pragma GCC visibility push(default)
#include "CLI/FeaturesLibraryApi.h"
#pragma GCC visibility pop

#ifndef QUILLON_SIM_INTERFACE_VERSION
#define QUILLON_SIM_INTERFACE_VERSION QUILLON_FEATURES_INTERFACE_VERSION
#endif

namespace {

// Nothing may escape into the caller's C frames; also the answer when the core cannot be opened.
constexpr std::int32_t failureCode = 7;

// Appends one line to the call log when QUILLON_SIM_CALL_LOG is set.
void logCall(const std::string& line) {
  const char* path = std::getenv("QUILLON_SIM_CALL_LOG");
  if (path != nullptr) quillon::simulator::appendLine(path, line);
}

template <class Line, class Call>
std::int32_t guarded(Line&& line, Call&& call) {
  try {
    logCall(line());
    return call();
  } catch (...) {
    return failureCode;
  }
}

// A path as the call log shows it. A length past any path is the caller's fault: the text is not
// read, since it would run past the caller's bytes.
[[maybe_unused]] std::string quoted(const char* text, std::uint64_t length) {
  if (text == nullptr) return "null";
  if (length > 4096) return "(too long)";
  return "\"" + std::string(text, length) + "\"";
}

struct Core {
  RegisterDeviceManagerFunction registerDeviceManager;
  LoadFunction load;
  SendXMLMessageFunction send;
  ReceiveXMLMessageFunction receive;
  EnableLoggerFunction enableLogger;
  SetLSIPathFunction setLsiPath;
  UnloadFunction unload;
};

// The core's file in this library's own folder; empty when that folder is unknown. A function
// of internal linkage, so that no other library's symbol can stand in for it.
std::string coreFilePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&coreFilePath), &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string self = info.dli_fname;
  const std::size_t slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash + 1) + QUILLON_SIM_CORE_FILE;
}

template <class Function>
bool bind(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

// The core stays open for the rest of the process: its state is reset whenever a library opens it.
std::optional<Core> openCore() {
  const std::string path = coreFilePath();
  void* handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  Core core{};
  if (bind(handle, "QuillonSimulatorRegisterDeviceManager", core.registerDeviceManager) &&
      bind(handle, "QuillonSimulatorLoad", core.load) && bind(handle, "QuillonSimulatorSend", core.send) &&
      bind(handle, "QuillonSimulatorReceive", core.receive) &&
      bind(handle, "QuillonSimulatorEnableLogger", core.enableLogger) &&
      bind(handle, "QuillonSimulatorSetLsiPath", core.setLsiPath) && bind(handle, "QuillonSimulatorUnload", core.unload)) {
    return core;
  }
  dlclose(handle);
  return std::nullopt;
}

// The core once opened, and until then the start-up calls to replay into it.
struct Link {
  std::mutex mutex;
  bool opened = false;  // opening was tried
  std::optional<Core> core;
  std::optional<void*> deviceManager;
  std::optional<std::int32_t> mode;
} state;

// The core, opened on the first call with the remembered calls replayed; null when it cannot be opened.
const Core* core() {
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.opened) {
    state.opened = true;
    state.core = openCore();
    if (state.core) {
      // Another copy of the entry library may have used the core: start as fresh as a newly loaded model.
      state.core->unload();
      if (state.deviceManager) state.core->registerDeviceManager(*state.deviceManager);
      if (state.mode) state.core->load(*state.mode);
    }
  }
  return state.core ? &*state.core : nullptr;
}

}  // namespace

extern "C" {

int64_t GetVer(void) {
  guarded([] { return std::string("GetVer"); }, [] { return 0; });
  return QUILLON_SIM_INTERFACE_VERSION;
}

int32_t RegisterDeviceManager(void* deviceManager) {
  return guarded([&] { return std::string("RegisterDeviceManager ") + (deviceManager == nullptr ? "null" : "set"); },
                 [&] {
                   std::lock_guard<std::mutex> lock(state.mutex);
                   if (state.core) return state.core->registerDeviceManager(deviceManager);
                   state.deviceManager = deviceManager;
                   return 0;
                 });
}

#ifndef QUILLON_SIM_WITHOUT_LOAD
int32_t Load(int32_t mode) {
  return guarded([&] { return "Load " + std::to_string(mode); },
                 [&] {
                   std::lock_guard<std::mutex> lock(state.mutex);
                   if (state.core) return state.core->load(mode);
                   state.mode = mode;
                   return 0;
                 });
}
#endif

int32_t SendXMLMessage(const char* request, uint64_t length, uint64_t* jobId) {
  return guarded([&] { return "SendXMLMessage " + std::to_string(length); },
                 [&] {
                   const Core* loaded = core();
                   if (loaded != nullptr) return loaded->send(request, length, jobId);
                   if (jobId != nullptr) *jobId = 0;
                   return failureCode;
                 });
}

int32_t ReceiveXMLMessage(uint64_t jobId, uint8_t* buffer, uint64_t* size) {
  const auto line = [&] {
    return "ReceiveXMLMessage " + std::to_string(jobId) + (buffer == nullptr ? " null " : " buffer ") +
           (size == nullptr ? "null" : std::to_string(*size));
  };
  return guarded(line, [&] {
    const Core* loaded = core();
    if (loaded != nullptr) return loaded->receive(jobId, buffer, size);
    if (size != nullptr) *size = 0;
    return failureCode;
  });
}

#ifndef QUILLON_SIM_WITHOUT_OPTIONAL
int32_t EnableLogger(const char* path, uint64_t length, int32_t reserved, int32_t suppress) {
  const auto line = [&] {
    return "EnableLogger " + quoted(path, length) + " " + std::to_string(length) + " " + std::to_string(reserved) +
           " " + std::to_string(suppress);
  };
  return guarded(line, [&] {
    const Core* loaded = core();
    return loaded == nullptr ? failureCode : loaded->enableLogger(path, length, reserved, suppress);
  });
}

int32_t SetLSIPath(const char* path, uint64_t length) {
  return guarded([&] { return "SetLSIPath " + quoted(path, length) + " " + std::to_string(length); },
                 [&] {
                   const Core* loaded = core();
                   return loaded == nullptr ? failureCode : loaded->setLsiPath(path, length);
                 });
}

int32_t Unload(void) {
  return guarded([] { return std::string("Unload"); }, [] {
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.core ? state.core->unload() : 0;
  });
}
#endif

}  // extern "C"
