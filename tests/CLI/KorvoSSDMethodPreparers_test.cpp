// The method family in process: the preparers on requests they were not built for, what the
// command line cannot reach, the rewrite of a self-test start, and the identifiers that have no
// command and are reached only through the feature's dispatch.

#include <iostream>
#include <sstream>

#include "CLI/DeviceCommands.h"
#include "CLI/FeaturesInterface.h"
#include "CLI/KorvoSSDFeature.h"
#include "support/ScopedEnvironment.h"
#include "vesk/interfaces/cli/cliframework/ObjectResult.h"
#include "vesk/interfaces/cli/cliframework/SimpleResult.h"
#include "vesk/interfaces/veski/interface/Job.h"

namespace quillon::test {
namespace {

using cli::framework::ParsedCommand;
using cli::korvossd::KorvoSSDFeature;
using cli::korvossd::Result;
using vesk::core::xml::XmlObject;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The preparers are called directly here, so one drive, number 0, is enough for every request.
// Scan comes first among the root properties of what is built, which added() counts on, and the
// caller owns the request.
std::unique_ptr<XmlObject> request(const std::string& feature, const std::string& method) {
  std::string drive = "0";
  return vesk::interfaces::veski::buildJobRequest(feature, method, true, drive);
}

// The request's root properties after Scan, as name and value.
Pairs added(const XmlObject& root) {
  Pairs properties;
  // Index 0 is Scan, so the walk starts at 1, and a request holding Scan alone gives an empty
  // list. The order is kept, so comparing the list also checks the order in which a preparer adds
  // its properties.
  for (std::size_t at = 1; at < root.properties.size(); ++at) {
    properties.emplace_back(root.properties[at]->getAttribute("name"), root.properties[at]->getAttribute("value"));
  }
  return properties;
}

// A preparer returns null when the request is ready, and "none" stands for that, so one string
// comparison covers both success and the error text.
std::string text(const Result& result) { return result ? result->outputText() : "none"; }

// Standard input holds the text and standard error is kept, for as long as the object lives.
class Console {
 public:
  // The parameter hides the member of the same name, so the body needs this->input to reach the
  // stream. Both string streams are built before the body lends their buffers to the global
  // streams.
  explicit Console(const std::string& input) : input(input) {
    oldInput = std::cin.rdbuf(this->input.rdbuf());
    oldError = std::cerr.rdbuf(error.rdbuf());
  }
  // This body runs before the members are destroyed, so the global streams get their own buffers
  // back while the string buffers still exist; otherwise they would be left pointing at destroyed
  // ones. An end-of-input state reached on the test's text is not passed on to later readers.
  ~Console() {
    std::cin.rdbuf(oldInput);
    std::cerr.rdbuf(oldError);
    std::cin.clear();
  }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  std::string written() const { return error.str(); }

 private:
  std::istringstream input;
  std::ostringstream error;
  // Both old buffers are borrowed: they are kept to be put back and must not be deleted here.
  std::streambuf* oldInput;
  std::streambuf* oldError;
};

// Six preparers each get three wrong requests: another feature's name, the right name with another
// method, and the right name with a small first letter. The last shows that the feature name is
// compared with its case. All 18 calls must end in the same error and code.
TEST(MethodPreparers, RefuseARequestBuiltForAnotherFeature) {
  const KorvoSSDFeature& feature = KorvoSSDFeature::getInstance();
  ParsedCommand command;
  command.verb = "start";
  using Prepare = Result (*)(const KorvoSSDFeature&, XmlObject&, const ParsedCommand&);
  // Lambdas without captures convert to plain function pointers, which gives one signature to
  // methods that differ in their third argument. Trim asks its question when that argument is
  // false, so it is true here.
  const struct {
    const char* feature;
    Prepare prepare;
  } preparers[] = {
      {"DriveSelfTest",
       [](const KorvoSSDFeature& f, XmlObject& r, const ParsedCommand& c) { return f.prepareDriveSelfTest(r, c); }},
      {"FirmwareActivate",
       [](const KorvoSSDFeature& f, XmlObject& r, const ParsedCommand& c) { return f.prepareFirmwareActivate(r, c); }},
      {"FirmwareUpdate", [](const KorvoSSDFeature& f, XmlObject& r,
                            const ParsedCommand& c) { return f.prepareFirmwareUpdate(r, c, true); }},
      {"Trim",
       [](const KorvoSSDFeature& f, XmlObject& r, const ParsedCommand& c) { return f.prepareTrim(r, c, true); }},
      {"PSIDRevert",
       [](const KorvoSSDFeature& f, XmlObject& r, const ParsedCommand& c) { return f.preparePsidRevert(r, c, true); }},
      {"ForceFlush", [](const KorvoSSDFeature& f, XmlObject& r,
                        const ParsedCommand& c) { return f.preparePerformanceBooster(r, c); }},
  };
  for (const auto& preparer : preparers) {
    std::string lowered = preparer.feature;
    // For "DriveSelfTest" this is 'D' - 'A' + 'a', which is 'd'. It holds for names that start
    // with a capital letter, as those in the table do.
    lowered[0] = static_cast<char>(lowered[0] - 'A' + 'a');
    for (const auto& [name, method] :
         Pairs{{"KorvoSSD", "Method"}, {preparer.feature, "SetProperty"}, {lowered, "Method"}}) {
      // Each call gets a new request, so a property found afterwards can come from that call
      // alone.
      auto wrong = request(name, method);
      const Result result = preparer.prepare(feature, *wrong, command);
      EXPECT_EQ(text(result), "Error: Invalid Job.") << preparer.feature << " given " << name << " " << method;
      // A null result counts as 0 and fails the comparison instead of being dereferenced.
      EXPECT_EQ(result ? result->getErrorCode() : 0, 8);
      EXPECT_TRUE(added(*wrong).empty()) << preparer.feature;
    }
  }
  // The performance booster's show request passes for the show verb only.
  auto shown = request("ForceFlush", "GetProperties");
  // The capitals show that the verb, unlike the feature name, is matched without regard to case.
  command.verb = "SHOW";
  EXPECT_EQ(feature.preparePerformanceBooster(*shown, command), nullptr);
  command.verb = "stop";
  EXPECT_EQ(text(feature.preparePerformanceBooster(*shown, command)), "Error: Invalid Job.");
  // The right feature and method are not enough either: the verb has to be one the method request
  // is meant for, and reset is not.
  auto started = request("ForceFlush", "Method");
  command.verb = "reset";
  EXPECT_EQ(text(feature.preparePerformanceBooster(*started, command)), "Error: Invalid Job.");
}

// StartLBA is given without Count, so the command is incomplete from the start. Answering "n"
// still gives "Cancelled", and the missing property is reported only after "y", which fixes the
// order: question first, properties second.
TEST(MethodPreparers, ATrimAsksBeforeItLooksAtItsProperties) {
  const KorvoSSDFeature& feature = KorvoSSDFeature::getInstance();
  ParsedCommand command;
  command.properties["StartLBA"] = "0";
  const std::string prompt =
      "WARNING! You have selected to Trim. This will make the user data on the drive inaccessible.\nProceed with the "
      "Trim command? (Y|N): ";
  {
    // The inner block ends this console before the next one is made, so the global streams are
    // restored in the reverse order of their replacement.
    Console console("n\n");
    auto trim = request("Trim", "Method");
    EXPECT_EQ(text(feature.prepareTrim(*trim, command, false)), "Cancelled");
    EXPECT_EQ(console.written(), prompt);
  }
  Console console("y\n");
  auto trim = request("Trim", "Method");
  const Result refused = feature.prepareTrim(*trim, command, false);
  EXPECT_EQ(text(refused), "Error: Must provide StartLBA and Count properties.");
  EXPECT_EQ(refused->getErrorCode(), 8);
  EXPECT_EQ(console.written(), prompt);
}

TEST(MethodPreparers, AForcedFirmwareUpdateWithoutPropertiesOnlySkipsTheMembers) {
  // With empty input and captured errors, a question asked despite the forced flag would show up
  // in written().
  Console console("");
  auto update = request("FirmwareUpdate", "Method");
  EXPECT_EQ(KorvoSSDFeature::getInstance().prepareFirmwareUpdate(*update, ParsedCommand(), true), nullptr);
  EXPECT_EQ(added(*update), (Pairs{{"SkipMembers", "true"}}));
  EXPECT_EQ(console.written(), "");
}

TEST(MethodPreparers, TheAdminCommandTakesOnlyVendorOpcodes) {
  // The range is 192 to 255. "C0" has no prefix and is read as hexadecimal, "192" as decimal,
  // while 0xBF (191) and 256 fall just outside. The opcode is added as it was typed. DataDirection
  // is not sent itself but becomes DataIn or DataOut, in either case of letters.
  const struct {
    Pairs properties;
    const char* error;  // "" when the request is ready
    // This is what the request holds after the call, even after a refusal: in the last case Opcode
    // and DataIn are already added when the input file is refused, so a refused request may be
    // partly filled.
    Pairs added;
  } cases[] = {
      {{{"Opcode", "0xC0"}}, "", {{"Opcode", "0xC0"}}},
      {{{"Opcode", "C0"}}, "", {{"Opcode", "C0"}}},
      {{{"Opcode", "192"}, {"DataDirection", "IN"}, {"Timeout", "30"}, {"DWORD10", "7"}},
       "",
       {{"Opcode", "192"}, {"DataIn", "true"}, {"DWORD10", "7"}, {"Timeout", "30"}}},
      {{{"Opcode", "0xFF"}, {"DataDirection", "out"}, {"InputDataFile", "in.bin"}},
       "",
       {{"Opcode", "0xFF"}, {"DataOut", "true"}, {"InputDataFile", "in.bin"}}},
      {{}, "Error: No Opcode specified.", {}},
      {{{"Opcode", "G1"}}, "Error: Opcode must be a hexidecimal value.", {}},
      {{{"Opcode", "0xBF"}},
       "Error: Opcode must be a VU (vendor unique) opcode value, from 0xC0 to 0xFF inclusive.",
       {}},
      {{{"Opcode", "256"}},
       "Error: Opcode must be a VU (vendor unique) opcode value, from 0xC0 to 0xFF inclusive.",
       {}},
      {{{"Opcode", "99"}}, "Error: Opcode must be a VU (vendor unique) opcode value, from 0xC0 to 0xFF inclusive.", {}},
      {{{"Opcode", "0xC1"}, {"DataDirection", "in"}, {"InputDataFile", "in.bin"}},
       "Error: DataDirection must be set to 'out' to use an input file.",
       {{"Opcode", "0xC1"}, {"DataIn", "true"}}},
  };
  for (const auto& c : cases) {
    ParsedCommand command;
    for (const auto& [name, value] : c.properties) command.properties[name] = value;
    auto admin = request("NVMeAdminCommand", "Method");
    const Result result = KorvoSSDFeature::getInstance().prepareNVMeAdminCommand(*admin, command);
    EXPECT_EQ(text(result), std::string(c.error).empty() ? "none" : c.error);
    // A ready request has no code, so 7 stands in and passes. The errors of this preparer carry 7,
    // where the others above carry 8.
    EXPECT_EQ(result ? result->getErrorCode() : 7, 7);
    EXPECT_EQ(added(*admin), c.added);
  }
  ParsedCommand spaced;
  // The namespace is passed on unchecked, and it goes in before the opcode.
  spaced.targets["-namespace"] = "anything";
  spaced.properties["Opcode"] = "0xC0";
  auto admin = request("NVMeAdminCommand", "Method");
  EXPECT_EQ(KorvoSSDFeature::getInstance().prepareNVMeAdminCommand(*admin, spaced), nullptr);
  EXPECT_EQ(added(*admin), (Pairs{{"NamespaceId", "anything"}, {"Opcode", "0xC0"}}));
}

std::unique_ptr<cli::framework::ObjectResult> driveResult(const std::string& name, const Pairs& properties) {
  auto drive = std::make_unique<cli::framework::ObjectResult>();
  for (const auto& [key, value] : properties) drive->insert(key, value);
  drive->setRoot(name);
  return drive;
}

// Two drives report a status and the summary between them does not. The second drive's key is in
// small letters, so the key is found in any case, and the output keeps that drive alone, with the
// notice in place of its status.
TEST(RewriteSelfTestStatus, KeepsTheNoticeUnderTheLastObjectThatReportedAStatus) {
  auto reply = std::make_unique<cli::framework::ObjectResult>();
  reply->insert("Korvo SSD 0", driveResult("", {{"Status", "Completed successfully."}, {"Index", "0"}}));
  reply->insert("Summary", driveResult("", {{"Drives", "2"}}));
  reply->insert("Korvo SSD 1", driveResult("", {{"status", "Completed successfully."}}));
  Result converted = std::move(reply);
  cli::korvossd::rewriteSelfTestStatus(converted);
  const std::string notice =
      "Status : Self-test is running in offline mode. Use 'show -selftest' to query status of the self-test.\n";
  EXPECT_EQ(converted->outputText(), "\n- Korvo SSD 1 -\n\n" + notice);

  // A reply without a status, or of another kind, stays as it was.
  auto plain = std::make_unique<cli::framework::ObjectResult>();
  plain->insert("Summary", driveResult("", {{"Drives", "2"}}));
  // Ownership moves into converted, but the address stays the same, so comparing it proves that
  // the reply was left in place and not rebuilt.
  const auto* kept = plain.get();
  converted = std::move(plain);
  cli::korvossd::rewriteSelfTestStatus(converted);
  EXPECT_EQ(converted.get(), kept);
  converted = std::make_unique<cli::framework::SimpleResult>("text");
  cli::korvossd::rewriteSelfTestStatus(converted);
  EXPECT_EQ(converted->outputText(), "text");
}

// The feature's dispatch in this process, against the stand-in named by the configuration: the
// interface is made by the first test of the process that uses it, so a process that made it
// without the stand-in answers "VESK Interface not loaded" once the request is ready.
class MethodDispatch : public DeviceCommandTest {
 protected:
  // The interface is shared by the whole process, so a load error kept from an earlier test is
  // cleared before each one.
  void SetUp() override {
    DeviceCommandTest::SetUp();
    cli::FeaturesInterface::getInstance().getLoadError().reset();
  }

  Result runCommand(std::uint32_t id, const ParsedCommand& command) {
    // The log is removed first, so requests() shows what this one call sent. A log that does not
    // exist yet is no error.
    boost::filesystem::remove(requestLog());
    return KorvoSSDFeature::getInstance().run(cli::framework::CommandSpec(id, "Any", command.verb, ""), command);
  }

  // The request was sent as expected, or was ready to go where the interface has no library.
  void expectSent(const Result& result, const std::string& expected) {
    // ASSERT_NE leaves this helper only, not the test that called it, but it keeps a null result
    // from being dereferenced below.
    ASSERT_NE(result, nullptr);
    if (result->outputText() == "Error: VESK Interface not loaded") return;
    EXPECT_EQ(requests(), std::vector<std::string>{expected}) << result->outputText();
  }

  // A method's own properties stand between Scan and the modules, and the drive comes last; the
  // text is compared whole, so this order matters.
  std::string methodRequest(const std::string& feature, const std::string& properties = "") const {
    return requestText(feature, "Method", scanProperty() + properties + modulesProperty() + devicesList("0"));
  }

  // Members are built after the base class, so the paths taken from it are ready, and the
  // variables are set before SetUp runs.
  ScopedEnvironment requestLogVariable{"QUILLON_SIM_REQUEST_LOG", requestLog()};
  ScopedEnvironment stateVariable{"QUILLON_SIM_STATE", folder.file("state.json")};
};

ParsedCommand onDrive(const std::string& verb) {
  ParsedCommand command;
  command.verb = verb;
  command.targets["-korvossd"] = "0";
  return command;
}

TEST_F(MethodDispatch, IdentifiersWithoutACommandSendTheirRequest) {
  for (const auto& [id, feature] : std::vector<std::pair<std::uint32_t, std::string>>{
           {52, "EraseAssert"}, {53, "LowLevelFormat"}, {59, "ResetCRC"}}) {
    expectSent(runCommand(id, onDrive("start")), methodRequest(feature));
  }
  // An empty recovery type is refused and sends nothing, while leaving the target out altogether,
  // as in the last call, sends the request without a RecoveryType.
  ParsedCommand recovery = onDrive("start");
  recovery.targets["-assertrecovery"] = "";
  EXPECT_EQ(text(runCommand(92, recovery)), "Error: Must specify a recovery type.");
  EXPECT_TRUE(requests().empty());
  recovery.targets["-assertrecovery"] = "warm";
  expectSent(runCommand(92, recovery),
             methodRequest("AssertRecovery", propertyText({"RecoveryType", "Recovery Type", "string", "warm"})));
  expectSent(runCommand(92, onDrive("start")), methodRequest("AssertRecovery"));

  ParsedCommand admin = onDrive("start");
  EXPECT_EQ(text(runCommand(93, admin)), "Error: No Opcode specified.");
  EXPECT_TRUE(requests().empty());
  admin.properties["Opcode"] = "0xC5";
  expectSent(runCommand(93, admin),
             methodRequest("NVMeAdminCommand", propertyText({"Opcode", "Opcode", "uint8", "0xC5"})));
}

TEST_F(MethodDispatch, EmptyErrorInjectionValuesAreRefused) {
  ParsedCommand command = onDrive("set");
  command.targets["-ErrorInjection"] = "";
  command.properties["ErrorInjectionEntries"] = "";
  EXPECT_EQ(text(runCommand(87, command)), "Error: -ErrorInjectionEnties cannot be given an empty string.");
  // The first property has to go, or its error could hide the one for the file.
  command.properties.clear();
  command.properties["ErrorInjectionEntryFile"] = "";
  EXPECT_EQ(text(runCommand(87, command)), "Error: -ErrorInjectionEntryFile cannot be given an empty string.");
  EXPECT_TRUE(requests().empty());
  // Only a set carries entries; another verb asks for the current ones.
  command.verb = "show";
  // The empty ErrorInjectionEntryFile is still in the command, yet it is not refused, because the
  // verb is no longer set.
  expectSent(runCommand(87, command),
             methodRequest("OCPErrorInjection", propertyText({"FeatureId", "Feature Id", "uint8", "192"}) +
                                                    propertyText({"SetGetType", "SetGetType", "string", "get"})));
}

}  // namespace
}  // namespace quillon::test
