#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "simulator/DriveModel.h"
#include "simulator/JobTable.h"
#include "simulator/Scenario.h"
#include "vesk/core/Status.h"

namespace quillon::simulator {

// The stand-in features library behind the C entry points, in the simulator core. Its
// environment variables (the tool reads none of them; the entry library writes the call log of
// QUILLON_SIM_CALL_LOG):
//   QUILLON_SIM_STATE         state file of the drives, read at Load and written after each change
//   QUILLON_SIM_SCENARIO      fault-injection scenario, read at Load
//   QUILLON_SIM_REQUEST_LOG   every request text is appended, one per line
class Simulator {
 public:
  static Simulator& instance();

  std::int32_t registerDeviceManager(void* deviceManager);
  std::int32_t load(std::int32_t mode);
  std::int32_t send(const char* request, std::uint64_t length, std::uint64_t* jobId);
  std::int32_t receive(std::uint64_t jobId, std::uint8_t* buffer, std::uint64_t* size);
  std::int32_t enableLogger(const char* path, std::uint64_t length, std::int32_t reserved, std::int32_t suppress);
  std::int32_t setLsiPath(const char* path, std::uint64_t length);
  std::int32_t unload();

 private:
  Simulator() = default;
  void initialise();
  void ensureInitialised();
  void writeLibraryLog(const std::string& line) const;

  std::mutex mutex;
  bool initialised = false;
  Scenario scenario;
  DriveModel model;
  JobTable jobs;
  std::string statePath;
  std::optional<vesk::core::Status> setupFailure;  // answers every request when set
  std::string libraryLogPath;
};

}  // namespace quillon::simulator
