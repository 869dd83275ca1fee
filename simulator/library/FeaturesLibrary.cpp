// The eight C entry points of the stand-in features library. Build variants leave some out or
// report another interface version, to exercise the tool's load errors.

#include <exception>
#include <string>

#include "CLI/FeaturesLibraryApi.h"
#include "simulator/Simulator.h"

#ifndef QUILLON_SIM_INTERFACE_VERSION
#define QUILLON_SIM_INTERFACE_VERSION QUILLON_FEATURES_INTERFACE_VERSION
#endif

using quillon::simulator::Simulator;

namespace {

// Nothing may escape into the caller's C frames.
constexpr std::int32_t failureCode = 7;

template <class Line, class Call>
std::int32_t guarded(Line&& line, Call&& call) {
  try {
    Simulator::logCall(line());
    return call();
  } catch (...) {
    return failureCode;
  }
}

[[maybe_unused]] std::string quoted(const char* text, std::uint64_t length) {
  return text == nullptr ? "null" : "\"" + std::string(text, length) + "\"";
}

}  // namespace

extern "C" {

int64_t GetVer(void) {
  guarded([] { return std::string("GetVer"); }, [] { return 0; });
  return QUILLON_SIM_INTERFACE_VERSION;
}

int32_t RegisterDeviceManager(void* deviceManager) {
  return guarded([&] { return std::string("RegisterDeviceManager ") + (deviceManager == nullptr ? "null" : "set"); },
                 [&] { return Simulator::instance().registerDeviceManager(deviceManager); });
}

#ifndef QUILLON_SIM_WITHOUT_LOAD
int32_t Load(int32_t mode) {
  return guarded([&] { return "Load " + std::to_string(mode); }, [&] { return Simulator::instance().load(mode); });
}
#endif

int32_t SendXMLMessage(const char* request, uint64_t length, uint64_t* jobId) {
  return guarded([&] { return "SendXMLMessage " + std::to_string(length); },
                 [&] { return Simulator::instance().send(request, length, jobId); });
}

int32_t ReceiveXMLMessage(uint64_t jobId, uint8_t* buffer, uint64_t* size) {
  const auto line = [&] {
    return "ReceiveXMLMessage " + std::to_string(jobId) + (buffer == nullptr ? " null " : " buffer ") +
           (size == nullptr ? "null" : std::to_string(*size));
  };
  return guarded(line, [&] { return Simulator::instance().receive(jobId, buffer, size); });
}

#ifndef QUILLON_SIM_WITHOUT_OPTIONAL
int32_t EnableLogger(const char* path, uint64_t length, int32_t reserved, int32_t suppress) {
  const auto line = [&] {
    return "EnableLogger " + quoted(path, length) + " " + std::to_string(length) + " " + std::to_string(reserved) +
           " " + std::to_string(suppress);
  };
  return guarded(line, [&] { return Simulator::instance().enableLogger(path, length, reserved, suppress); });
}

int32_t SetLSIPath(const char* path, uint64_t length) {
  return guarded([&] { return "SetLSIPath " + quoted(path, length) + " " + std::to_string(length); },
                 [&] { return Simulator::instance().setLsiPath(path, length); });
}

int32_t Unload(void) {
  return guarded([] { return std::string("Unload"); }, [] { return Simulator::instance().unload(); });
}
#endif

}  // extern "C"
