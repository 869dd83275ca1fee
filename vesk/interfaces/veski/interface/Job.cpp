/*
 * Builds the XML requests that jobs take as input, and runs a job against such a request. The
 * builders put feature and method on the root and add devices and properties below it. A job gets
 * its input and devices first; run() then checks name and type, passes control to the virtual
 * method for that type and stores the outcome. Status and times are guarded by one mutex, so other
 * threads can read them while the job runs.
 */
#include "vesk/interfaces/veski/interface/Job.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/thread/lock_guard.hpp>

#include "vesk/core/Attributes.h"
#include "vesk/core/FeatureStatus.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Logging.h"
#include "vesk/core/Strings.h"
#include "vesk/core/System.linux.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/core/XmlList.h"
#include "vesk/interfaces/veski/interface/JobStatus.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"

namespace vesk::interfaces::veski {

namespace {

namespace vocabulary = core::XmlVocabulary;
using core::xml::XmlList;
using core::xml::XmlObject;
using core::xml::XmlProperty;

constexpr char bootDriveWord[] = "bootdrive";
constexpr char physicalDrivePrefix[] = "PHYSICALDRIVE";
// Unescaped, this is \\.\, the Windows prefix for device names.
constexpr char physicalDriveNamespace[] = "\\\\.\\";

std::unique_ptr<XmlObject> requestRoot(const std::string& feature, const std::string& method, bool scan) {
  auto root = std::make_unique<XmlObject>();
  root->setAttribute(vocabulary::name, feature);
  root->setAttribute(vocabulary::type, method);
  // A request without a scan has no "Scan" at all, never one with "false".
  if (scan) addRequestProperty(*root, core::attributes::Scan(), "true");
  return root;
}

// The order of the tests decides: a text that isNumeric accepts is an index even if it could be a
// serial number, and whatever matches no test is taken as a serial number.
std::string classifyDeviceIdentifier(const std::string& identifier) {
  if (core::isNumeric(identifier)) return vocabulary::Index;
  if (core::equals(identifier, bootDriveWord, true)) return vocabulary::BootDrive;
  if (core::System::isDevicePath(identifier)) return vocabulary::Path;
  return vocabulary::SerialNumber;
}

}  // namespace

// The identifier is also an output: a physical drive name comes back to the caller with its
// prefix, so "PHYSICALDRIVE1", once classified as a path, becomes "\\.\PHYSICALDRIVE1". An empty
// identifier gives a request without devices.
std::unique_ptr<XmlObject> buildJobRequest(const std::string& feature, const std::string& method, bool scan,
                                           std::string& identifier) {
  auto root = requestRoot(feature, method, scan);
  if (identifier.empty()) return root;
  const std::string kind = classifyDeviceIdentifier(identifier);
  if (kind == vocabulary::Path && core::startsWith(identifier, physicalDrivePrefix, true)) {
    identifier = physicalDriveNamespace + identifier;
  }
  addDeviceIdentifier(*root, identifier, kind);
  return root;
}

// The caller states the kind here, so the identifier is neither classified nor rewritten.
std::unique_ptr<XmlObject> buildJobRequest(const std::string& feature, const std::string& method, bool scan,
                                           const std::string& identifier, const std::string& kind) {
  auto root = requestRoot(feature, method, scan);
  addDeviceIdentifier(*root, identifier, kind);
  return root;
}

void addRequestProperty(XmlObject& request, const core::Attribute& definition, const std::string& value) {
  std::unique_ptr<XmlProperty> property = core::XmlConverter::attributeToXml(definition);
  property->setAttribute(vocabulary::value, value);
  request.properties.push_back(std::move(property));
}

// Builds the tree from the inside out, because each node is moved into its parent: a property with
// the kind as name and the identifier as value, in a Device object, in a Devices list. Each call
// with an identifier appends a further list.
void addDeviceIdentifier(XmlObject& request, const std::string& identifier, const std::string& kind) {
  if (identifier.empty()) return;
  auto property = std::make_unique<XmlProperty>();
  property->setAttribute(vocabulary::category, vocabulary::attribute);
  property->setAttribute(vocabulary::name, kind);
  property->setAttribute(vocabulary::type, core::ValueType::string());
  property->setAttribute(vocabulary::value, identifier);
  auto device = std::make_unique<XmlObject>();
  device->setAttribute(vocabulary::name, vocabulary::Device);
  device->properties.push_back(std::move(property));
  auto list = std::make_unique<XmlList>();
  list->setAttribute(vocabulary::name, vocabulary::Devices);
  list->items.push_back(std::move(device));
  request.lists.push_back(std::move(list));
}

void addToPropertiesObject(XmlObject& request, const core::Attribute& attribute) {
  XmlObject* properties = nullptr;
  for (const auto& child : request.objects) {
    // An existing object is reused so that repeated calls gather their attributes in one place;
    // getInputProperties reads only the first object of this name.
    if (child->getAttribute(vocabulary::name) == propertiesObject) {
      properties = child.get();
      break;
    }
  }
  if (properties == nullptr) {
    properties = request.objects.emplace_back(std::make_unique<XmlObject>()).get();
    properties->setAttribute(vocabulary::name, propertiesObject);
  }
  properties->properties.push_back(core::XmlConverter::attributeToXml(attribute));
}


using core::Severity;
using core::Status;
namespace xml = core::xml;

Job::Job(const std::string& name) : name(name) {}

Job::~Job() = default;

void Job::stamp(boost::posix_time::ptime& time) {
  // The clock is read before locking, which keeps the lock to the bare assignment.
  const boost::posix_time::ptime now = boost::posix_time::microsec_clock::universal_time();
  boost::lock_guard<boost::mutex> lock(mutex);
  time = now;
}

Status Job::run(std::unique_ptr<xml::XmlObject>& output) {
  VESK_TRACE_FUNCTION();
  // The result holds the error for the next check that may fail and is replaced as each check
  // passes. A matching name with an unknown type therefore ends as invalidMethodType.
  Status result = JobStatus::noInputXml();
  state = stateRunning;
  stamp(startTime);
  if (input) {
    VESK_LOG(Severity::info, "Type = " + input->getAttribute(vocabulary::type));
    VESK_LOG(Severity::info, "Method Name = " + input->getAttribute(vocabulary::name));
    result = JobStatus::invalidJobName();
    if (input->getAttribute(vocabulary::name) == name) {
      const std::string type = input->getAttribute(vocabulary::type);
      result = JobStatus::invalidMethodType();
      // The derived job's own answer is what the caller gets, failures included.
      if (type == methods::Method) {
        result = runMethod(output);
      } else if (type == methods::GetProperties) {
        result = getProperties(output);
      } else if (type == methods::SetProperty) {
        result = runSetProperty();
      }
    }
  }
  stamp(endTime);
  setStatus(result);
  // The finished state comes last; set earlier, it could be seen together with the status from
  // before the run.
  state = stateFinished;
  return result;
}

Status Job::runSetProperty() {
  // Setting needs exactly one device. The devices must be in place before run(), which does not
  // read them from the input.
  if (devices.empty()) return core::FeatureStatus::noDeviceSelected();
  if (devices.size() > 1) return core::FeatureStatus::multipleDevicesSelected();
  auto properties = std::make_unique<core::AttributeMap>();
  const Status found = getRequestedSetProperties(properties);
  // On failure the map has been reset to null, so this return must come before the map is used.
  if (found != core::KitStatus::completedSuccessfully()) return found;
  return setProperty(properties->begin()->second);
}

Status Job::getRequestedSetProperties(std::unique_ptr<core::AttributeMap>& properties) const {
  properties = getInputProperties();
  Status result;
  // The size is checked first because begin() can be dereferenced only when the map has an entry.
  // What passes is exactly one property with a value.
  if (properties->size() >= 2) {
    VESK_LOG(Severity::info, "Too many properties");
    result = core::FeatureStatus::tooManyPropertiesSpecifiedForThisFeature();
  } else if (properties->empty()) {
    VESK_LOG(Severity::info, "No properties found");
    result = core::FeatureStatus::noPropertiesSpecifiedForThisFeature();
  } else if (properties->begin()->second.getSize() == 0) {
    VESK_LOG(Severity::info, "Property has no value");
    result = core::FeatureStatus::noValueAssociatedWithSpecifiedProperty();
  }
  if (result.getCode() != 0) properties.reset();
  return result;
}

std::unique_ptr<core::AttributeMap> Job::getInputProperties() const {
  if (input) {
    for (const auto& object : input->objects) {
      if (object->getAttribute(vocabulary::name) == propertiesObject) {
        return core::XmlConverter::xmlToAttributeMap(*object);
      }
    }
  }
  // No input and no properties object both give an empty map rather than null, so the caller can
  // ask for its size.
  return std::make_unique<core::AttributeMap>();
}

std::unique_ptr<xml::XmlObject> Job::buildProgressXml() const {
  auto progressXml = std::make_unique<xml::XmlObject>();
  progressXml->setAttribute(vocabulary::name, name);
  progressXml->setAttribute(vocabulary::category, "Job");
  progressXml->setAttribute(vocabulary::identifier, core::toString(getId()));
  progressXml->addProperty("State", core::toString(static_cast<std::int32_t>(state)));
  // Widened because an 8-bit value could be formatted as a character; 50 must read "50".
  progressXml->addProperty("Progress", core::toString(static_cast<std::uint32_t>(progress)));
  progressXml->objects.push_back(core::XmlConverter::statusToXml(getStatus()));
  return progressXml;
}

// Takes over status, input and devices; name, state, progress, times and callback stay as they
// are. If the other job has no input, the present one is kept. getStatus releases the other job's
// mutex before setStatus locks this one, so the two are never held together.
void Job::copyFrom(const Job& other) {
  if (&other == this) return;
  setStatus(other.getStatus());
  if (other.input) input = xml::detail::cloneOf(*other.input);
  devices = other.devices;
}

// These three defaults answer for operations that a derived job does not override.
Status Job::runMethod(std::unique_ptr<xml::XmlObject>&) { return core::FeatureStatus::featureIsNotSupported(); }

Status Job::getProperties(std::unique_ptr<xml::XmlObject>&) { return core::FeatureStatus::featureIsNotSupported(); }

Status Job::setProperty(const core::Attribute&) { return core::FeatureStatus::featureIsNotSupported(); }

// The job keeps its own clone, so the caller's element need not outlive this call.
void Job::setInput(const xml::XmlObject& element) { input = xml::detail::cloneOf(element); }

void Job::setProgress(std::uint8_t value) {
  // Stored before the document is built, since buildProgressXml reads it.
  progress = value;
  if (!callbackEnabled || callback.function == nullptr) return;
  std::unique_ptr<xml::XmlObject> document = buildProgressXml();
  // The callback runs on the thread that reports progress. Do not call this with the mutex held:
  // building the document locks it through getStatus.
  callback.function(callback.context, getId(), document);
}

Status Job::getStatus() const {
  boost::lock_guard<boost::mutex> lock(mutex);
  // Returns a copy made under the lock; a reference would be read after its release.
  return status;
}

void Job::setStatus(const Status& value) {
  boost::lock_guard<boost::mutex> lock(mutex);
  status = value;
}

boost::posix_time::ptime Job::getStartTime() const {
  boost::lock_guard<boost::mutex> lock(mutex);
  return startTime;
}

boost::posix_time::ptime Job::getEndTime() const {
  boost::lock_guard<boost::mutex> lock(mutex);
  return endTime;
}

// The static forms accept a null job, so code that may run without one can report progress or
// status unconditionally.
void Job::setProgress(Job* job, std::uint8_t value) {
  if (job != nullptr) job->setProgress(value);
}

// Without a job nothing can be cancelled, so null answers false.
bool Job::isCancelRequested(const Job* job) { return job != nullptr && job->isCancelRequested(); }

void Job::setStatus(Job* job, const Status& value) {
  if (job != nullptr) job->setStatus(value);
}

}  // namespace vesk::interfaces::veski
