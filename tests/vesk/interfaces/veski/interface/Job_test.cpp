/*
 * Checks a job from its first state through a run to its answer. run() needs an input document
 * whose name matches the job and whose type is Method, GetProperties or SetProperty; it then
 * passes control to runMethod, getProperties or setProperty and keeps the resulting status in the
 * job. TestJob leaves these three as the base class has them, while WorkingJob overrides them to
 * show that control arrives. Input and devices have to be set before the run. Progress callbacks,
 * the static forms and copyFrom are tested without a run.
 */
#include "vesk/interfaces/veski/interface/Job.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/FeatureStatus.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/interfaces/veski/interface/JobStatus.h"

namespace {

namespace attributes = vesk::core::attributes;
using vesk::core::Attribute;
using vesk::core::Status;
using vesk::core::XmlConverter;
using vesk::core::xml::XmlObject;
using vesk::interfaces::veski::Job;
using vesk::interfaces::veski::JobCallback;

// A job that serves "KorvoSSD" and records what reaches it.
class TestJob : public Job {
 public:
  // The input's name attribute must equal this text exactly; "korvossd" is refused with 11, 3.
  TestJob() : Job("KorvoSSD") {}
  std::unique_ptr<Job> create() const override { return std::make_unique<TestJob>(); }
  std::string getDescription() const override { return "test job"; }
  using Job::setCallbackEnabled;
};

// One that also provides its own method, property reading and writing.
class WorkingJob : public TestJob {
 public:
  Status runMethod(std::unique_ptr<XmlObject>& output) override {
    output->setAttribute("name", "done");
    return methodAnswer;
  }
  // Fails on purpose: 10, 5 differs from the 10, 34 of a job without this method, so the answer
  // proves that the override ran.
  Status getProperties(std::unique_ptr<XmlObject>&) override { return vesk::core::FeatureStatus::noDeviceSelected(); }
  Status setProperty(const Attribute& property) override {
    received = property.getName() + "=" + property.getValueAsString();
    return Status();
  }
  // Set by a test before the run. Left alone it is a default Status, which is success with
  // category 0 and code 0.
  Status methodAnswer;
  // Holds name=value of the last property that arrived, and stays empty when run() refuses the
  // request before calling setProperty.
  std::string received;
};

std::unique_ptr<XmlObject> request(const std::string& name, const std::string& type) {
  auto root = std::make_unique<XmlObject>();
  root->setAttribute("name", name);
  root->setAttribute("type", type);
  return root;
}

void addProperty(XmlObject& root, const Attribute& attribute) {
  // The Properties object is looked up first and made only if absent, so that two calls put two
  // properties into one object. That is what the case with too many properties needs.
  XmlObject* properties = nullptr;
  for (auto& object : root.objects) {
    if (object->getAttribute("name") == "Properties") properties = object.get();
  }
  if (properties == nullptr) {
    root.objects.push_back(std::make_unique<XmlObject>());
    properties = root.objects.back().get();
    properties->setAttribute("name", "Properties");
  }
  properties->properties.push_back(XmlConverter::attributeToXml(attribute));
}

Job::Devices oneDevice() { return {std::make_shared<vesk::core::Device>()}; }

TEST(Job, NewJobState) {
  const TestJob job;
  EXPECT_EQ(job.getState(), 2);
  EXPECT_EQ(job.getProgress(), 0);
  EXPECT_FALSE(job.isCancelRequested());
  EXPECT_FALSE(job.isCancelled());
  EXPECT_FALSE(job.isCallbackEnabled());
  EXPECT_EQ(job.getStatus(), Status());
  // Neither time is set before a run; not_a_date_time marks that, so these values must not be used
  // in calculations yet.
  EXPECT_TRUE(job.getStartTime().is_not_a_date_time());
  EXPECT_TRUE(job.getEndTime().is_not_a_date_time());
  EXPECT_EQ(job.getName(), "KorvoSSD");
  // The id is the job's own address. It is unique among jobs alive at the same moment, but a later
  // job can get the same one.
  EXPECT_EQ(job.getId(), reinterpret_cast<std::uintptr_t>(&job));
  std::string progress;
  job.buildProgressXml()->toXml(progress);
  EXPECT_EQ(progress, R"(<Object category="Job" identifier=")" + std::to_string(job.getId()) +
                          R"(" name="KorvoSSD"><Property name="State" value="2"/><Property name="Progress" value="0"/>)"
                          R"(<Object category="status"><Property name="Category" value="0"/><Property name="Code" value="0"/>)"
                          R"(<Property name="Message" value="Completed successfully."/></Object></Object>)");
}

TEST(Job, RunWithoutInput) {
  TestJob job;
  std::unique_ptr<XmlObject> output = std::make_unique<XmlObject>();
  // A run without input still counts as a run: the state goes from 2 to 7, the status is kept and
  // both times are set.
  const Status status = job.run(output);
  EXPECT_EQ(status, vesk::interfaces::veski::JobStatus::noInputXml());
  EXPECT_EQ(status.getCategory(), 11);
  EXPECT_EQ(status.getCode(), 2);
  EXPECT_EQ(status.getMessage(), "No input XML");
  EXPECT_EQ(job.getStatus(), status);
  EXPECT_EQ(job.getState(), 7);
  EXPECT_FALSE(job.getStartTime().is_not_a_date_time());
  // Less or equal, since a run this short can start and end on the same clock reading.
  EXPECT_LE(job.getStartTime(), job.getEndTime());
}

struct RunCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // or underscores.
  const char* name;
  bool working;
  std::function<void(Job&)> setUp;
  int category;
  int code;
  // The text that setProperty must have recorded; compared only when working is true.
  const char* received;
};
// Lets a failing case be printed by its name and not as raw bytes.
std::ostream& operator<<(std::ostream& out, const RunCase& c) { return out << c.name; }

class JobRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(JobRun, AnswersWithTheExpectedStatus) {
  // Both branches are turned into pointers to Job, because the conditional operator needs a common
  // type.
  std::unique_ptr<Job> job = GetParam().working ? std::unique_ptr<Job>(std::make_unique<WorkingJob>())
                                                : std::unique_ptr<Job>(std::make_unique<TestJob>());
  GetParam().setUp(*job);
  std::unique_ptr<XmlObject> output = std::make_unique<XmlObject>();
  const Status status = job->run(output);
  EXPECT_EQ(status.getCategory(), GetParam().category);
  EXPECT_EQ(status.getCode(), GetParam().code);
  EXPECT_EQ(job->getStatus(), status);
  if (GetParam().working) {
    // The cast holds because the same flag chose the type of the job above.
    EXPECT_EQ(static_cast<WorkingJob&>(*job).received, GetParam().received);
  }
}

std::function<void(Job&)> input(const std::string& name, const std::string& type,
                                std::function<void(XmlObject&)> fill = [](XmlObject&) {}, int devices = 1) {
  // Returns a step to run later, not a finished job. The table is built before the tests run, so
  // the arguments are captured as copies; references to the literals' temporary strings would be
  // dangling by then.
  return [=](Job& job) {
    const auto root = request(name, type);
    // Runs before setInput, while the document is still at hand. The root is destroyed when this
    // step ends, so the job cannot depend on it afterwards.
    fill(*root);
    job.setInput(*root);
    Job::Devices list;
    for (int i = 0; i < devices; ++i) list.push_back(std::make_shared<vesk::core::Device>());
    job.setDevices(list);
  };
}

void oneProperty(XmlObject& root) { addProperty(root, Attribute(attributes::SerialNumber(), "S1")); }

// An operation that the job does not provide answers 10, 34. SetProperty wants exactly one device
// and one property with a value: no device gives code 5, two devices 6, two properties 37, no
// property 38 and a missing value 39. In these five cases nothing may reach setProperty, so the
// recorded text stays empty.
INSTANTIATE_TEST_SUITE_P(
    Table, JobRun,
    ::testing::Values(
        RunCase{"NameDiffersInCase", false, input("korvossd", "Method"), 11, 3, ""},
        RunCase{"TypeDiffersInCase", false, input("KorvoSSD", "getproperties"), 11, 5, ""},
        RunCase{"MethodNotProvided", false, input("KorvoSSD", "Method"), 10, 34, ""},
        RunCase{"GetPropertiesNotProvided", false, input("KorvoSSD", "GetProperties"), 10, 34, ""},
        RunCase{"SetPropertyNotProvided", false, input("KorvoSSD", "SetProperty", oneProperty), 10, 34, ""},
        RunCase{"MethodAnswersItsOwnStatus", true,
                [](Job& job) {
                  // The inner call makes a step and runs it at once on this job. The cast on the
                  // next line relies on this row having working set to true.
                  input("KorvoSSD", "Method")(job);
                  static_cast<WorkingJob&>(job).methodAnswer = vesk::core::FeatureStatus::featureIsNotSupported();
                },
                10, 34, ""},
        RunCase{"MethodSucceeds", true, input("KorvoSSD", "Method"), 0, 0, ""},
        RunCase{"GetPropertiesAnswersItsOwnStatus", true, input("KorvoSSD", "GetProperties"), 10, 5, ""},
        RunCase{"SetPropertyReachesTheJob", true, input("KorvoSSD", "SetProperty", oneProperty), 0, 0,
                "SerialNumber=S1"},
        RunCase{"SetPropertyWithoutDevice", true, input("KorvoSSD", "SetProperty", oneProperty, 0), 10, 5, ""},
        RunCase{"SetPropertyWithTwoDevices", true, input("KorvoSSD", "SetProperty", oneProperty, 2), 10, 6, ""},
        RunCase{"SetPropertyWithTwoProperties", true,
                input("KorvoSSD", "SetProperty",
                      [](XmlObject& root) {
                        oneProperty(root);
                        addProperty(root, Attribute(attributes::Firmware(), "1.0"));
                      }),
                10, 37, ""},
        RunCase{"SetPropertyWithoutProperty", true, input("KorvoSSD", "SetProperty"), 10, 38, ""},
        RunCase{"SetPropertyWithoutValue", true,
                input("KorvoSSD", "SetProperty", [](XmlObject& root) { addProperty(root, attributes::SASAddress()); }),
                10, 39, ""}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(Job, RunLogsTypeAndName) {
  // Created before the run, so that the lines are caught. They are expected even though TestJob
  // does not provide GetProperties and the run ends in an error.
  quillon::test::LogCapture log;
  TestJob job;
  job.setInput(*request("KorvoSSD", "GetProperties"));
  std::unique_ptr<XmlObject> output = std::make_unique<XmlObject>();
  job.run(output);
  EXPECT_NE(log.text().find("run: Type = GetProperties"), std::string::npos);
  EXPECT_NE(log.text().find("run: Method Name = KorvoSSD"), std::string::npos);
  EXPECT_NE(log.text().find("run: Entering"), std::string::npos);
}

struct Seen {
  int calls = 0;
  std::uint64_t id = 0;
  std::string progress;
};

void recordProgress(void* context, std::uint64_t id, std::unique_ptr<XmlObject>& document) {
  // The context is the pointer stored in JobCallback and comes back untyped. It must point to a
  // Seen that is still alive whenever the job reports.
  auto* seen = static_cast<Seen*>(context);
  ++seen->calls;
  seen->id = id;
  for (const auto& property : document->properties) {
    if (property->getAttribute("name") == "Progress") seen->progress = property->getAttribute("value");
  }
  document.reset();  // taking the document over is allowed
}

TEST(Job, ProgressReachesAnEnabledCallback) {
  TestJob job;
  Seen seen;
  // The value 10 is set with no callback, 20 with one that is not enabled yet, and neither is
  // reported. Enabling it does not deliver them later: the single call carries 30.
  job.setProgress(10);
  job.setCallback(JobCallback{&seen, recordProgress});
  job.setProgress(20);
  EXPECT_EQ(seen.calls, 0);
  // Callable here because TestJob makes it public with a using-declaration.
  job.setCallbackEnabled(true);
  job.setProgress(30);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.id, job.getId());
  EXPECT_EQ(seen.progress, "30");
  EXPECT_EQ(job.getProgress(), 30);
}

TEST(Job, StaticFormsIgnoreANullJob) {
  // With a null job the two setters do nothing and the question is answered with false, so a
  // caller that may have no job needs no test of its own.
  Job::setProgress(nullptr, 5);
  Job::setStatus(nullptr, vesk::core::FeatureStatus::noDeviceSelected());
  EXPECT_FALSE(Job::isCancelRequested(nullptr));
  TestJob job;
  Job::setProgress(&job, 5);
  Job::setStatus(&job, vesk::core::FeatureStatus::noDeviceSelected());
  job.requestCancel();
  EXPECT_EQ(job.getProgress(), 5);
  EXPECT_EQ(job.getStatus().getCode(), 5);
  EXPECT_TRUE(Job::isCancelRequested(&job));
}

TEST(Job, CopyFromKeepsTheOwnInputWhenTheOtherHasNone) {
  TestJob job;
  job.setInput(*request("KorvoSSD", "Method"));
  // A marker to show what copyFrom leaves alone: the state stays 9 while status and devices are
  // taken from the other job.
  job.setState(9);
  TestJob other;
  other.setStatus(vesk::core::FeatureStatus::multipleDevicesSelected());
  other.setDevices(oneDevice());
  job.copyFrom(other);
  ASSERT_TRUE(job.getInput());
  EXPECT_EQ(job.getInput()->getAttribute("type"), "Method");
  EXPECT_EQ(job.getStatus().getCode(), 6);
  // Devices are held by shared pointers, which compare by address, so both jobs refer to the same
  // device and not to a copy of it.
  EXPECT_EQ(job.getDevices(), other.getDevices());
  EXPECT_EQ(job.getState(), 9);

  other.setInput(*request("KorvoSSD", "GetProperties"));
  job.copyFrom(other);
  EXPECT_EQ(job.getInput()->getAttribute("type"), "GetProperties");
  // Unlike the devices, the input is a document of its own at another address, so neither job
  // depends on the other's.
  EXPECT_NE(job.getInput().get(), other.getInput().get());
}

TEST(Job, InputPropertiesComeFromThePropertiesObject) {
  TestJob job;
  // Without an input the result is still an object that can be read, only empty.
  EXPECT_TRUE(job.getInputProperties()->empty());
  const auto root = request("KorvoSSD", "SetProperty");
  root->objects.push_back(std::make_unique<XmlObject>());  // an unnamed object first
  oneProperty(*root);
  job.setInput(*root);
  // The object is found by its name and not by its place, so the unnamed one in front does not
  // hide the property.
  const auto properties = job.getInputProperties();
  ASSERT_EQ(properties->size(), 1u);
  EXPECT_EQ(properties->begin()->second.getValueAsString(), "S1");
}

}  // namespace
