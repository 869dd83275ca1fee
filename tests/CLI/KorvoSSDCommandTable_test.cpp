// The device command table: its commands and parts, what each identifier runs, and every command
// run as a user types it, in process against the framework's parser and as the built program.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CLI/DeviceCommands.h"
#include "CLI/FeaturesInterface.h"
#include "CLI/KorvoSSDCommandRows.h"
#include "CLI/KorvoSSDCommandTable.h"
#include "CLI/KorvoSSDFeature.h"
#include "support/FakeFeature.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"

namespace quillon::test {
namespace {

using cli::framework::CommandPart;
using cli::framework::CommandSpec;
using cli::korvossd::Handler;

// Builds a fresh list on each call. appendCommandSpecs adds to the vector it is given, so the
// vector starts empty here, and a test can compare the result with the whole table. The list is
// returned by value: a range-for over the call keeps it alive for the loop, but a reference to a
// part must not outlive it.
std::vector<CommandSpec> commandSpecs() {
  std::vector<CommandSpec> specs;
  cli::korvossd::appendCommandSpecs(specs);
  return specs;
}

// Compares names and identifiers as a sequence, so moving a row in the table fails here even when
// nothing else changes. A new command needs its pair at the right place, its verb counted below,
// and a row in commandRows().
TEST(KorvoSSDCommandTable, HoldsTheCommandsInTheirOrder) {
  // Pairs in a vector, not a map by identifier: 72 stands for both PerformanceBoosterStart and
  // PerformanceBoosterStop, and a map would lose one of them.
  const std::vector<std::pair<std::uint32_t, std::string>> expected = {
      {33, "AttachNamespace"}, {31, "CreateNamespace"}, {32, "DeleteNamespace"}, {34, "DetachNamespace"},
      {43, "Nlog"}, {44, "BridgeNlog"}, {45, "EventLog"}, {46, "AssertLog"}, {48, "PersistentEventLog"},
      {49, "ParsePersistentEventLog"}, {28, "Delete"}, {19, "FirmwareUpdate"}, {20, "FirmwareActivate"},
      {1, "AggregationThreshold"}, {88, "ShowErrorInjection"}, {87, "SetErrorInjection"}, {96, "SetPLPCheck"},
      {95, "ShowPLPCheck"}, {98, "SetDSSDPowerState"}, {97, "ShowDSSDPowerState"},
      {84, "SetReadonlyWriteThroughMode"}, {85, "ShowReadonlyWriteThroughMode"}, {2, "AggregationTime"},
      {63, "SetLED"}, {4, "MaximumLBA"}, {78, "EnduranceAnalyzer"}, {3, "ShowEnduranceAnalyzer"},
      {8, "PowerGovernorMode"}, {13, "TempThreshold"}, {29, "SMBusAddress"}, {30, "LatencyTrackingEnabled"},
      {0, "KorvoSSD"}, {35, "IdentifyDevice"}, {51, "NVMeControllerList"}, {99, "DumpNVMeLog"}, {50, "ShowNVMeLog"},
      {66, "GetFeature"}, {67, "SetFeature"}, {22, "Sensors"}, {23, "Performance"}, {21, "SMART"},
      {40, "LatencyStatistics"}, {62, "ShowLED"}, {25, "DriveSelfTestStart"}, {26, "DriveSelfTestShow"},
      {36, "NVMeFormat"}, {37, "Sanitize"}, {57, "Trim"}, {58, "PSIDRevert"}, {41, "TelemetryLogDump"},
      {68, "HealthCriticalWarnings"}, {69, "TelemetryLogNotices"}, {70, "FirmwareActivationNotices"},
      {71, "NamespaceAttributeNotices"}, {72, "PerformanceBoosterStart"}, {72, "PerformanceBoosterStop"},
      {73, "PerformanceBoosterShow"}, {77, "NVMeReset"}, {79, "ShowTimestamp"}, {80, "SetTimestamp"},
      {81, "BackgroundProcessing"}, {86, "ClearCounter"}, {89, "SetIEEESilo"}, {90, "ShowIEEESilo"},
      {91, "DumpSystemSnapshot"}, {61, "Scan"}, {94, "ShowPartitionInfo"}};
  std::vector<std::pair<std::uint32_t, std::string>> actual;
  std::map<std::string, int> verbs;
  for (const auto& spec : commandSpecs()) {
    actual.emplace_back(spec.id, spec.name);
    ++verbs[spec.verb];
    // The assertion ends the test before front() is called on an empty list, which would be
    // undefined. The next check then asks for -help as the first option of each command.
    ASSERT_FALSE(spec.options.empty()) << spec.name;
    EXPECT_EQ(spec.options.front().name, "-help") << spec.name;
  }
  EXPECT_EQ(actual, expected);
  // The counts add up to 67, the length of the expected list, so a command that moves from one
  // verb to another shows up here although its name and identifier stay the same.
  EXPECT_EQ(verbs, (std::map<std::string, int>{{"attach", 1}, {"create", 1}, {"delete", 2}, {"detach", 1},
                                               {"dump", 8}, {"load", 2}, {"reset", 2}, {"set", 20}, {"show", 22},
                                               {"start", 7}, {"stop", 1}}));
}

TEST(KorvoSSDCommandTable, SpotRowsHoldTheirPartsAsWritten) {
  const auto specs = commandSpecs();
  // Looks a command up by its exact name and returns a copy, so the parts read below belong to the
  // local variables and not to the specs list. The name has to be one that the table holds.
  const auto find = [&](const std::string& name) {
    return *std::find_if(specs.begin(), specs.end(), [&](const CommandSpec& spec) { return spec.name == name; });
  };
  const CommandSpec identify = find("IdentifyDevice");
  std::vector<std::string> targets;
  for (const auto& part : identify.targets) targets.push_back(part.name);
  // The order matters, because the two checks that follow reach into the same list by position:
  // index 2 is -namespace and index 4 is -uuidlist.
  EXPECT_EQ(targets, (std::vector<std::string>{"-korvossd", "-identify", "-namespace", "-nvmecontroller", "-uuidlist",
                                               "-descriptors"}));
  EXPECT_EQ(identify.targets[2].valueRule, "integer | 'attached' | 'allocated'");
  // The leading blank is part of the expected text; trimming it on either side would fail the
  // comparison.
  EXPECT_EQ(identify.targets[4].description, " Universally Unique Identifier(UUID) target.");

  const CommandSpec telemetry = find("TelemetryLogDump");
  // Asserted rather than expected, since options[2] is read next and must exist.
  ASSERT_EQ(telemetry.options.size(), 3u);
  EXPECT_EQ(telemetry.options[2].name, "-dataarea");
  EXPECT_EQ(telemetry.options[2].valueRule, "1-3");

  const CommandSpec trim = find("Trim");
  EXPECT_EQ(trim.properties[0].description,
            "The LBA to start the trim at. Must be a valid LBA value and not exceed the devices maximum LBA. Use 'show "
            "-d MaximumLBA -korvossd' to query for maximum LBA.");
  const CommandSpec latency = find("LatencyStatistics");
  // Pins one blank and three tabs in the middle of the sentence. The help text is compared as it
  // is stored, with no whitespace folded.
  EXPECT_NE(latency.description.find("respectively) \t\t\tbased on"), std::string::npos);
  const CommandSpec getFeature = find("GetFeature");
  // A reference into the local copy getFeature, valid to the end of the test.
  const std::string& list = getFeature.targets[1].description;
  // rfind with position 0 can match only at the start, so a result of 0 means that the description
  // begins with this text. The later checks look for one entry further down and for the closing
  // line break.
  EXPECT_EQ(list.rfind("Get Feature target is required.\n\n\t\tFeature ID - Feature Name\n\t\t0x1 - Arbitration\n", 0),
            0u);
  EXPECT_NE(list.find("\t\t0xE3 - Quick Format\n"), std::string::npos);
  EXPECT_EQ(list.back(), '\n');

  // The scan's help states the defaults its handler sends.
  const CommandSpec scan = find("Scan");
  EXPECT_NE(scan.properties[0].description.find("Default is true."), std::string::npos);
  EXPECT_NE(scan.properties[4].description.find("Default is false."), std::string::npos);
}

TEST(KorvoSSDCommandTable, TargetPartsCarryTheirFlags) {
  // The count is 53 and targetPart(53) is read below as a real part, so the numbers given to
  // targetPart reach the count itself and do not stop at 52.
  ASSERT_EQ(cli::korvossd::targetPartCount(), 53u);
  // The two flags answer separate questions: whether the target must be on the line, and whether
  // it must carry a value once it is there. The four rules are the four combinations, and
  // findDeviceTarget is tested with the same four further down.
  const struct {
    const CommandPart& part;
    bool required;
    bool valueRequired;
  } rules[] = {{cli::korvossd::anyDrivesRule(), false, false},
               {cli::korvossd::driveIfGivenRule(), false, true},
               {cli::korvossd::driveListingRule(), true, false},
               {cli::korvossd::oneDriveRule(), true, true}};
  // Name and value rule are the same for all four, so the flags alone tell them apart. An edit to
  // the shared text has to reach all of them.
  for (const auto& rule : rules) {
    EXPECT_EQ(rule.part.name, "-korvossd");
    EXPECT_EQ(rule.part.required, rule.required);
    EXPECT_EQ(rule.part.valueRequired, rule.valueRequired);
    EXPECT_EQ(rule.part.valueRule, "Index|SerialNumber|PhysicalPath");
  }
  const CommandPart& firmwareActivate = cli::korvossd::targetPart(5);
  // A part that takes no value also has an empty value rule; the two have to agree.
  EXPECT_TRUE(firmwareActivate.noValue);
  EXPECT_TRUE(firmwareActivate.valueRule.empty());
  // An empty description is what this part is expected to have, so filling it in would change the
  // table.
  EXPECT_EQ(cli::korvossd::targetPart(44).description, "");
  EXPECT_EQ(cli::korvossd::targetPart(53).name, "-SystemSnapshot");
}

TEST(KorvoSSDCommandTable, PropertiesAreNamedAfterTheirDefinitions) {
  std::size_t count = 0;
  for (const auto& source : cli::korvossd::propertySources()) {
    // The property's name stands twice, in the source row and in the attribute that definition()
    // returns. A rename in one place only is caught here.
    EXPECT_EQ(source.definition().getName(), source.name) << source.name;
    ++count;
  }
  EXPECT_EQ(count, 76u);
}

// One expected dispatch entry. What argument means depends on the handler: manageNamespace gets
// the action, such as "create", and showIdentify gets "true" or "false". definition and type are
// "" for an entry that has no definition.
struct DispatchCase {
  std::uint32_t id;
  Handler handler;
  const char* argument;
  const char* definition;  // XML name and type of the set handler's definition
  const char* type;
};

// Checks the table in both directions: the listed identifiers lead to the right handler, argument
// and definition, and the other identifiers up to 120 have no entry. Eight identifiers here, 42,
// 52, 53, 54, 59, 92, 93 and 101, have a handler but no command in the command table.
TEST(KorvoSSDDispatch, EveryIdentifierReachesItsHandler) {
  const DispatchCase cases[] = {
      {0, Handler::showFeature, "KorvoSSD", "", ""},
      {1, Handler::setFeatureProperty, "NVMeFeatures", "AggregationThreshold", "uint32"},
      {2, Handler::setFeatureProperty, "NVMeFeatures", "AggregationTime", "uint32"},
      {3, Handler::showFeature, "EnduranceAnalyzer", "", ""},
      {4, Handler::setFeatureProperty, "MaxAddress", "MaximumLBA", "string"},
      {8, Handler::setFeatureProperty, "PowerGovernor", "PowerGovernorMode", "uint32"},
      {13, Handler::setFeatureProperty, "NVMeFeatures", "TempThreshold", "sint32"},
      {19, Handler::runFeatureCommand, "FirmwareUpdate", "", ""},
      {20, Handler::runFeatureCommand, "FirmwareActivate", "", ""},
      {21, Handler::showFeature, "SMART", "", ""},
      {22, Handler::showFeature, "HealthMetrics", "", ""},
      {23, Handler::showFeature, "Performance", "", ""},
      {25, Handler::runFeatureCommand, "DriveSelfTest", "", ""},
      {26, Handler::showFeature, "DriveSelfTest", "", ""},
      {28, Handler::eraseDevice, "Delete", "", ""},
      {29, Handler::runFeatureCommand, "SMBusAddress", "", ""},
      {30, Handler::setFeatureProperty, "LatencyTracking", "LatencyTrackingEnabled", "boolean"},
      {31, Handler::manageNamespace, "create", "", ""},
      {32, Handler::manageNamespace, "delete", "", ""},
      {33, Handler::manageNamespace, "attach", "", ""},
      {34, Handler::manageNamespace, "detach", "", ""},
      {35, Handler::showIdentify, "false", "", ""},
      {36, Handler::eraseDevice, "NVMeFormat", "", ""},
      {37, Handler::eraseDevice, "Sanitize", "", ""},
      {40, Handler::runFeatureCommand, "LatencyTracking", "", ""},
      {41, Handler::dumpLog, "TelemetryLog", "", ""},
      {42, Handler::parseTelemetryLog, "TelemetryLogParse", "", ""},
      {43, Handler::dumpLog, "Nlog", "", ""},
      {44, Handler::dumpLog, "BridgeNlog", "", ""},
      {45, Handler::dumpLog, "EventLog", "", ""},
      {46, Handler::dumpLog, "AssertLog", "", ""},
      {48, Handler::dumpLog, "PersistentEventLog", "", ""},
      {49, Handler::parsePersistentEventLog, "", "", ""},
      {50, Handler::runFeatureCommand, "NVMeLog", "", ""},
      {51, Handler::showIdentify, "true", "", ""},
      {52, Handler::runFeatureCommand, "EraseAssert", "", ""},
      {53, Handler::runFeatureCommand, "LowLevelFormat", "", ""},
      {54, Handler::showFeature, "CycleReport", "", ""},
      {57, Handler::runFeatureCommand, "Trim", "", ""},
      {58, Handler::runFeatureCommand, "PSIDRevert", "", ""},
      {59, Handler::runFeatureCommand, "ResetCRC", "", ""},
      {61, Handler::startScan, "", "", ""},
      {62, Handler::showFeature, "LedActivity", "", ""},
      {63, Handler::setLedActivity, "", "", ""},
      {66, Handler::runFeatureCommand, "NVMeFeatures", "", ""},
      {67, Handler::runFeatureCommand, "NVMeFeatures", "", ""},
      {68, Handler::setFeatureProperty, "NVMeFeatures", "SMARTHealthCriticalWarningsConfiguration", "uint8"},
      {69, Handler::setFeatureProperty, "NVMeFeatures", "TelemetryLogNoticesConfiguration", "boolean"},
      {70, Handler::setFeatureProperty, "NVMeFeatures", "FirmwareActivationNoticesConfiguration", "boolean"},
      {71, Handler::setFeatureProperty, "NVMeFeatures", "NamespaceAttributeNoticesConfiguration", "boolean"},
      {72, Handler::runFeatureCommand, "ForceFlush", "", ""},
      {73, Handler::showFeature, "ForceFlush", "", ""},
      {77, Handler::runFeatureCommand, "NVMeReset", "", ""},
      {78, Handler::runFeatureCommand, "EnduranceAnalyzer", "", ""},
      {79, Handler::showFeature, "Timestamp", "", ""},
      {80, Handler::setTimestamp, "", "", ""},
      {81, Handler::runFeatureCommand, "BackgroundProcessing", "", ""},
      {84, Handler::setFeatureProperty, "OCPReadOnlyWriteMode", "Mode", "string"},
      {85, Handler::showFeature, "OCPReadOnlyWriteMode", "", ""},
      {86, Handler::setFeatureProperty, "NVMeFeatures", "ClearCounter", "boolean"},
      {87, Handler::runFeatureCommand, "OCPErrorInjection", "", ""},
      {88, Handler::showFeature, "OCPErrorInjection", "", ""},
      {89, Handler::setFeatureProperty, "OCPIEEESilo", "Enable", "boolean"},
      {90, Handler::showFeature, "OCPIEEESilo", "", ""},
      {91, Handler::dumpLog, "SystemSnapshot", "", ""},
      {92, Handler::runFeatureCommand, "AssertRecovery", "", ""},
      {93, Handler::runFeatureCommand, "NVMeAdminCommand", "", ""},
      {94, Handler::showFeature, "PartitionInformation", "", ""},
      {95, Handler::showFeature, "OCPPLPCheck", "", ""},
      {96, Handler::setFeatureProperty, "OCPPLPCheck", "PLPCheckInterval", "string"},
      {97, Handler::showFeature, "OCPDSSDPowerState", "", ""},
      {98, Handler::setFeatureProperty, "OCPDSSDPowerState", "DSSDPowerState", "string"},
      {99, Handler::runFeatureCommand, "NVMeLog", "", ""},
      {101, Handler::parseNlog, "NlogParse", "", ""},
  };
  std::set<std::uint32_t> handled;
  for (const auto& expected : cases) {
    handled.insert(expected.id);
    const auto* entry = cli::korvossd::findDispatchEntry(expected.id);
    // Stops before the entry is dereferenced; the identifier in the message tells which case
    // failed.
    ASSERT_NE(entry, nullptr) << expected.id;
    EXPECT_EQ(entry->handler, expected.handler) << expected.id;
    // Compares the characters. A plain == on two const char* would compare addresses.
    EXPECT_STREQ(entry->argument, expected.argument) << expected.id;
    // Both sides are booleans: the entry must have a definition exactly when the case names one,
    // so a surplus definition fails as well as an absent one.
    EXPECT_EQ(entry->definition != nullptr, expected.definition[0] != '\0') << expected.id;
    if (entry->definition != nullptr) {
      const vesk::core::Attribute definition = entry->definition();
      EXPECT_EQ(definition.getName(), expected.definition) << expected.id;
      EXPECT_EQ(definition.getType(), expected.type) << expected.id;
    }
  }
  // A set drops duplicates, so an identifier listed twice by mistake makes this count fall short.
  // The 74 are the 66 distinct identifiers of the command table and the eight without a command.
  EXPECT_EQ(handled.size(), 74u);
  // Runs past 101, the highest handled identifier, and so covers 47 identifiers that must have no
  // entry. A new handler in this range fails until it gets a case above.
  for (std::uint32_t id = 0; id <= 120; ++id) {
    if (handled.count(id) == 0) {
      EXPECT_EQ(cli::korvossd::findDispatchEntry(id), nullptr) << id;
    }
  }
}

TEST(KorvoSSDDispatch, IdentifiersWithoutACaseAreRefused) {
  // run() answers with a pending load error before it looks at the identifier, as the next test
  // shows. The slot belongs to a singleton shared by the tests of the process, so it is emptied
  // first.
  cli::FeaturesInterface::getInstance().getLoadError().reset();
  cli::korvossd::KorvoSSDFeature feature;
  // The first thirty are the identifiers from 0 to 103 without a handler; 4096 stands far beyond
  // the table.
  const std::uint32_t refused[] = {5, 6, 7, 9, 10, 11, 12, 14, 15, 16, 17, 18, 24, 27, 38, 39, 47, 55, 56, 60,
                                   64, 65, 74, 75, 76, 82, 83, 100, 102, 103, 4096};
  for (const std::uint32_t id : refused) {
    // Name and verb are arbitrary, as the refusal is expected to depend on the identifier alone.
    const CommandSpec spec(id, "Any", "show", "");
    const auto result = feature.run(spec, {});
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getErrorCode(), 3) << id;
    EXPECT_EQ(result->outputText(), "Error: " + notSupportedText(static_cast<int>(id))) << id;
  }
}

TEST(KorvoSSDDispatch, TheLoadErrorIsHandedOutOnce) {
  auto& loadError = cli::FeaturesInterface::getInstance().getLoadError();
  // Written through the reference into the shared slot, so the check for nullptr below sees what
  // run() did to that same slot.
  loadError = cli::korvossd::makeErrorResult(1, "not loaded");
  cli::korvossd::KorvoSSDFeature feature;
  const CommandSpec spec(5, "Any", "show", "");
  // Identifier 5 has no handler, yet the first run gives the load error. The second run finds the
  // slot empty and gets as far as the refusal with code 3.
  EXPECT_EQ(feature.run(spec, {})->outputText(), "Error: not loaded");
  EXPECT_EQ(loadError, nullptr);
  EXPECT_EQ(feature.run(spec, {})->getErrorCode(), 3);
}

// getPaths appends to the vector it is given: two calls leave 134 entries, twice the 67 commands.
// The refused addFeature shows that the name is already taken in the shared framework.
TEST(KorvoSSDDispatch, TheFeatureIsRegisteredUnderItsName) {
  std::vector<CommandSpec> paths;
  cli::korvossd::KorvoSSDFeature::getInstance().getPaths(paths);
  cli::korvossd::KorvoSSDFeature::getInstance().getPaths(paths);
  EXPECT_EQ(paths.size(), 134u);
  cli::korvossd::KorvoSSDFeature other;
  EXPECT_FALSE(cli::framework::Framework::getInstance()->addFeature("KorvoSSD", &other));
}

// findDeviceTarget with the four rules, the target absent, empty and given.
TEST(FindDeviceTarget, FollowsTheRule) {
  const struct {
    const CommandPart& rule;
    const char* absent;  // the error when the target is absent, "" for none
    const char* empty;   // the error when it is given without a value
  } cases[] = {{cli::korvossd::anyDrivesRule(), "", ""},
               {cli::korvossd::driveIfGivenRule(), "", "Must specify an korvo ssd index."},
               {cli::korvossd::driveListingRule(), "-korvossd target not found.", ""},
               {cli::korvossd::oneDriveRule(), "-korvossd target not found.", "Must specify an korvo ssd index."}};
  for (const auto& c : cases) {
    // Runs one lookup and checks both results. selected starts as "untouched", so a target that
    // was left alone can be told from one set to an empty value. An empty error text means
    // success, and value is compared only then.
    const auto check = [&](const cli::framework::ParsedCommand& command, const char* error, const std::string& value) {
      std::string selected = "untouched";
      const auto result = cli::korvossd::findDeviceTarget(command, selected, c.rule);
      if (std::string(error).empty()) {
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(selected, value);
      } else {
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getErrorCode(), 8);
        EXPECT_EQ(result->outputText(), std::string("Error: ") + error);
        EXPECT_EQ(selected, "untouched");
      }
    };
    cli::framework::ParsedCommand command;
    // The same command grows through three states: no target, a target without a value, and one
    // with a value. When an absent target is allowed, selected keeps its old text; when an empty
    // one is allowed, selected becomes "".
    check(command, c.absent, "untouched");
    command.targets["-korvossd"] = "";
    check(command, c.empty, "");
    command.targets["-korvossd"] = "SERIAL1";
    check(command, "", "SERIAL1");
  }
}

// The standard leaves a moved-from std::string valid but with unspecified content. The last check
// therefore tests a promise of makeErrorResult itself, not one of std::move.
TEST(MakeErrorResult, TakesTheMessageOver) {
  std::string message = "bad value";
  const auto result = cli::korvossd::makeErrorResult(8, std::move(message));
  EXPECT_EQ(result->getErrorCode(), 8);
  EXPECT_EQ(result->outputText(), "Error: bad value");
  EXPECT_TRUE(message.empty());  // NOLINT(bugprone-use-after-move): the overload leaves it empty
}

// Each row's line selects its command in the framework's parser, and the rows together cover
// every command of the table.
TEST(KorvoSSDCommandRows, EveryLineSelectsItsCommandAndEveryCommandHasALine) {
  // A framework of its own, not the shared instance, so the name KorvoSSD is still free for the
  // fake feature. The fake answers with the name of the command it was asked to run, which shows
  // what the parser selected.
  cli::framework::Framework framework;
  FakeFeature feature(commandSpecs());
  ASSERT_TRUE(framework.addFeature("KorvoSSD", &feature));
  std::set<std::string> covered;
  for (const CommandRow& row : commandRows()) {
    const auto result = framework.execute(words(row.line));
    ASSERT_NE(result, nullptr) << row.line;
    EXPECT_EQ(result->outputText(), row.command) << row.line;
    covered.insert(row.command);
  }
  // covered is a set of names, so a command may have several rows. One without any row is reported
  // by name.
  for (const auto& spec : commandSpecs()) EXPECT_EQ(covered.count(spec.name), 1u) << spec.name << " has no row";
}

// Adds nothing to the fixture; it gives these tests their own suite name.
class KorvoSSDCommandRun : public DeviceCommandTest {};

// The rows run one after another on one drive state. CommandRows appends, so a family's rows keep
// their order, but the order between files follows static initialisation. A family must not rely
// on what another family's rows have done.
TEST_F(KorvoSSDCommandRun, EveryCommandAnswersAsItsRowSays) {
  for (const CommandRow& row : commandRows()) {
    const ProgramRun result = run(row.line, row.input);
    EXPECT_EQ(result.status, row.status) << row.line << "\n" << result.out << result.err;
    // Searching for "" succeeds at position 0, which is how an empty output field asks nothing.
    EXPECT_NE(result.out.find(row.output), std::string::npos) << row.line << "\n" << result.out;
    // The names are joined with blanks in the order sent, so both order and number count. A run
    // that sends nothing gives "", the row's value for none.
    EXPECT_EQ(vesk::core::join(sentFeatures(), " "), row.sent) << row.line;
  }
}

TEST_F(KorvoSSDCommandRun, WithoutALibraryEveryCommandAnswersTheLoadError) {
  // The path leads into a folder that is not there, so the load must fail. The same rows then have
  // to give the load error in place of their usual result.
  configure({}, folder.file("missing/Korvo.SSDFeatures.so.3.0.0"));
  for (const CommandRow& row : commandRows()) {
    const ProgramRun result = run(row.line, row.input);
    EXPECT_EQ(result.status, 1) << row.line;
    EXPECT_EQ(result.out, "Error: Failed to find or load valid library: Korvo.SSDFeatures.so.3.0.0--------\n")
        << row.line;
    EXPECT_TRUE(result.err.empty()) << row.line << "\n" << result.err;
  }
  // These lines need no device library and still end with 0.
  for (const char* line : {"version", "help", "show -system"}) EXPECT_EQ(run(line).status, 0) << line;
}

TEST_F(KorvoSSDCommandRun, EveryCommandExplainsItselfWithHelp) {
  for (const CommandRow& row : commandRows()) {
    std::vector<std::string> line = words(row.line);
    // Goes in right after the verb, because options have to stand before targets: "delete -force
    // -korvossd 1" becomes "delete -help -force -korvossd 1". With -help no request may go out,
    // not even for the commands that erase.
    line.insert(line.begin() + 1, "-help");
    const ProgramRun result = run(line);
    EXPECT_EQ(result.status, 0) << row.line;
    EXPECT_EQ(result.out.rfind("Name: " + std::string(row.command) + "\n", 0), 0u) << row.line << "\n" << result.out;
    EXPECT_NE(result.out.find("Synopsis:\n"), std::string::npos) << row.line;
    EXPECT_TRUE(requests().empty()) << row.line;
  }
}

TEST_F(KorvoSSDCommandRun, HelpOfAVerbListsItsCommands) {
  const ProgramRun dumps = run("help verb=dump");
  EXPECT_EQ(dumps.status, 0);
  std::vector<std::string> listed;
  for (const auto& line : textLines(dumps.out)) {
    // Picks the heading lines of the help: they end with a colon and hold no blank.
    if (!line.empty() && line.back() == ':' && line.find(' ') == std::string::npos) listed.push_back(line);
  }
  // The help lists the commands by name, unlike the table, where Nlog comes before BridgeNlog. The
  // eight names match the count for dump in the table test.
  EXPECT_EQ(listed, (std::vector<std::string>{"AssertLog:", "BridgeNlog:", "DumpNVMeLog:", "DumpSystemSnapshot:",
                                              "EventLog:", "Nlog:", "PersistentEventLog:", "TelemetryLogDump:"}));
  const ProgramRun all = run("help");
  for (const auto& spec : commandSpecs()) {
    // The line breaks on both sides ask for a whole line, so "Nlog:" is not found inside
    // "BridgeNlog:".
    EXPECT_NE(all.out.find("\n" + spec.name + ":\n"), std::string::npos) << spec.name;
  }
}

TEST_F(KorvoSSDCommandRun, OptionsStandBeforeTargetsAndPartsKeepTheirValueRules) {
  const struct {
    const char* line;
    int status;
  } cases[] = {
      {"show -korvossd -a", 201},                   // an option after a target
      {"show -korvossd 0 -sensor 1", 201},          // a value for a target that takes none
      {"show -korvossd -ErrorInjection", 201},      // no value where one is required
      {"set -korvossd 0 TempThreshold", 201},       // a property without its value
      {"load -korvossd 0 -firmwareactivate FirmwareSlot=1", 201},  // a required property missing
      {"show", 201},
  };
  // A line that breaks the syntax ends with 201 and reports on standard output. It is refused
  // before the feature sends anything.
  for (const auto& c : cases) {
    const ProgramRun result = run(c.line);
    EXPECT_EQ(result.status, c.status) << c.line << "\n" << result.out;
    EXPECT_NE(result.out.find("Syntax Error"), std::string::npos) << c.line << "\n" << result.out;
    EXPECT_TRUE(requests().empty()) << c.line;
  }
}

}  // namespace
}  // namespace quillon::test
