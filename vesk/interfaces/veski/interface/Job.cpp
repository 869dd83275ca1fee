#include "vesk/interfaces/veski/interface/Job.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/thread/lock_guard.hpp>

#include "vesk/core/FeatureStatus.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Logging.h"
#include "vesk/core/Strings.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/interfaces/veski/interface/JobStatus.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"

namespace vesk::interfaces::veski {

using core::Severity;
using core::Status;
namespace XmlVocabulary = core::XmlVocabulary;
namespace xml = core::xml;

Job::Job(const std::string& name) : name(name) {}

Job::~Job() = default;

void Job::stamp(boost::posix_time::ptime& time) {
  const boost::posix_time::ptime now = boost::posix_time::microsec_clock::universal_time();
  boost::lock_guard<boost::mutex> lock(mutex);
  time = now;
}

Status Job::run(std::unique_ptr<xml::XmlObject>& output) {
  VESK_TRACE_FUNCTION();
  Status result = JobStatus::noInputXml();
  state = stateRunning;
  stamp(startTime);
  if (input) {
    VESK_LOG(Severity::info, "Type = " + input->getAttribute(XmlVocabulary::type));
    VESK_LOG(Severity::info, "Method Name = " + input->getAttribute(XmlVocabulary::name));
    result = JobStatus::invalidJobName();
    if (input->getAttribute(XmlVocabulary::name) == name) {
      const std::string type = input->getAttribute(XmlVocabulary::type);
      result = JobStatus::invalidMethodType();
      // The derived job's own answer is what the caller gets, failures included.
      if (type == JobVocabulary::Method) {
        result = runMethod(output);
      } else if (type == JobVocabulary::GetProperties) {
        result = getProperties(output);
      } else if (type == JobVocabulary::SetProperty) {
        result = runSetProperty();
      }
    }
  }
  stamp(endTime);
  setStatus(result);
  state = stateFinished;
  return result;
}

Status Job::runSetProperty() {
  if (devices.empty()) return core::FeatureStatus::noDeviceSelected();
  if (devices.size() > 1) return core::FeatureStatus::multipleDevicesSelected();
  auto properties = std::make_unique<core::AttributeMap>();
  const Status found = getRequestedSetProperties(properties);
  if (found != core::KitStatus::completedSuccessfully()) return found;
  return setProperty(properties->begin()->second);
}

Status Job::getRequestedSetProperties(std::unique_ptr<core::AttributeMap>& properties) const {
  properties = getInputProperties();
  Status result;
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
      if (object->getAttribute(XmlVocabulary::name) == JobVocabulary::Properties) {
        return core::XmlConverter::xmlToAttributeMap(*object);
      }
    }
  }
  return std::make_unique<core::AttributeMap>();
}

std::unique_ptr<xml::XmlObject> Job::buildProgressXml() const {
  auto progressXml = std::make_unique<xml::XmlObject>();
  progressXml->setAttribute(XmlVocabulary::name, name);
  progressXml->setAttribute(XmlVocabulary::category, "Job");
  progressXml->setAttribute(XmlVocabulary::identifier, core::toString(getId()));
  progressXml->addProperty("State", core::toString(static_cast<std::int32_t>(state)));
  progressXml->addProperty("Progress", core::toString(static_cast<std::uint32_t>(progress)));
  progressXml->objects.push_back(core::XmlConverter::statusToXml(getStatus()));
  return progressXml;
}

void Job::copyFrom(const Job& other) {
  if (&other == this) return;
  setStatus(other.getStatus());
  if (other.input) input = xml::detail::cloneOf(*other.input);
  devices = other.devices;
}

Status Job::runMethod(std::unique_ptr<xml::XmlObject>&) { return core::FeatureStatus::featureIsNotSupported(); }

Status Job::getProperties(std::unique_ptr<xml::XmlObject>&) { return core::FeatureStatus::featureIsNotSupported(); }

Status Job::setProperty(const core::Attribute&) { return core::FeatureStatus::featureIsNotSupported(); }

void Job::setInput(const xml::XmlObject& element) { input = xml::detail::cloneOf(element); }

void Job::setProgress(std::uint8_t value) {
  progress = value;
  if (!callbackEnabled || callback.function == nullptr) return;
  std::unique_ptr<xml::XmlObject> document = buildProgressXml();
  callback.function(callback.context, getId(), document);
}

Status Job::getStatus() const {
  boost::lock_guard<boost::mutex> lock(mutex);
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

void Job::setProgress(Job* job, std::uint8_t value) {
  if (job != nullptr) job->setProgress(value);
}

bool Job::isCancelRequested(const Job* job) { return job != nullptr && job->isCancelRequested(); }

void Job::setStatus(Job* job, const Status& value) {
  if (job != nullptr) job->setStatus(value);
}

}  // namespace vesk::interfaces::veski
