// Delete, NVMe format and sanitize; the namespace commands.

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "CLI/DeviceCommands.h"
#include "CLI/KorvoSSDCommandRows.h"

namespace quillon::test {
namespace {

// The rows run in this order against one state: the namespace is deleted before one is created.
// They erase the second drive, which the other families' rows leave alone.
const CommandRows rows({
    {"Delete", "delete -force -korvossd 1", 0, "Status : Completed successfully.", "Format", ""},
    {"NVMeFormat", "start -force -korvossd 1 -nvmeformat", 0, "Status : Completed successfully.", "Format", ""},
    {"Sanitize", "start -force -korvossd 1 -sanitize crypto", 0, "Status : Success", "Format", ""},
    {"DeleteNamespace", "delete -force -korvossd 1 -namespace 1", 0, "Status : Completed successfully.",
     "NamespaceManagement", ""},
    {"CreateNamespace", "create -korvossd 1 -namespace Size=1000", 0, "NamespaceId : 1", "NamespaceManagement", ""},
    {"AttachNamespace", "attach -korvossd 1 -namespace 1", 0, "Status : Completed successfully.", "NamespaceManagement",
     ""},
    {"DetachNamespace", "detach -korvossd 1 -namespace 1", 0, "Status : Completed successfully.", "NamespaceManagement",
     ""},
});

// This banner ends with a blank and the one for a namespace does not. The tests compare standard
// error exactly, so the difference has to stay.
constexpr char deleteBanner[] = "WARNING! You have selected to delete all the data on the drive! ";
constexpr char namespaceBanner[] = "WARNING! You have selected to delete the namespace!";

// The prompt ends after ": " with no line break. Whatever the program prints next on standard
// error follows on the same line, which is why a confirmed run is checked as promptText directly
// followed by progressText.
std::string promptText(const std::string& banner, const std::string& question) {
  return banner + "\n" + question + " (Y|N): ";
}

// There is no blank between the progress word and the bracket: "Deleting..." gives
// "Deleting...(This can take several minutes to complete)" and a line break.
std::string progressText(const std::string& progress) {
  return progress + "(This can take several minutes to complete)\n";
}

// The four fields are the name, the shown name, the type and the value. Delete, format and
// sanitize all go out as the feature "Format", and this property tells them apart.
RequestProperty typeProperty(const std::string& kind) { return {"Type", "Type", "string", kind}; }
// "true" when -force was typed, "false" when the user confirmed the prompt instead.
RequestProperty forceProperty(const std::string& value) { return {"Force", "Force", "boolean", value}; }
// The value is the text as typed, so 0xFFFFFFFF stays hexadecimal in the request. A create has no
// identifier yet and sends "".
RequestProperty namespaceIdProperty(const std::string& value) {
  return {"NamespaceId", "NamespaceId", "uint32", value};
}
RequestProperty actionProperty(const std::string& value) { return {"Action", "Action", "string", value}; }
// The namespace commands send this property even when it was not typed, with "0" as its value.
// Delete, attach and detach carry it too.
RequestProperty multiPathProperty(const std::string& value) {
  return {"MultiPathIoCapabilities", "Multi Path IO Capabilities", "uint8", value};
}

// Keeps the order of the list. Requests are compared as whole texts, so a test has to name the
// properties in the order in which the command sends them.
std::string propertiesText(const std::vector<RequestProperty>& properties) {
  std::string text;
  for (const auto& property : properties) text += propertyText(property);
  return text;
}

// Runs the built program through DeviceCommandTest and compares the requests it sent with ones put
// together here. requests() gives those of the latest run, so a test with several runs has to
// check them before the next one.
class EraseCommand : public DeviceCommandTest {
 protected:
  // The request of a drive: Scan, the properties, the module folders and the drive's Devices list.
  std::string driveRequest(const std::string& feature, const std::vector<RequestProperty>& properties,
                           const std::string& drive) const {
    return requestText(feature, "Method",
                       scanProperty() + propertiesText(properties) + modulesProperty() + devicesList(drive));
  }

  // Runs a line that must be refused with code 8 and the message, and nothing sent.
  void expectRefused(const std::string& line, const std::string& message, const std::string& input = "",
                     const std::string& prompt = "") {
    // All three results are compared in full. An empty prompt, the default, means that the refusal
    // came without a question; a caller that expects the question passes both its answer and its
    // text.
    const ProgramRun result = run(line, input);
    EXPECT_EQ(result.status, 8) << line;
    EXPECT_EQ(result.out, "Error: " + message + "\n") << line;
    EXPECT_EQ(result.err, prompt) << line;
    EXPECT_TRUE(requests().empty()) << line;
  }
};

TEST_F(EraseCommand, ARefusedPromptCancelsWithNothingSent) {
  const struct {
    const char* line;
    const char* input;
    std::string prompt;
  } cases[] = {
      {"delete -korvossd 1", "n\n", promptText(deleteBanner, "Proceed with the delete?")},
      {"delete -korvossd 1", "", promptText(deleteBanner, "Proceed with the delete?")},  // end of input
      {"start -korvossd 0 -nvmeformat", "no\n",
       promptText("WARNING! You have selected to format the drive! ", "Proceed with the format?")},
      {"start -korvossd 0 -sanitize crypto", "x\n",
       promptText("WARNING! You have selected to sanitize the drive! ", "Proceed with the sanitize?")},
      {"delete -korvossd 0 -namespace 2", "N\n", promptText(namespaceBanner, "Proceed with the delete?")},
  };
  // Letters other than y, the word "no" and the end of input all cancel. Cancelling is no error:
  // the status is 0, "Cancelled" goes to standard output, and standard error holds the prompt
  // without any progress text.
  for (const auto& c : cases) {
    const ProgramRun result = run(c.line, c.input);
    EXPECT_EQ(result.status, 0) << c.line;
    EXPECT_EQ(result.out, "Cancelled\n") << c.line;
    EXPECT_EQ(result.err, c.prompt) << c.line;
    EXPECT_TRUE(requests().empty()) << c.line;
  }
}

TEST_F(EraseCommand, AForcedDeleteAsksNothingAndSendsTheFormatRequest) {
  const ProgramRun result = run("delete -force -korvossd 1");
  EXPECT_EQ(result.status, 0);
  // Standard error holds the progress text alone, which shows that no question was asked.
  EXPECT_EQ(result.err, progressText("Deleting..."));
  EXPECT_NE(result.out.find("Status : Completed successfully."), std::string::npos) << result.out;
  // Compared with a list of one, so a second request would fail the test as well as a wrong one.
  EXPECT_EQ(requests(),
            std::vector<std::string>{driveRequest("Format", {typeProperty("Delete"), forceProperty("true")}, "1")});
}

TEST_F(EraseCommand, AConfirmedDeleteSendsForceFalseAndTheBootDriveRefusesIt) {
  const ProgramRun confirmed = run("delete -korvossd 1", "y\n");
  EXPECT_EQ(confirmed.status, 0) << confirmed.out;
  // The answer is not echoed, so the progress text stands directly behind the prompt.
  EXPECT_EQ(confirmed.err, promptText(deleteBanner, "Proceed with the delete?") + progressText("Deleting..."));
  EXPECT_EQ(requests(),
            std::vector<std::string>{driveRequest("Format", {typeProperty("Delete"), forceProperty("false")}, "1")});

  // The operating system's partitions are on the boot drive: only a forced delete erases it.
  const ProgramRun boot = run("delete -korvossd 0", "Y\n");
  // Here the user has confirmed, so the refusal does not come from the prompt: it ends with 3,
  // where a wrong value on the line ends with 8.
  EXPECT_EQ(boot.status, 3);
  EXPECT_EQ(boot.out, "Error: Selected Drive contains a partition. Remove all partitions to proceed.\n");
  const ProgramRun forced = run("delete -force -korvossd 0");
  EXPECT_EQ(forced.status, 0) << forced.out;
  // Holds the forced run's request alone; that of the refused run before it is no longer in the
  // list.
  EXPECT_EQ(requests(),
            std::vector<std::string>{driveRequest("Format", {typeProperty("Delete"), forceProperty("true")}, "0")});
}

TEST_F(EraseCommand, SanitizeSendsTheActionOfItsExactWord) {
  // The numbers do not follow the order of the words: block is 2, crypto 4, overwrite 3 and
  // exit_failure 1. The request carries the number, never the word.
  const struct {
    const char* word;
    const char* action;
  } actions[] = {{"block", "2"}, {"crypto", "4"}, {"overwrite", "3"}, {"exit_failure", "1"}};
  for (const auto& a : actions) {
    const std::string line = std::string("start -force -korvossd 0 -sanitize ") + a.word;
    const ProgramRun result = run(line);
    EXPECT_EQ(result.status, 0) << line << "\n" << result.out;
    EXPECT_EQ(result.err, progressText("Sanitizing...")) << line;
    EXPECT_EQ(
        requests(),
        std::vector<std::string>{driveRequest(
            "Format",
            {typeProperty("Sanitize"), {"SanitizeAction", "Sanitize Action", "uint8", a.action}, forceProperty("true")},
            "0")})
        << line;
  }
  // The words are case-sensitive, and a missing word gets the same message as a wrong one. With
  // -force there is no question, so the expected prompt stays empty.
  for (const char* line : {"start -force -korvossd 0 -sanitize Crypto", "start -force -korvossd 0 -sanitize BLOCK",
                           "start -force -korvossd 0 -sanitize"}) {
    expectRefused(line, "Invalid value for sanitize operation type.");
  }
  // The question comes before the value's check: a confirmed sanitize can still be refused.
  expectRefused("start -korvossd 0 -sanitize Crypto", "Invalid value for sanitize operation type.", "y\n",
                promptText("WARNING! You have selected to sanitize the drive! ", "Proceed with the sanitize?"));
}

TEST_F(EraseCommand, SanitizeOptionsFollowTheActionInTheirOwnOrder) {
  // Typed as ReturnImmediately, OverwritePassCount, NoDeallocateAfterSanitize, and sent the other
  // way round. The command writes its properties in a fixed order after the action, with Force
  // last, whatever the order on the line.
  const ProgramRun result =
      run("start -force -korvossd 0 -sanitize overwrite ReturnImmediately=true OverwritePassCount=2 "
          "NoDeallocateAfterSanitize=false");
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(requests(), std::vector<std::string>{driveRequest(
                            "Format",
                            {typeProperty("Sanitize"),
                             {"SanitizeAction", "Sanitize Action", "uint8", "3"},
                             {"NoDeallocateAfterSanitize", "No Deallocate After Sanitize", "boolean", "false"},
                             {"OverwritePassCount", "Overwrite Pass Count", "uint8", "2"},
                             {"ReturnImmediately", "Return Immediately", "boolean", "true"},
                             forceProperty("true")},
                            "0")});
  // A sanitize that returns at once reports that it runs.
  EXPECT_NE(result.out.find("Status : In Progress"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Progress : 0"), std::string::npos) << result.out;
}

// A sanitize that returns at once is followed with the drive's sanitize status log, which the
// stand-in's drive answers as done by then.
TEST_F(EraseCommand, TheSanitizeStatusLogFollowsASanitizeThatReturnsAtOnce) {
  // The complete output for the status log of drive 1; only the status and the erased flag vary.
  // Progress is 65535 both before any sanitize and after a finished one, so it cannot tell the two
  // apart.
  const auto statusLog = [](const std::string& status, const std::string& globalDataErased) {
    return "\n- Korvo SSD 1 -\n\n- SanitizeStatus 0x81 -\n\nStatus : " + status +
           "\nProgress : 65535\nPasses : 0\nGlobalDataErased : " + globalDataErased + "\n\n";
  };
  // 0x81 on the line goes out as decimal 129. A namespace identifier is treated differently and is
  // sent as it was typed.
  const RequestProperty logId = {"LogId", "Log Id", "uint32", "129"};
  const ProgramRun before = run("show -korvossd 1 -nvmelog 0x81");
  EXPECT_EQ(before.status, 0) << before.out;
  EXPECT_EQ(before.out, statusLog("Never Been Sanitized", "False"));
  EXPECT_EQ(requests(), std::vector<std::string>{driveRequest("NVMeLog", {logId}, "1")});

  const ProgramRun started = run("start -force -korvossd 1 -sanitize block ReturnImmediately=true");
  EXPECT_EQ(started.status, 0) << started.out;
  // The sanitize's own answer lists its values in another order than the status log does, and
  // shows Progress 0 while the work runs.
  EXPECT_EQ(started.out,
            "\n- Korvo SSD 1 -\n\nGlobalDataErased : False\nPasses : 0\nProgress : 0\nStatus : In Progress\n\n");
  EXPECT_EQ(started.err, progressText("Sanitizing..."));
  EXPECT_EQ(requests(),
            std::vector<std::string>{driveRequest("Format",
                                                  {typeProperty("Sanitize"),
                                                   {"SanitizeAction", "Sanitize Action", "uint8", "2"},
                                                   {"ReturnImmediately", "Return Immediately", "boolean", "true"},
                                                   forceProperty("true")},
                                                  "1")});

  // Asking by name gives the same listing as asking by number, but the request then carries
  // LogName in place of LogId.
  const ProgramRun done = run("show -korvossd 1 -nvmelog SanitizeStatus");
  EXPECT_EQ(done.status, 0) << done.out;
  EXPECT_EQ(done.out, statusLog("Success", "True"));
  EXPECT_EQ(done.err, "");
  EXPECT_EQ(requests(), std::vector<std::string>{
                            driveRequest("NVMeLog", {{"LogName", "Log Name", "string", "SanitizeStatus"}}, "1")});

  // Its bytes: SPROG 65535, SSTAT completed with global data erased.
  const ProgramRun part = run("show -korvossd 1 -nvmelog 0x81 LogPageOffset=0 NumDWORDs=1");
  EXPECT_EQ(part.status, 0) << part.out;
  // One DWORD is four bytes, and NVMe stores the low byte first. FF FF is SPROG, 65535; 01 01 is
  // SSTAT 0x0101, whose lowest bits hold 1 for completed and whose bit 8 says that global data was
  // erased.
  EXPECT_EQ(shownValue(part.out, "Data"), "FFFF0101") << part.out;
  const ProgramRun dumped = run("dump -destination sanitize.bin -korvossd 1 -nvmelog 0x81");
  EXPECT_EQ(dumped.status, 0) << dumped.out;
  EXPECT_EQ(requests(), std::vector<std::string>{
                            driveRequest("NVMeLog", {logId, {"file", "file", "string", "sanitize.bin"}}, "1")});
  // The dump is binary: the four status bytes and 508 zero bytes make 512. The relative name on
  // the line is resolved in the program's work folder.
  EXPECT_EQ(vesk::core::File::readText(workFolder() + "/sanitize.bin"),
            std::string("\xFF\xFF\x01\x01", 4) + std::string(508, '\0'));

  // The SATA drive keeps no NVMe log.
  const ProgramRun sata = run("show -korvossd 2 -nvmelog 0x81");
  // The request does go out, as the last check shows, so the drive's kind is not tested before
  // sending.
  EXPECT_EQ(sata.status, 3);
  EXPECT_EQ(sata.out, "Error: The selected drive does not support this feature.\n");
  EXPECT_EQ(sata.err, "");
  EXPECT_EQ(requests(), std::vector<std::string>{driveRequest("NVMeLog", {logId}, "2")});
}

TEST_F(EraseCommand, NVMeFormatSendsItsPropertiesInTheirOrder) {
  // The properties are typed with LBAFormat first and sent with SecureEraseSetting first. The
  // namespace, a target and not a property on the line, comes last, after Force.
  const ProgramRun result =
      run("start -force -korvossd 0 -nvmeformat -namespace 0xFFFFFFFF LBAFormat=3 SecureEraseSetting=1");
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(result.err, progressText("Formatting..."));
  EXPECT_EQ(requests(),
            std::vector<std::string>{driveRequest("Format",
                                                  {typeProperty("NVMeFormat"),
                                                   {"SecureEraseSetting", "Secure Erase Setting", "uint8", "1"},
                                                   {"LBAFormat", "LBA Format", "uint8", "3"},
                                                   forceProperty("true"),
                                                   namespaceIdProperty("0xFFFFFFFF")},
                                                  "0")});

  // The value x for LBAFormat is passed on unchanged: the command does not check property values
  // itself. This run is about the request alone, so its status is left open.
  run("start -force -korvossd 0 -nvmeformat -namespace 1 MetadataSettings=1 ProtectionInformation=1 LBAFormat=x "
      "SecureEraseSetting=2");
  EXPECT_EQ(requests(),
            std::vector<std::string>{driveRequest("Format",
                                                  {typeProperty("NVMeFormat"),
                                                   {"SecureEraseSetting", "Secure Erase Setting", "uint8", "2"},
                                                   {"LBAFormat", "LBA Format", "uint8", "x"},
                                                   {"ProtectionInformation", "Protection Information", "uint8", "1"},
                                                   {"MetadataSettings", "Metadata Settings", "uint8", "1"},
                                                   forceProperty("true"),
                                                   namespaceIdProperty("1")},
                                                  "0")});
}

TEST_F(EraseCommand, TheNamespaceOfAFormatIsADecimalOrHexadecimalId) {
  // Both spellings mean namespace 1, and each is sent as typed rather than converted to one form.
  for (const char* id : {"1", "0x1"}) {
    run(std::string("start -force -korvossd 0 -nvmeformat -namespace ") + id);
    // Asserted, because the next line reads the first request.
    ASSERT_EQ(requests().size(), 1u) << id;
    EXPECT_NE(requests()[0].find(propertyText(namespaceIdProperty(id))), std::string::npos) << id;
  }
  const std::string message =
      "Invalid value for -namespace target. The value must be a valid namespace ID or 0xFFFFFFFF.";
  expectRefused("start -force -korvossd 0 -nvmeformat -namespace 0xG1", message);
  // As with sanitize, the question comes first: a confirmed format can still be refused for its
  // namespace, and then nothing is sent.
  expectRefused("start -korvossd 0 -nvmeformat -namespace all", message, "y\n",
                promptText("WARNING! You have selected to format the drive! ", "Proceed with the format?"));
}

TEST_F(EraseCommand, AFormatHonoursItsLBAFormatAndTheDriveReadsAsNew) {
  // The wear starts at 2 percent, so the 0 at the end of the test is a real change.
  EXPECT_NE(run("show -a -korvossd 0").out.find("PercentageUsed : 2\n"), std::string::npos);
  const ProgramRun unsupported = run("start -force -korvossd 0 -nvmeformat LBAFormat=9");
  EXPECT_EQ(unsupported.status, 3);
  EXPECT_EQ(unsupported.out, "Error: The LBA Format specified is not supported.\n");
  // The refused format must leave the drive as it was, with 512-byte sectors.
  EXPECT_NE(run("show -a -korvossd 0").out.find("SectorSize : 512\n"), std::string::npos);

  EXPECT_EQ(run("start -force -korvossd 0 -nvmeformat LBAFormat=2").status, 0);
  const std::string shown = run("show -a -korvossd 0").out;
  EXPECT_NE(shown.find("SectorSize : 4096\n"), std::string::npos) << shown;
  // The last LBA is one less than the number of blocks: 937684566 blocks of 4096 bytes hold as
  // much as 7501476528 blocks of 512.
  EXPECT_NE(shown.find("MaximumLBA : 937684565\n"), std::string::npos) << shown;  // the same bytes in 4 KiB blocks
  EXPECT_NE(shown.find("PercentageUsed : 0\n"), std::string::npos) << shown;
}

// One LBA format as identify lists it.
struct ListedFormat {
  std::uint64_t index;
  // In bytes. A format needs at least 8 of them to take protection information.
  std::uint64_t metadataSize;
  // In bytes, worked out from LBADS, which identify gives as a power of two.
  std::uint64_t blockSize;
};

// Each format identify lists is the one a format to its index makes: identify's FLBAS and size,
// the listing's sector size and last LBA follow it, and only one with metadata takes protection
// information.
TEST_F(EraseCommand, IdentifysFormatsAreTheOnesAFormatMakes) {
  const std::string identify = "show -korvossd 1 -identify -namespace 1";
  const std::string listed = run(identify).out;
  std::vector<ListedFormat> formats;
  // Static, so the expression is compiled once. It has to match the whole line and captures the
  // index, MS and LBADS; RP must be there but is not kept.
  static const std::regex format("^LBAF([0-9]+) - LBA Format [0-9]+ Support : MS:([0-9]+) LBADS:([0-9]+) RP:[0-9]+$");
  for (const std::string& line : textLines(listed)) {
    std::smatch match;
    if (std::regex_match(line, match, format)) {
      // LBADS is an exponent: 9 gives 1 << 9 = 512 bytes and 12 gives 4096. The shift is done in
      // 64 bits.
      formats.push_back({std::stoull(match[1]), std::stoull(match[2]), std::uint64_t(1) << std::stoull(match[3])});
    }
  }
  // NVMe counts NLBAF from zero, so a drive with five formats reports 4. This also shows that the
  // expression above missed no format line.
  ASSERT_EQ(std::to_string(formats.size() - 1), shownValue(listed, "NLBAF - Number of LBA Formats")) << listed;
  // Multiplied by 512 because the drive still has its first format here. Each later size is
  // derived from this number of bytes, so it has to be read before the loop formats anything.
  const std::uint64_t bytes = std::stoull(shownValue(listed, "NSZE - Namespace Size (blocks)")) * 512;

  for (const ListedFormat& f : formats) {
    const std::string index = std::to_string(f.index);
    const std::string formatLine = "start -force -korvossd 1 -nvmeformat LBAFormat=" + index;
    ASSERT_EQ(run(formatLine + " ProtectionInformation=0").status, 0) << index;
    const std::string after = run(identify).out;
    // FLBAS is shown in hexadecimal and therefore parsed with base 16. Without protection
    // information or metadata settings it equals the index of the format.
    EXPECT_EQ(std::stoull(shownValue(after, "FLBAS - Formatted LBA Size"), nullptr, 16), f.index) << after;
    // The capacity in bytes stays and the number of blocks follows the block size. The 3750748848
    // blocks of 512 bytes on this drive become 468843606 of 4096, with 468843605 as the last LBA.
    EXPECT_EQ(shownValue(after, "NSZE - Namespace Size (blocks)"), std::to_string(bytes / f.blockSize)) << index;
    const std::string drive = run("show -a -korvossd 1").out;
    EXPECT_EQ(shownValue(drive, "SectorSize"), std::to_string(f.blockSize)) << index;
    EXPECT_EQ(shownValue(drive, "MaximumLBA"), std::to_string(bytes / f.blockSize - 1)) << index;

    const ProgramRun protectedFormat = run(formatLine + " ProtectionInformation=1");
    // The protection information of NVMe takes 8 bytes of metadata per block. A format with less
    // must be refused with 3, and one with 8 or more must be accepted.
    EXPECT_EQ(protectedFormat.status, f.metadataSize >= 8 ? 0 : 3) << index << "\n" << protectedFormat.out;
  }
  // Indexes start at 0, so the number of formats is the first index past the last one.
  const ProgramRun beyond = run("start -force -korvossd 1 -nvmeformat LBAFormat=" + std::to_string(formats.size()));
  EXPECT_EQ(beyond.out, "Error: The LBA Format specified is not supported.\n");
}

// A namespace is shared when it is created so, and identify's NMIC says so.
TEST_F(EraseCommand, ANamespaceIsSharedAsItWasCreated) {
  const struct {
    const char* created;
    const char* nmic;
  } cases[] = {{"", "0x00"}, {" MultiPathIoCapabilities=0", "0x00"}, {" MultiPathIoCapabilities=1", "0x01"}};
  // The first namespace takes the whole capacity. It has to go before another fits, and the new
  // one then gets identifier 1 again, which the lines below rely on.
  ASSERT_EQ(run("delete -force -korvossd 1 -namespace 1").status, 0);
  // Without the property the namespace is private, the same as with 0. With 1, bit 0 of NMIC is
  // set.
  for (const auto& c : cases) {
    ASSERT_EQ(run(std::string("create -korvossd 1 -namespace Size=1000") + c.created).status, 0) << c.created;
    ASSERT_EQ(run("attach -korvossd 1 -namespace 1").status, 0);
    const std::string shown = run("show -korvossd 1 -identify -namespace 1").out;
    EXPECT_EQ(shownValue(shown, "NMIC - Namespace Multi-path I/O and Namespace Sharing Capabilities"), c.nmic)
        << c.created << "\n" << shown;
    // Frees identifier 1 for the next round.
    ASSERT_EQ(run("delete -force -korvossd 1 -namespace 1").status, 0);
  }
}

// An erase resets the usage counters together: every count of the performance show, the wear;
// the power-on hours count on.
TEST_F(EraseCommand, AnEraseResetsTheUsageCountersTogether) {
  for (const char* erase : {"delete -force -korvossd 1", "start -force -korvossd 1 -nvmeformat",
                            "start -force -korvossd 1 -sanitize crypto"}) {
    // The drives' state lives in this file between runs of the program. Removing it gives each
    // kind of erase a drive with used counters again; otherwise the second round would start from
    // zeros and prove nothing.
    boost::filesystem::remove(folder.file("state.json"));
    const std::vector<std::string> before = textLines(run("show -korvossd 1 -performance").out);
    ASSERT_EQ(run(erase).status, 0) << erase;
    const std::vector<std::string> after = textLines(run("show -korvossd 1 -performance").out);
    // Asserted, because the loop reads before[at] for each index of after.
    ASSERT_EQ(after.size(), before.size()) << erase;
    std::size_t counters = 0;
    for (std::size_t at = 0; at < after.size(); ++at) {
      const auto colon = after[at].find(" : ");
      if (colon == std::string::npos) continue;
      ++counters;
      // The line has to differ from the one before the erase, so the counter was not already zero.
      // The value starts three characters after the match, past " : ".
      EXPECT_NE(before[at], after[at]) << erase;
      const std::string value = after[at].substr(colon + 3);
      EXPECT_TRUE(value == "0" || value == "0x0") << erase << ": " << after[at];
    }
    // Guards against a loop that finds nothing to check, for example after a change of the
    // separator.
    EXPECT_EQ(counters, 7u) << erase;
    const std::string sensors = run("show -korvossd 1 -sensor").out;
    EXPECT_EQ(shownValue(sensors, "AverageNandEraseCycles"), "0") << erase;
    // Power-on hours describe the drive's age, not its use for data, and keep their 4380.
    EXPECT_EQ(shownValue(sensors, "PowerOnHours"), "4380") << erase;
    EXPECT_EQ(shownValue(run("show -a -korvossd 1").out, "PercentageUsed"), "0") << erase;
  }
}

TEST_F(EraseCommand, ASataDriveRefusesTheNVMeOnlySanitizeActions) {
  for (const char* word : {"overwrite", "exit_failure"}) {
    const ProgramRun result = run(std::string("start -force -korvossd 2 -sanitize ") + word);
    EXPECT_EQ(result.status, 3) << word;
    // Only the start of the message is fixed here; its wording is left open. Block is accepted on
    // the same drive, so sanitize as such is not refused.
    EXPECT_EQ(result.out.rfind("Error: ", 0), 0u) << result.out;
  }
  EXPECT_EQ(run("start -force -korvossd 2 -sanitize block").status, 0);
}

TEST_F(EraseCommand, CreateSendsTheNamespacePropertiesAndAsksNothing) {
  const ProgramRun full = run("create -korvossd 0 -namespace Size=1000");
  // Standard error is empty: unlike an erase, a create prints neither a question nor a progress
  // text.
  EXPECT_TRUE(full.err.empty()) << full.err;
  EXPECT_EQ(requests(), std::vector<std::string>{driveRequest("NamespaceManagement",
                                                              {actionProperty("create"),
                                                               {"Size", "Size", "uint64", "1000"},
                                                               multiPathProperty("0"),
                                                               namespaceIdProperty("")},
                                                              "0")});
  // The first namespace of the drive holds all of its capacity.
  EXPECT_EQ(full.status, 3);
  EXPECT_EQ(full.out, "Error: More free space is required to create the namespace.\n");

  // Typed almost back to front. The request still starts with the action, Size and Capacity and
  // ends with the multipath value and the empty identifier.
  run("create -korvossd 0 -namespace MultiPathIoCapabilities=1 ProtectionInformation=3 LBAFormat=4 Capacity=10 "
      "Size=10");
  EXPECT_EQ(requests(),
            std::vector<std::string>{driveRequest("NamespaceManagement",
                                                  {actionProperty("create"),
                                                   {"Size", "Size", "uint64", "10"},
                                                   {"Capacity", "Capacity", "uint64", "10"},
                                                   {"LBAFormat", "LBA Format", "uint8", "4"},
                                                   {"ProtectionInformation", "Protection Information", "uint8", "3"},
                                                   multiPathProperty("1"),
                                                   namespaceIdProperty("")},
                                                  "0")});
}

TEST_F(EraseCommand, AForcedNamespaceDeleteSendsTheIdAtOnce) {
  const ProgramRun result = run("delete -force -korvossd 0 -namespace 2");
  // A forced namespace delete shows no progress text either, in contrast to the delete of a whole
  // drive.
  EXPECT_TRUE(result.err.empty()) << result.err;
  EXPECT_EQ(requests(), std::vector<std::string>{driveRequest(
                            "NamespaceManagement",
                            {actionProperty("delete"), multiPathProperty("0"), namespaceIdProperty("2")}, "0")});
  // Drive 0 has no namespace 2. The command does not look for it first: the request goes out, and
  // the error comes back as the answer with status 3.
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.out, "Error: Invalid namespace ID given.\n");
}

TEST_F(EraseCommand, TheControllerOfAnAttachmentIsADecimalNumber) {
  const std::string message = "Invalid value for -nvmecontroller target. The value must be an integer.";
  // Stricter than the namespace, which may be hexadecimal: 0x10 is refused here while 16, the same
  // number, is sent. Digits followed by a letter, as in 1a, are refused too.
  expectRefused("attach -korvossd 0 -namespace 1 -nvmecontroller 0x10", message);
  expectRefused("detach -korvossd 0 -namespace 1 -nvmecontroller 1a", message);

  const ProgramRun named = run("attach -korvossd 0 -namespace 1 -nvmecontroller 16");
  EXPECT_EQ(requests(),
            std::vector<std::string>{driveRequest("NamespaceManagement",
                                                  {actionProperty("attach"),
                                                   multiPathProperty("0"),
                                                   namespaceIdProperty("1"),
                                                   {"NVMeControllerID", "NVMe Controller ID", "uint16", "16"}},
                                                  "0")});
  EXPECT_EQ(named.out, "Error: The controller list provided is invalid.\n");  // the drive has controller 0 only

  // Without the target, the request has no NVMeControllerID at all, rather than an empty one.
  EXPECT_EQ(run("detach -korvossd 0 -namespace 1").status, 0);
  EXPECT_EQ(requests(), std::vector<std::string>{driveRequest(
                            "NamespaceManagement",
                            {actionProperty("detach"), multiPathProperty("0"), namespaceIdProperty("1")}, "0")});
}

// The identify listing is another family's: the drive listing's last LBA (that of the first
// namespace) and the namespace commands themselves show the namespace come and go.
TEST_F(EraseCommand, ACreatedNamespaceIsThereUntilItIsDeleted) {
  // Returns the whole "MaximumLBA : n" text without its line break, or an empty string when the
  // listing has no such line, so a missing line fails the comparison instead of throwing.
  const auto lastLba = [&] {
    const std::string shown = run("show -a -korvossd 1").out;
    const auto at = shown.find("MaximumLBA : ");
    return at == std::string::npos ? std::string() : shown.substr(at, shown.find('\n', at) - at);
  };
  EXPECT_EQ(lastLba(), "MaximumLBA : 3750748847");
  EXPECT_EQ(run("delete -force -korvossd 1 -namespace 1").status, 0);
  // With no namespace left the listing shows 0, not an error.
  EXPECT_EQ(lastLba(), "MaximumLBA : 0");

  const ProgramRun created = run("create -korvossd 1 -namespace Size=1000");
  EXPECT_EQ(created.status, 0) << created.out;
  EXPECT_NE(created.out.find("NamespaceId : 1\n"), std::string::npos) << created.out;
  // A namespace of 1000 blocks has the LBAs 0 to 999.
  EXPECT_EQ(lastLba(), "MaximumLBA : 999");
  EXPECT_EQ(run("attach -korvossd 1 -namespace 1").status, 0);
  EXPECT_EQ(run("attach -korvossd 1 -namespace 1").out,
            "Error: The specified controller is already attached to the given namespace.\n");

  // Deleted through the prompt this time; attaching to the same identifier afterwards has to fail
  // as for one that never existed.
  EXPECT_EQ(run("delete -korvossd 1 -namespace 1", "y\n").status, 0);
  EXPECT_EQ(lastLba(), "MaximumLBA : 0");
  EXPECT_EQ(run("attach -korvossd 1 -namespace 1").out, "Error: Invalid namespace ID given.\n");
}

// A size without "0x" that holds a letter a-f is hexadecimal to the stand-in, as to the tool.
TEST_F(EraseCommand, ANamespaceSizeWithTheLettersAToFIsHexadecimal) {
  ASSERT_EQ(run("delete -force -korvossd 1 -namespace 1").status, 0);
  ASSERT_EQ(run("create -korvossd 1 -namespace Size=abc").status, 0);
  const std::string shown = run("show -a -korvossd 1").out;
  // 0xabc is 2748 blocks, so the last LBA is 2747.
  EXPECT_NE(shown.find("MaximumLBA : 2747\n"), std::string::npos) << shown;
}

// The identify listings follow the namespaces a create and a delete leave.
TEST_F(EraseCommand, TheIdentifyListingsShowACreatedNamespaceUntilItIsDeleted) {
  // Looks for namespace 2 in the list that which names, "allocated" or "attached". The line break
  // in the search text keeps an identifier such as 20 from matching.
  const auto listed = [&](const std::string& which) {
    const ProgramRun shown = run("show -korvossd 1 -identify -namespace " + which);
    EXPECT_EQ(shown.status, 0) << shown.out;
    return shown.out.find("NamespaceId : 2\n") != std::string::npos;
  };
  // Deleting the first namespace makes room; the two creates then get the identifiers 1 and 2, and
  // the test follows the second.
  ASSERT_EQ(run("delete -force -korvossd 1 -namespace 1").status, 0);
  ASSERT_EQ(run("create -korvossd 1 -namespace Size=1000").status, 0);
  ASSERT_EQ(run("create -korvossd 1 -namespace Size=1000").status, 0);
  // A create allocates a namespace without attaching it, so it is in one list and not yet in the
  // other. The delete takes it out of both, with no detach needed first.
  EXPECT_TRUE(listed("allocated"));
  EXPECT_FALSE(listed("attached"));
  ASSERT_EQ(run("attach -korvossd 1 -namespace 2").status, 0);
  EXPECT_TRUE(listed("attached"));
  ASSERT_EQ(run("delete -korvossd 1 -namespace 2", "Y\n").status, 0);
  EXPECT_FALSE(listed("allocated"));
  EXPECT_FALSE(listed("attached"));
}

}  // namespace
}  // namespace quillon::test
