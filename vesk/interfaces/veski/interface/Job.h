#pragma once

// The request documents of the features library: a root Object named after the request feature
// and typed with the method, an optional "Scan", the request properties, one "Devices" list per
// drive and the "Properties" object of values to assign. Nothing is checked here; the library
// refuses what it does not know in its reply.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/thread/mutex.hpp>

#include "vesk/core/Attribute.h"
#include "vesk/core/AttributeMap.h"
#include "vesk/core/Device.h"
#include "vesk/core/Status.h"
#include "vesk/core/XmlObject.h"

namespace vesk::interfaces::veski {

// A non-empty identifier adds one "Devices" list whose identifier kind is chosen from the text:
// digits only "Index", "bootdrive" in any case "BootDrive", a device path "Path", else
// "SerialNumber". A path that begins with "PHYSICALDRIVE" gets the "\\.\" prefix, in the request
// and in the caller's text.
std::unique_ptr<core::xml::XmlObject> buildJobRequest(const std::string& feature, const std::string& method,
                                                      bool scan, std::string& identifier);
// The same with the identifier kind given: the text is neither classified nor changed.
std::unique_ptr<core::xml::XmlObject> buildJobRequest(const std::string& feature, const std::string& method,
                                                      bool scan, const std::string& identifier,
                                                      const std::string& kind);

// Appends the definition's Property with the value text to the root's properties.
void addRequestProperty(core::xml::XmlObject& request, const core::Attribute& definition, const std::string& value);
// Appends one more "Devices" list; an empty identifier adds nothing.
void addDeviceIdentifier(core::xml::XmlObject& request, const std::string& identifier, const std::string& kind);
// Appends the attribute with its own value to the "Properties" object, made when there is none.
void addToPropertiesObject(core::xml::XmlObject& request, const core::Attribute& attribute);

// The progress call-back of a job: the context is handed back unchanged; the function may take
// the progress document over, and whatever it leaves is released after the call.
struct JobCallback {
  using Function = void (*)(void* context, std::uint64_t jobId, std::unique_ptr<core::xml::XmlObject>& progress);
  void* context = nullptr;
  Function function = nullptr;
};

// One request carried out by a features implementation. A concrete job serves one request
// feature name; run checks the request's name and method and hands it to the job's own method,
// property reading or property writing, and records status, times and state.
class Job {
 public:
  using Devices = std::vector<std::shared_ptr<core::Device>>;

  static constexpr std::int32_t stateCreated = 2;
  static constexpr std::int32_t stateRunning = 4;
  static constexpr std::int32_t stateFinished = 7;

  explicit Job(const std::string& name);
  virtual ~Job();
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  virtual core::Status run(std::unique_ptr<core::xml::XmlObject>& output);
  // A new job of the same kind, which copyFrom can then fill.
  virtual std::unique_ptr<Job> create() const = 0;
  // What the job does, in words.
  virtual std::string getDescription() const = 0;
  virtual bool isAvailable() const { return true; }
  // Takes the other's status, its input when it has one, and its devices.
  virtual void copyFrom(const Job& other);
  // The derived job's work; each answers "Feature is not supported." unless overridden.
  virtual core::Status runMethod(std::unique_ptr<core::xml::XmlObject>& output);
  virtual core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output);
  virtual core::Status setProperty(const core::Attribute& property);

  std::string getName() const { return name; }
  // The job object's address, unique while the job exists.
  std::uint64_t getId() const { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this)); }
  std::unique_ptr<core::xml::XmlObject>& getInput() { return input; }
  const std::unique_ptr<core::xml::XmlObject>& getInput() const { return input; }
  void setInput(const core::xml::XmlObject& element);
  Devices& getDevices() { return devices; }
  const Devices& getDevices() const { return devices; }
  void setDevices(const Devices& value) { devices = value; }
  void setCallback(const JobCallback& value) { callback = value; }
  bool isCallbackEnabled() const { return callbackEnabled; }
  std::uint8_t getProgress() const { return progress; }
  // Stores the value, then hands the progress document to the call-back when one is enabled.
  void setProgress(std::uint8_t value);
  std::int32_t getState() const { return state; }
  void setState(std::int32_t value) { state = value; }
  void requestCancel() { cancelRequested = true; }
  bool isCancelRequested() const { return cancelRequested; }
  bool isCancelled() const { return cancelled; }
  core::Status getStatus() const;
  void setStatus(const core::Status& value);
  // Read under the mutex, so a reader on another thread never sees a half-written time.
  boost::posix_time::ptime getStartTime() const;
  boost::posix_time::ptime getEndTime() const;

  // The one property of a set request; on failure the map is left empty.
  core::Status getRequestedSetProperties(std::unique_ptr<core::AttributeMap>& properties) const;
  // The properties of the input's "Properties" object; an empty map without one.
  std::unique_ptr<core::AttributeMap> getInputProperties() const;
  // "Job" object with State, Progress and the status.
  std::unique_ptr<core::xml::XmlObject> buildProgressXml() const;

  // For device code handed an optional job: a null job does nothing and is never cancelled.
  static void setProgress(Job* job, std::uint8_t value);
  static bool isCancelRequested(const Job* job);
  static void setStatus(Job* job, const core::Status& value);

 protected:
  // For a derived job that offers a way to enable the call-back or to mark cancellation done.
  void setCallbackEnabled(bool value) { callbackEnabled = value; }
  void setCancelled(bool value) { cancelled = value; }

 private:
  core::Status runSetProperty();
  void stamp(boost::posix_time::ptime& time);

  Devices devices;
  std::unique_ptr<core::xml::XmlObject> input;
  std::string name;
  bool callbackEnabled = false;
  JobCallback callback;
  std::atomic<std::uint8_t> progress{0};
  std::atomic<bool> cancelRequested{false};
  std::atomic<bool> cancelled{false};
  std::atomic<std::int32_t> state{stateCreated};
  mutable boost::mutex mutex;
  core::Status status;
  boost::posix_time::ptime startTime;
  boost::posix_time::ptime endTime;
};

}  // namespace vesk::interfaces::veski
