// What the stand-in's drives keep of a set request, and the values a real drive refuses.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "simulator/RequestHandler.h"
#include "simulator/SimulatorTestSupport.h"

namespace quillon::simulator {
namespace {

using test::parseReply;
using test::requestText;

struct Setting {
  const char* feature;
  const char* index;
  const char* property;
  const char* value;
  const char* code;    // the reply's status code
  const char* stored;  // the drive's value afterwards
};

// GoogleTest finds this overload through the type's namespace and prints it for a failed case. The
// suite passes no name function, so its cases are only numbered and this text tells them apart.
void PrintTo(const Setting& sample, std::ostream* out) {
  *out << sample.feature << " " << sample.property << "=" << sample.value << " on drive " << sample.index;
}

// Each case gets its own default model, so the stored value expected after a refusal is the
// drive's default.
class DriveSetting : public testing::TestWithParam<Setting> {
 protected:
  DriveModel model = DriveModel::defaults();
  Scenario scenario;
};

TEST_P(DriveSetting, KeepsWhatTheDriveAcceptsInItsOwnForm) {
  const Setting& sample = GetParam();
  const Reply reply = RequestHandler(model, scenario)
                          .handle(requestText(sample.feature, "SetProperty", {{"Index", sample.index}}, {},
                                              {{sample.property, sample.value}}));
  const auto parsed = parseReply(reply.text);
  EXPECT_EQ(parsed.code, sample.code) << parsed.message;
  // A drive may count as changed exactly when the request succeeded.
  EXPECT_EQ(reply.changedDrives, std::string(sample.code) == "0");
  // The index is also the drive's position in drives().
  const Drive& drive = model.drives()[std::stoul(sample.index)];
  // A property the drive doesn't have reads as an empty string, as with Timestamp on drive 2.
  EXPECT_EQ(drive.value(sample.property), sample.stored);
}

// Accepted values are stored in the drive's own form: "0030" becomes 30, "ON" becomes On, and Mode
// 2 becomes WriteThrough. MaximumLBA is the last address, one less than the number of 512-byte
// sectors: 100GB is 100,000,000,000 / 512 = 195,312,500 sectors, so 195312499 is stored. 961GB
// needs 1,876,953,125 sectors, more than drive 2 has, and gives 42. Code 43 is for text that can't
// be used as a size, including percentages outside 1 to 100, so "0" gives 42 but "0%" gives 43.
// The largest Timestamp is 2^48 - 1.
INSTANTIATE_TEST_SUITE_P(
    Values, DriveSetting,
    testing::Values(
        Setting{"NVMeFeatures", "0", "AggregationThreshold", "255", "0", "255"},
        Setting{"NVMeFeatures", "0", "AggregationThreshold", "256", "201", "0"},
        Setting{"NVMeFeatures", "0", "AggregationTime", "256", "202", "0"},
        Setting{"NVMeFeatures", "0", "TempThreshold", "80", "0", "80"},
        Setting{"NVMeFeatures", "0", "TempThreshold", "350", "19", "70"},
        Setting{"NVMeFeatures", "0", "TempThreshold", "4294967295", "19", "70"},  // -1 as it is typed
        Setting{"PowerGovernor", "2", "PowerGovernorMode", "2", "0", "2"},
        Setting{"PowerGovernor", "2", "PowerGovernorMode", "3", "18", "0"},
        Setting{"LedActivity", "0", "DurationBase", "50", "0", "50"},
        Setting{"LedActivity", "0", "DurationBase", "100", "36", "100"},
        Setting{"LedActivity", "2", "IdleState", "ON", "0", "On"},
        Setting{"LedActivity", "2", "IdleState", "blinking", "36", "Off"},
        Setting{"LedActivity", "0", "IoOnMultiplier", "15", "0", "15"},
        Setting{"LedActivity", "0", "FormatOffMultiplier", "16", "36", "1"},
        Setting{"Timestamp", "1", "Timestamp", "281474976710655", "0", "281474976710655"},
        Setting{"Timestamp", "1", "Timestamp", "281474976710656", "36", "1735693200000"},
        Setting{"Timestamp", "2", "Timestamp", "1700000000000", "3", ""},
        Setting{"OCPReadOnlyWriteMode", "0", "Mode", "2", "0", "WriteThrough"},
        Setting{"OCPReadOnlyWriteMode", "0", "Mode", "3", "249", "ReadOnly"},
        Setting{"OCPIEEESilo", "0", "Enable", "1", "0", "True"},
        Setting{"OCPPLPCheck", "0", "PLPCheckInterval", "0030", "0", "30"},
        Setting{"OCPPLPCheck", "0", "PLPCheckInterval", "65536", "36", "60"},
        Setting{"OCPPLPCheck", "0", "PLPCheckInterval", "often", "36", "60"},
        Setting{"OCPDSSDPowerState", "1", "DSSDPowerState", "10", "0", "10"},
        Setting{"OCPDSSDPowerState", "1", "DSSDPowerState", "9", "36", "25"},
        Setting{"OCPDSSDPowerState", "2", "DSSDPowerState", "20", "3", ""},
        Setting{"MaxAddress", "0", "MaximumLBA", "NATIVE", "0", "7501476527"},
        Setting{"MaxAddress", "0", "MaximumLBA", "50%", "0", "3750738263"},
        Setting{"MaxAddress", "0", "MaximumLBA", "100%", "0", "7501476527"},
        Setting{"MaxAddress", "0", "MaximumLBA", "101%", "43", "7501476527"},
        Setting{"MaxAddress", "0", "MaximumLBA", "0%", "43", "7501476527"},
        Setting{"MaxAddress", "2", "MaximumLBA", "100GB", "0", "195312499"},
        Setting{"MaxAddress", "2", "MaximumLBA", "960gb", "0", "1874999999"},
        Setting{"MaxAddress", "2", "MaximumLBA", "961GB", "42", "1875385007"},
        Setting{"MaxAddress", "2", "MaximumLBA", "1000000", "0", "1000000"},
        Setting{"MaxAddress", "2", "MaximumLBA", "1875385008", "42", "1875385007"},
        Setting{"MaxAddress", "2", "MaximumLBA", "0", "42", "1875385007"},
        Setting{"MaxAddress", "2", "MaximumLBA", "half", "43", "1875385007"},
        Setting{"MaxAddress", "2", "MaximumLBA", "99999999999999999999GB", "43", "1875385007"}));

// Capacity is worked out from the sectors in use. At 50% that is 3,750,738,264 sectors of 512
// bytes, or 1920.38 GB in units of 10^9 bytes.
TEST(DriveSettingCapacity, FollowsTheMaximumLBA) {
  DriveModel model = DriveModel::defaults();
  Scenario scenario;
  // Each call makes a new handler, so the second request sees the first one's effect only through
  // the model.
  const auto set = [&](const std::string& value) {
    return parseReply(RequestHandler(model, scenario)
                          .handle(requestText("MaxAddress", "SetProperty", {{"Index", "0"}}, {}, {{"MaximumLBA", value}})).text)
        .code;
  };
  ASSERT_EQ(set("50%"), "0");
  EXPECT_EQ(model.drives()[0].value("Capacity"), "1920.38 GB");
  // The drive still knows its native maximum after being reduced, so this restores the full
  // 3840.76 GB.
  ASSERT_EQ(set("native"), "0");
  EXPECT_EQ(model.drives()[0].value("Capacity"), "3840.76 GB");
}

// ClearCounter is accepted only as "true" and stores nothing, so even a successful request reports
// no changed drive. "false" is a refused value, 36, and drive 2 lacks the property, 3.
TEST(DriveSettingClearCounter, IsACommandOfNVMeDrivesOnly) {
  DriveModel model = DriveModel::defaults();
  Scenario scenario;
  const auto clear = [&](const std::string& index, const std::string& value) {
    const Reply reply = RequestHandler(model, scenario)
                            .handle(requestText("NVMeFeatures", "SetProperty", {{"Index", index}}, {},
                                                {{"ClearCounter", value}}));
    // A non-fatal check, because a fatal one can't be used in a lambda that returns a value.
    EXPECT_FALSE(reply.changedDrives);
    return parseReply(reply.text).code;
  };
  EXPECT_EQ(clear("0", "true"), "0");
  EXPECT_EQ(clear("0", "false"), "36");
  EXPECT_EQ(clear("2", "true"), "3");
  // Built separately because clear() always names a drive. Without one the request is refused with
  // code 5, as for any other property.
  const Reply unnamed = RequestHandler(model, scenario)
                            .handle(requestText("NVMeFeatures", "SetProperty", {}, {}, {{"ClearCounter", "true"}}));
  EXPECT_EQ(parseReply(unnamed.text).code, "5");
}

}  // namespace
}  // namespace quillon::simulator
