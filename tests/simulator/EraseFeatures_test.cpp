// The stand-in's erase and namespace answers, as a drive gives them.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "simulator/RequestHandler.h"
#include "simulator/SimulatorTestSupport.h"
#include "vesk/core/FeatureStatus.h"

namespace quillon::simulator {
namespace {

using test::Pairs;
namespace FeatureStatus = vesk::core::FeatureStatus;

// Holds one model and one scenario for the length of a test. Requests go through the handler, and
// the tests then read their effects straight from the model, so several requests in one test build
// on each other. GoogleTest creates a new fixture per test, which brings back the default drives.
class EraseFeatures : public testing::Test {
 protected:
  // Builds a handler for this one request, so whatever must last between requests has to be in the
  // model. The drive goes out as the Index key and the properties as the method's arguments. The
  // raw Reply is returned because it also tells whether drives were changed.
  Reply send(const std::string& feature, const std::string& drive, const Pairs& properties) {
    return RequestHandler(model, scenario).handle(test::requestText(feature, "Method", {{"Index", drive}}, properties));
  }
  // For tests that need only the answer; the changedDrives flag is dropped here.
  test::ParsedReply ask(const std::string& feature, const std::string& drive, const Pairs& properties) {
    return test::parseReply(send(feature, drive, properties).text);
  }
  // The namespace's record on the drive; empty when it has none of the id.
  Record space(std::size_t drive, const std::string& id) const {
    // Ids are compared as text, so the caller has to write them as the record does: "1", not
    // "0x1".
    for (const Record& record : model.drives()[drive].namespaces) {
      if (record.at("NamespaceId") == id) return record;
    }
    return {};
  }

  // Not const: tests edit drives directly to set up a state that requests alone would not reach.
  DriveModel model = DriveModel::defaults();
  Scenario scenario;
};

// The usage counters an erase resets, together: every counter of the drive's performance answer
// (its traffic in each unit), the wear and the media errors.
std::vector<std::string> usageCounters(const DriveModel& model) {
  // Six fixed names, to which the catalogue's Performance properties are added. A name found in
  // both would be listed twice, which does no harm, as the test just sets and compares it again.
  std::vector<std::string> counters = {"PercentageUsed",     "AverageNandEraseCycles", "MaxNandEraseCycles",
                                       "MinNandEraseCycles", "MediaErrors",            "ErrorInfoLogEntries"};
  for (const PropertyDefinition& definition : model.catalogue()) {
    if (definition.belongsTo("Performance")) counters.push_back(definition.name);
  }
  return counters;
}

TEST_F(EraseFeatures, AnEraseLeavesTheUsageCountersAsOnANewDrive) {
  const std::vector<std::string> counters = usageCounters(model);
  // Six names are fixed, so more than six proves that the catalogue gave at least one Performance
  // property. Otherwise the loops below would silently leave the traffic counters out.
  ASSERT_GT(counters.size(), 6u);
  // The other side of the rule: figures about the drive's life, not its data, which an erase must
  // leave as they are.
  const char* const countingOn[] = {"PowerOnHours", "PowerCycles", "UnsafeShutdowns", "HighestLifetimeTemperature"};
  for (const std::string kind : {"Delete", "NVMeFormat", "Sanitize"}) {
    // Fresh drives for each kind, so that the reset by one erase cannot hide a missing reset in
    // the next. The reference to the values is taken after this assignment, because it replaces
    // the drives a previous reference pointed into.
    model = DriveModel::defaults();
    Record& values = model.drives()[1].values;
    // Any value other than "0" would do; it makes both a reset and a wrongly touched counter
    // visible.
    for (const std::string& counter : counters) values[counter] = "4711";
    for (const char* counter : countingOn) values[counter] = "4711";
    // One property list serves all three kinds: SanitizeAction goes along with Delete and
    // NVMeFormat too and must not make them fail. Drive 1 accepts Force "false", unlike drive 0,
    // which refuses a Delete that way because of its partition.
    const Reply reply = send("Format", "1", {{"Type", kind}, {"SanitizeAction", "2"}, {"Force", "false"}});
    EXPECT_EQ(test::parseReply(reply.text).code, "0") << kind;
    EXPECT_TRUE(reply.changedDrives) << kind;
    for (const std::string& counter : counters) EXPECT_EQ(values.at(counter), "0") << kind << " " << counter;
    for (const char* counter : countingOn) EXPECT_EQ(values.at(counter), "4711") << kind << " " << counter;
    EXPECT_EQ(values.at("GlobalDataErased"), "True") << kind;
  }
}

// A request that must be turned down, and the status whose code and message the reply must carry.
struct Refusal {
  const char* feature;
  const char* drive;
  Pairs properties;
  vesk::core::Status status;
};

// Names the case in test listings.
void PrintTo(const Refusal& sample, std::ostream* out) {
  *out << sample.feature << " on " << sample.drive << ": " << sample.status.getMessage();
}

// EraseFeatures is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class EraseRefusal : public EraseFeatures, public testing::WithParamInterface<Refusal> {};

TEST_P(EraseRefusal, ChangesNothing) {
  const Refusal& refusal = GetParam();
  const Reply reply = send(refusal.feature, refusal.drive, refusal.properties);
  const auto parsed = test::parseReply(reply.text);
  // Category 10 goes with all refusals in the tables below; the code and message tell them apart.
  EXPECT_EQ(parsed.category, "10");
  EXPECT_EQ(parsed.code, std::to_string(refusal.status.getCode()));
  EXPECT_EQ(parsed.message, refusal.status.getMessage());
  EXPECT_FALSE(reply.changedDrives);
  // The fixture's model began as these same defaults and the test does not edit it, so any
  // difference is the refused request's doing. All drives are compared, not just the one
  // addressed, to catch a change that lands on the wrong drive.
  const DriveModel untouched = DriveModel::defaults();
  for (std::size_t index = 0; index < untouched.drives().size(); ++index) {
    EXPECT_EQ(model.drives()[index].values, untouched.drives()[index].values) << index;
    EXPECT_EQ(model.drives()[index].namespaces, untouched.drives()[index].namespaces) << index;
  }
}

// The base of the NVMeFormat cases. Force is "true" so that the request also goes through on drive
// 0, whose partition otherwise stands in the way of an erase.
const Pairs forcedFormat = {{"Type", "NVMeFormat"}, {"Force", "true"}};

// Takes the first list by value, so the shared constant stays as it is. The extra pairs are
// appended and replace nothing: a key that is already there would be sent twice.
Pairs with(Pairs pairs, const Pairs& more) {
  pairs.insert(pairs.end(), more.begin(), more.end());
  return pairs;
}

// Each case has one fault, so the status shows which check answered. Type names are
// case-sensitive: "delete" is invalid. LBAFormat "5" is a number the drive does not offer, while
// "x" is no number, and the two get different statuses. A sanitize without an action, with action
// 5, with 17 passes or with "soon" as a flag shares one status. On drive 2 an overwrite, action 3,
// has a status of its own, whereas action 1, which drive 1 accepts, gets the general one.
INSTANTIATE_TEST_SUITE_P(
    Format, EraseRefusal,
    testing::Values(
        Refusal{
            "Format", "0", {{"Type", "Delete"}, {"Force", "false"}}, FeatureStatus::selectedDriveContainsPartition()},
        Refusal{"Format", "1", {{"Type", "delete"}}, FeatureStatus::invalidFormatType()},
        Refusal{"Format", "2", forcedFormat, FeatureStatus::selectedDriveDoesNotSupportThisFeature()},
        Refusal{"Format", "1", with(forcedFormat, {{"LBAFormat", "5"}}),
                FeatureStatus::lbaFormatSpecifiedIsNotSupported()},
        Refusal{"Format", "1", with(forcedFormat, {{"LBAFormat", "x"}}), FeatureStatus::invalidLBAFormat()},
        Refusal{"Format", "1", with(forcedFormat, {{"ProtectionInformation", "1"}}),  // 512 bytes, no metadata
                FeatureStatus::invalidProtectionInformationValue()},
        Refusal{"Format", "1", with(forcedFormat, {{"SecureEraseSetting", "3"}}),
                FeatureStatus::invalidSettingForSecureErase()},
        Refusal{"Format", "1", with(forcedFormat, {{"MetadataSettings", "2"}}),
                FeatureStatus::invalidMetadataSettings()},
        Refusal{"Format", "1", with(forcedFormat, {{"NamespaceId", "7"}}), FeatureStatus::invalidNamespaceIDGiven()},
        Refusal{"Format", "1", {{"Type", "Sanitize"}}, FeatureStatus::unsupportedValueForSanitize()},
        Refusal{"Format",
                "1",
                {{"Type", "Sanitize"}, {"SanitizeAction", "5"}},
                FeatureStatus::unsupportedValueForSanitize()},
        Refusal{"Format",
                "1",
                {{"Type", "Sanitize"}, {"SanitizeAction", "3"}, {"OverwritePassCount", "17"}},
                FeatureStatus::unsupportedValueForSanitize()},
        Refusal{"Format",
                "1",
                {{"Type", "Sanitize"}, {"SanitizeAction", "2"}, {"ReturnImmediately", "soon"}},
                FeatureStatus::unsupportedValueForSanitize()},
        Refusal{"Format",
                "2",
                {{"Type", "Sanitize"}, {"SanitizeAction", "3"}},
                FeatureStatus::sanitizeOverwriteEraseNotSupportedOnThisDevice()},
        Refusal{"Format",
                "2",
                {{"Type", "Sanitize"}, {"SanitizeAction", "1"}},
                FeatureStatus::unsupportedValueForSanitize()}));

// Capacity has to equal Size: against a Size of 10, 11 is too large and 5 would be thin
// provisioning. Namespace 1 fills drive 1, so even a correct create of 10 blocks fails for space.
// The cases with a bad LBAFormat or multipath value still get their own status, which shows that
// the arguments are checked before the free space. An empty NamespaceId counts as none given. The
// id 0xFFFFFFFF is refused for attach, though delete accepts it, and controller 3 is not one the
// drive has.
INSTANTIATE_TEST_SUITE_P(
    NamespaceManagement, EraseRefusal,
    testing::Values(
        Refusal{"NamespaceManagement",
                "2",
                {{"Action", "create"}, {"Size", "10"}},
                FeatureStatus::selectedDriveDoesNotSupportThisFeature()},
        Refusal{"NamespaceManagement", "1", {{"Action", "resize"}}, FeatureStatus::invalidNamespaceManagementAction()},
        Refusal{"NamespaceManagement",
                "1",
                {{"Action", "create"}, {"NamespaceId", ""}},
                FeatureStatus::noNamespaceSizeGiven()},
        Refusal{"NamespaceManagement",
                "1",
                {{"Action", "create"}, {"Size", "10"}, {"Capacity", "11"}},
                FeatureStatus::cannotCreateNamespaceWithCapacityLargerThanIts()},
        Refusal{"NamespaceManagement",
                "1",
                {{"Action", "create"}, {"Size", "10"}, {"Capacity", "5"}},
                FeatureStatus::thinProvisioningIsNotSupportedByController()},
        Refusal{"NamespaceManagement",
                "1",
                {{"Action", "create"}, {"Size", "10"}, {"MultiPathIoCapabilities", "2"}},
                FeatureStatus::invalidNamespaceMultiPathIOCapabilities()},
        Refusal{"NamespaceManagement",
                "1",
                {{"Action", "create"}, {"Size", "10"}, {"LBAFormat", "9"}},
                FeatureStatus::lbaFormatSpecifiedIsNotSupported()},
        Refusal{"NamespaceManagement",
                "1",
                {{"Action", "create"}, {"Size", "10"}},  // namespace 1 takes it all
                FeatureStatus::moreFreeSpaceIsRequiredToCreateNamespace()},
        Refusal{"NamespaceManagement",
                "1",
                {{"Action", "delete"}, {"NamespaceId", ""}},
                FeatureStatus::noNamespaceIDGiven()},
        Refusal{"NamespaceManagement",
                "1",
                {{"Action", "delete"}, {"NamespaceId", "9"}},
                FeatureStatus::invalidNamespaceIDGiven()},
        Refusal{"NamespaceManagement",
                "1",
                {{"Action", "attach"}, {"NamespaceId", "1"}},
                FeatureStatus::specifiedControllerIsAlreadyAttachedToGivenNamespace()},
        Refusal{"NamespaceManagement",
                "1",
                {{"Action", "attach"}, {"NamespaceId", "0xFFFFFFFF"}},
                FeatureStatus::invalidNamespaceIDGiven()},
        Refusal{"NamespaceManagement",
                "1",
                {{"Action", "detach"}, {"NamespaceId", "1"}, {"NVMeControllerID", "3"}},
                FeatureStatus::controllerListProvidedIsInvalid()}));

TEST_F(EraseFeatures, AFormatCountsTheSameBytesInTheNewBlocks) {
  // Format 2 has 4096-byte blocks: 937684566 blocks of 4096 bytes make 3840755982336 bytes, which
  // would be 7501476528 blocks of 512. No NamespaceId is sent, and namespace 1 is formatted.
  EXPECT_EQ(ask("Format", "0", with(forcedFormat, {{"LBAFormat", "2"}})).code, "0");
  EXPECT_EQ(space(0, "1").at("Size"), "937684566");
  EXPECT_EQ(space(0, "1").at("Capacity"), "937684566");
  EXPECT_EQ(space(0, "1").at("LBAFormat"), "2");
  EXPECT_EQ(model.drives()[0].value("SectorSize"), "4096");
  // Block addresses start at 0, so the last one is the block count less one: 937684566 - 1 =
  // 937684565.
  EXPECT_EQ(model.drives()[0].value("MaximumLBA"), "937684565");
  EXPECT_EQ(model.drives()[0].value("NativeMaxLBA"), "937684565");  // the native last LBA in the new blocks

  // Protection information fits a format with metadata; what is left out stays.
  EXPECT_EQ(ask("Format", "0", with(forcedFormat, {{"LBAFormat", "3"}, {"ProtectionInformation", "1"}})).code, "0");
  // Sends neither a format nor protection information, so the 3 and the 1 set by the request
  // before must still be there afterwards.
  EXPECT_EQ(ask("Format", "0", with(forcedFormat, {{"NamespaceId", "1"}})).code, "0");
  EXPECT_EQ(space(0, "1").at("LBAFormat"), "3");
  EXPECT_EQ(space(0, "1").at("ProtectionInformation"), "1");
}

TEST_F(EraseFeatures, ASanitizeReportsItsStatusAndProgress) {
  // With ReturnImmediately the reply describes the start of the sanitize, while the model already
  // holds its end. The two are therefore checked apart: the reply for "In Progress" at 0, the
  // drive's values for "Success".
  const auto started =
      ask("Format", "1", {{"Type", "Sanitize"}, {"SanitizeAction", "4"}, {"ReturnImmediately", "true"}});
  ASSERT_EQ(started.code, "0");
  const test::Values running = started.attributeLists().at("Korvo SSD 1");
  EXPECT_EQ(running.at("Status"), "In Progress");
  EXPECT_EQ(running.at("Progress"), "0");
  // The stand-in's drive is done before the next request.
  const Record& values = model.drives()[1].values;
  EXPECT_EQ(values.at("Status"), "Success");
  // Progress is counted up to 65535, not 100, so this is the value of a finished run.
  EXPECT_EQ(values.at("Progress"), "65535");
  // Action 4 makes no overwrite passes; only the overwrite below reports a number of them.
  EXPECT_EQ(values.at("Passes"), "0");

  // Without ReturnImmediately the reply itself carries the final status. Sixteen is also the upper
  // limit of the pass count: the refusal cases send 17 and are turned down.
  const auto overwritten =
      ask("Format", "1", {{"Type", "Sanitize"}, {"SanitizeAction", "3"}, {"OverwritePassCount", "0"}});
  EXPECT_EQ(overwritten.attributeLists().at("Korvo SSD 1").at("Passes"), "16");  // 0 asks for the most passes
  EXPECT_EQ(overwritten.attributeLists().at("Korvo SSD 1").at("Status"), "Success");

  // Leaving the failure mode erases nothing.
  model.drives()[1].values["DataUnitsRead"] = "17";
  // Action 1 succeeds here, and the 17 written just before must survive it; an erase would have
  // set the counter to "0".
  EXPECT_EQ(ask("Format", "1", {{"Type", "Sanitize"}, {"SanitizeAction", "1"}}).code, "0");
  EXPECT_EQ(model.drives()[1].values.at("DataUnitsRead"), "17");
}

TEST_F(EraseFeatures, NamespacesAreCreatedAttachedDetachedAndDeleted) {
  // Captures the fixture by reference, so successive calls work on the same drive 1 and each step
  // starts from what the last one left.
  const auto manage = [&](const Pairs& properties) { return ask("NamespaceManagement", "1", properties); };
  // Has to come first: the default namespace takes up the whole drive, and a create would be
  // refused for lack of space.
  ASSERT_EQ(manage({{"Action", "delete"}, {"NamespaceId", "1"}}).code, "0");
  EXPECT_TRUE(model.drives()[1].namespaces.empty());
  // With no namespace left there is no last block either, and the property falls back to "0".
  EXPECT_EQ(model.drives()[1].value("MaximumLBA"), "0");

  const auto first = manage({{"Action", "create"}, {"Size", "1000"}, {"NamespaceId", ""}});
  ASSERT_EQ(first.code, "0");
  // The caller learns the id the drive chose from the properties of the output object. An empty
  // NamespaceId in the request is no choice of id, so the lowest free one, 1, is given.
  EXPECT_EQ(test::propertiesOf(*first.outputObject("Korvo SSD")).at("NamespaceId"), "1");
  ASSERT_EQ(manage({{"Action", "create"}, {"Size", "2000"}, {"LBAFormat", "2"}, {"MultiPathIoCapabilities", "1"}}).code,
            "0");
  // The whole record is compared, so a missing or extra field fails too. Capacity was not sent and
  // takes the value of Size. A new namespace belongs to no controller until it is attached.
  EXPECT_EQ(space(1, "2"), (Record{{"NamespaceId", "2"},
                                   {"Size", "2000"},
                                   {"Capacity", "2000"},
                                   {"LBAFormat", "2"},
                                   {"ProtectionInformation", "0"},
                                   {"MultiPathIoCapabilities", "1"},
                                   {"NVMeControllerID", ""},
                                   {"Attached", "False"}}));
  // Follows namespace 1, which has 1000 blocks: 1000 - 1 = 999. The 2000 blocks of namespace 2 do
  // not count here.
  EXPECT_EQ(model.drives()[1].value("MaximumLBA"), "999");

  // No controller is named, so the drive's own controller, 1, is used, as the record then shows.
  EXPECT_EQ(manage({{"Action", "attach"}, {"NamespaceId", "2"}}).code, "0");
  EXPECT_EQ(space(1, "2").at("Attached"), "True");
  EXPECT_EQ(space(1, "2").at("NVMeControllerID"), "1");
  EXPECT_EQ(manage({{"Action", "detach"}, {"NamespaceId", "2"}, {"NVMeControllerID", "1"}}).code, "0");
  EXPECT_EQ(space(1, "2").at("Attached"), "False");
  // The namespace was detached one step earlier, so a second detach is refused rather than passed
  // over as already done.
  EXPECT_EQ(manage({{"Action", "detach"}, {"NamespaceId", "2"}}).code,
            std::to_string(FeatureStatus::specifiedControllerIsNotAttachedToGivenNamespace().getCode()));

  // The deleted id is the next one given.
  ASSERT_EQ(manage({{"Action", "delete"}, {"NamespaceId", "1"}}).code, "0");
  ASSERT_EQ(manage({{"Action", "create"}, {"Size", "10"}}).code, "0");
  // Namespace 2 still exists at this point, so the gap at 1 is filled before the numbering goes on
  // to 3.
  EXPECT_EQ(space(1, "1").at("Size"), "10");
  // For delete this id stands for all namespaces: both 1 and 2 go in one request.
  ASSERT_EQ(manage({{"Action", "delete"}, {"NamespaceId", "0xFFFFFFFF"}}).code, "0");
  EXPECT_TRUE(model.drives()[1].namespaces.empty());
}

TEST_F(EraseFeatures, OnlyASharedNamespaceTakesASecondController) {
  Drive& drive = model.drives()[1];
  // Gives the drive a second controller; without it the attach would fail because controller 2 is
  // unknown, not because the namespace is private.
  drive.values["NVMeControllerID"] = "1,2";
  const Pairs second = {{"Action", "attach"}, {"NamespaceId", "1"}, {"NVMeControllerID", "2"}};
  EXPECT_EQ(ask("NamespaceManagement", "1", second).code,
            std::to_string(FeatureStatus::couldNotAttachGivenController().getCode()));
  // The same request is sent twice and only this flag changes in between, so the flag alone
  // decides the outcome.
  drive.namespaces.front()["MultiPathIoCapabilities"] = "1";
  EXPECT_EQ(ask("NamespaceManagement", "1", second).code, "0");
  // The new controller is added to the comma-separated list; the first one stays attached.
  EXPECT_EQ(space(1, "1").at("NVMeControllerID"), "1,2");
}

TEST_F(EraseFeatures, ADriveCreatesNoMoreNamespacesThanItSupports) {
  // Shrinks the only namespace so that there is room for ten more blocks. Otherwise the free-space
  // check would refuse the create, and the limit would go untested.
  model.drives()[1].namespaces.front()["Size"] = "1000";
  model.drives()[1].values["NumberOfNamespacesSupported"] = "1";
  EXPECT_EQ(ask("NamespaceManagement", "1", {{"Action", "create"}, {"Size", "10"}}).code,
            std::to_string(FeatureStatus::numberOfNamespacesSupportedHasBeenExceeded().getCode()));
}

}  // namespace
}  // namespace quillon::simulator
