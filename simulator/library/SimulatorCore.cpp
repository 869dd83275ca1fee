// The simulator core's C interface: the model behind the stand-in's entry points. The entry
// library writes the call log; this side only answers.

#include <cstdint>

#include "simulator/Simulator.h"

// Only this interface leaves the library (it is built with hidden visibility).
#pragma GCC visibility push(default)
#include "simulator/library/SimulatorCoreApi.h"
#pragma GCC visibility pop

using quillon::simulator::Simulator;

namespace {

constexpr std::int32_t failureCode = 7;

// No exception may cross into the entry library, which may carry another C++ runtime.
template <class Call>
std::int32_t guarded(Call&& call) {
  try {
    return call();
  } catch (...) {
    return failureCode;
  }
}

}  // namespace

extern "C" {

int32_t QuillonSimulatorRegisterDeviceManager(void* deviceManager) {
  return guarded([&] { return Simulator::instance().registerDeviceManager(deviceManager); });
}

int32_t QuillonSimulatorLoad(int32_t mode) {
  return guarded([&] { return Simulator::instance().load(mode); });
}

int32_t QuillonSimulatorSend(const char* request, uint64_t length, uint64_t* jobId) {
  return guarded([&] { return Simulator::instance().send(request, length, jobId); });
}

int32_t QuillonSimulatorReceive(uint64_t jobId, uint8_t* buffer, uint64_t* size) {
  return guarded([&] { return Simulator::instance().receive(jobId, buffer, size); });
}

int32_t QuillonSimulatorEnableLogger(const char* path, uint64_t length, int32_t reserved, int32_t suppress) {
  return guarded([&] { return Simulator::instance().enableLogger(path, length, reserved, suppress); });
}

int32_t QuillonSimulatorSetLsiPath(const char* path, uint64_t length) {
  return guarded([&] { return Simulator::instance().setLsiPath(path, length); });
}

int32_t QuillonSimulatorUnload(void) {
  return guarded([] { return Simulator::instance().unload(); });
}

}  // extern "C"
