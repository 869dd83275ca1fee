/*
 * Answers each request in full within send, which files the finished reply as a job, and receive
 * then hands it out by job id. One shared instance holds the drive model, scenario, jobs and log
 * path, and the calls that touch them take its mutex. Loading builds this state anew from the
 * environment, send and enableLogger build it when it is absent, and unloading makes the next of
 * those build it again. An unusable scenario or state file does not fail the load: it becomes the
 * reply to every accepted request until the state is rebuilt.
 */
#include "simulator/Simulator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "simulator/RegularFile.h"
#include "simulator/RequestHandler.h"
#include "simulator/StateFile.h"
#include "simulator/Statuses.h"

namespace quillon::simulator {

namespace {

namespace JobStatus = vesk::interfaces::veski::JobStatus;

// Far above any request or path the tool writes: a larger length is the caller's fault, and
// reading that far would run past its text.
constexpr std::uint64_t maximumRequestLength = std::uint64_t(64) << 20;
constexpr std::uint64_t maximumPathLength = 4096;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The explicit length keeps embedded null characters; null data gives an empty text whatever the
// length.
std::string text(const char* data, std::uint64_t length) {
  return data == nullptr ? std::string() : std::string(data, length);
}

// Whether the log file can be opened for appending (it is created when absent). A fifo would hold
// every later write until someone reads it, so it is refused; the non-blocking open keeps one
// without a reader from holding this call.
bool canAppendTo(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) return false;
  struct stat status {};
  // A fifo that has a reader opens without error, so the type is checked too, on the descriptor
  // actually opened.
  const bool usable = ::fstat(descriptor, &status) == 0 && !S_ISFIFO(status.st_mode);
  ::close(descriptor);
  return usable;
}

}  // namespace

Simulator& Simulator::instance() {
  static Simulator simulator;
  return simulator;
}

// The scenario comes first because its drive count decides which model is built; its drive values
// and then the saved state are applied to that model. When both files are unusable, the state
// file's reason replaces the scenario's.
void Simulator::initialise() {
  jobs.clear();
  scenario = Scenario();
  setupFailure.reset();
  libraryLogPath.clear();
  statePath = environment("QUILLON_SIM_STATE");
  std::string error;
  const std::string scenarioPath = environment("QUILLON_SIM_SCENARIO");
  if (!scenarioPath.empty() && !Scenario::load(scenarioPath, scenario, error)) {
    setupFailure = statuses::withDetail(JobStatus::notInitialized(), "unusable scenario file: " + error);
  }
  model = scenario.driveCount > 0 ? DriveModel::generated(scenario.driveCount, scenario.propertiesPerDrive)
                                  : DriveModel::defaults();
  scenario.applyDriveValues(model);
  if (!statePath.empty() && !loadState(statePath, model, error)) {
    setupFailure = statuses::withDetail(JobStatus::notInitialized(), "unusable state file: " + error);
  }
  initialised = true;
}

// The caller must hold the mutex.
void Simulator::ensureInitialised() {
  if (!initialised) initialise();
}

void Simulator::writeLibraryLog(const std::string& line) const { appendLine(libraryLogPath, line); }

std::int32_t Simulator::registerDeviceManager(void*) { return 0; }

std::int32_t Simulator::load(std::int32_t) {
  std::lock_guard<std::mutex> lock(mutex);
  initialise();
  return 0;
}

std::int32_t Simulator::send(const char* request, std::uint64_t length, std::uint64_t* jobId) {
  if (jobId == nullptr || (request == nullptr && length > 0) || length > maximumRequestLength) {
    return statuses::refusedCode;
  }
  const std::string requestText = text(request, length);
  appendLine(environment("QUILLON_SIM_REQUEST_LOG"), requestText);
  std::lock_guard<std::mutex> lock(mutex);
  ensureInitialised();
  // The call itself succeeds here, so the caller learns of the failure from the reply it receives.
  if (setupFailure) {
    *jobId = jobs.add(statusReply(*setupFailure));
    return 0;
  }
  Reply reply = RequestHandler(model, scenario).handle(requestText);
  if (reply.changedDrives && !statePath.empty()) {
    std::string error;
    if (!saveState(statePath, model, error)) {
      reply.text = statusReply(statuses::withDetail(JobStatus::notInitialized(), error));
      // Generated payloads belong to the reply just replaced; the scenario's receive fault still
      // applies to the new text.
      reply.generated.clear();
    }
  }
  // The length is taken before the reply's text and payloads are moved into the job.
  writeLibraryLog("request of " + std::to_string(length) + " bytes answered with " +
                  std::to_string(replyLength(reply.text, reply.generated)) + " bytes");
  *jobId = jobs.add(std::move(reply.text), reply.receive, reply.receiveStatus, std::move(reply.generated));
  return 0;
}

std::int32_t Simulator::receive(std::uint64_t jobId, std::uint8_t* buffer, std::uint64_t* size) {
  std::lock_guard<std::mutex> lock(mutex);
  return jobs.receive(jobId, buffer, size);
}

std::int32_t Simulator::enableLogger(const char* path, std::uint64_t length, std::int32_t, std::int32_t suppress) {
  std::lock_guard<std::mutex> lock(mutex);
  ensureInitialised();
  if (scenario.enableLoggerStatus) return *scenario.enableLoggerStatus;
  // Suppressing ends before the path is looked at, so a null or overlong one is accepted.
  if (suppress != 0) {
    libraryLogPath.clear();
    return 0;
  }
  if (length > maximumPathLength) return statuses::refusedCode;
  const std::string logPath = text(path, length);
  // A null character inside the path would cut it short at the open call and name another file.
  if (logPath.empty() || logPath.find('\0') != std::string::npos || !canAppendTo(logPath)) {
    return statuses::refusedCode;
  }
  // Set only after every check, so a refused call leaves the earlier log in use.
  libraryLogPath = logPath;
  writeLibraryLog("logging to " + logPath);
  return 0;
}

std::int32_t Simulator::setLsiPath(const char* path, std::uint64_t length) {
  return path == nullptr && length > 0 ? statuses::refusedCode : 0;
}

std::int32_t Simulator::unload() {
  std::lock_guard<std::mutex> lock(mutex);
  jobs.clear();
  initialised = false;
  return 0;
}

}  // namespace quillon::simulator
