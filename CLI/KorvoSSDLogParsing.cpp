/*
 * Has the library parse a log, taken from a drive or from a saved file, and shows or writes the
 * decoded result. Each entry point settles the source with selectSource, builds the request with
 * buildParseRequest, sends it and converts the reply. The event log text for a destination comes
 * out of the reply, while the nlog text is what the library prints, so parseNlog redirects
 * standard output around the send. That redirection affects the whole process and has to end
 * before a result is shown.
 */
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <utility>

#include "CLI/KorvoSSDFeature.h"
#include "CLI/KorvoSSDRequestProperties.h"
#include "CLI/reply_converter/ReplyConverter.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/File.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/ObjectListResult.h"
#include "vesk/interfaces/cli/cliframework/ObjectResult.h"
#include "vesk/interfaces/cli/cliframework/SimpleResult.h"
#include "vesk/interfaces/veski/interface/Job.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"

namespace cli::korvossd {

namespace {

namespace veski = vesk::interfaces::veski;
namespace requestFeatures = veski::requestFeatures;
using vesk::core::Attribute;

constexpr char eitherSourceMessage[] = "specify either -korvossd [drive index] or -source [file location], not both.";
constexpr char jsonOutputMessage[] = "Must specify '-output json'.";
constexpr char nlogWrittenMessage[] = "Successfully written parsed nlog data to ";
constexpr char nlogNotWrittenMessage[] = "Failed to write parsed nlog data to ";
constexpr char versionCommand[] = "Version";
constexpr char toolNameKey[] = "Name";
constexpr char toolVersionKey[] = "Version";

// Where a parse takes its log from: one drive or one saved file, never both.
struct ParseSource {
  // After selectSource succeeds exactly one of these two is non-empty, and the later helpers
  // choose their path by testing which one.
  std::string drive;
  std::string file;
};

Result selectSource(const ParsedCommand& command, ParseSource& source) {
  // The rule used here lets the drive be absent, so a missing drive becomes an error only after
  // -source has been read too.
  if (Result error = findDeviceTarget(command, source.drive, driveIfGivenRule())) return error;
  source.file = command.getOptionValue(framework::SOURCE_OPTION_NAME);
  // Comparing the two tests catches both wrong cases at once: nothing given is true == true, both
  // given is false == false.
  if (source.drive.empty() == source.file.empty()) return makeErrorResult(refusal::invalidValue, eitherSourceMessage);
  return nullptr;
}

// A destination that is the source file, however it is spelled (another relative form, a link, a
// hard link), would replace the saved log by its own rendering, its only copy perhaps: refused
// before anything is sent.
Result checkDestinationIsNotSource(const ParseSource& source, const std::string& destination) {
  // The file system is asked only when both paths exist as text; a drive as source, or output to
  // the screen, has no saved log to overwrite.
  if (source.file.empty() || destination.empty() || !vesk::core::File::isSameFile(source.file, destination)) {
    return nullptr;
  }
  return makeErrorResult(refusal::invalidValue, "-destination " + destination + " names the file given by -source " +
                                                    source.file + ", so nothing was written.");
}

// A drive's log is read afresh; a file goes by its path, as typed, in the property of the parse.
std::unique_ptr<XmlObject> buildParseRequest(const std::string& featureName, ParseSource& source,
                                             const Attribute& fileProperty) {
  // The flag before the drive is true only when a drive was selected. For a file the drive stays
  // empty and the path travels as a property instead.
  std::unique_ptr<XmlObject> request =
      veski::buildJobRequest(featureName, veski::methods::Method, !source.drive.empty(), source.drive);
  if (!source.file.empty()) veski::addRequestProperty(*request, fileProperty, source.file);
  return request;
}

// The decoded log as a tree, each object's children indented.
Result showParsed(const std::vector<std::string>& hiddenProperties, const std::string& reply) {
  // This setting belongs to the class, not to one result, and it is not put back here.
  framework::ObjectResult::setTab(true);
  return ReplyConverter::toResult(hiddenProperties, reply);
}

// The tool's own name and version, as its version command shows them.
void addToolIdentity(XmlObject& request) {
  const Result version = framework::Framework::getInstance()->execute(std::vector<std::string>{versionCommand});
  const auto* list = dynamic_cast<const framework::ObjectListResult*>(version.get());
  // The identity is optional: a missing, failed, empty or differently typed result leaves the
  // request without it, and the parse goes on. The cast of a null pointer gives null, so the first
  // test covers that case as well.
  if (list == nullptr || list->getErrorCode() != framework::ErrorCode::success || list->getCount() == 0) return;
  // Refers into the result held by version, which therefore has to live until the loop is done.
  const framework::PropertyListResult& item = list->begin()->second;
  const std::pair<Attribute, const char*> identity[] = {{vesk::core::attributes::ToolName(), toolNameKey},
                                                        {vesk::core::attributes::ToolVersion(), toolVersionKey}};
  for (const auto& [definition, key] : identity) {
    const std::string value = item[key];
    if (!value.empty()) veski::addRequestProperty(request, definition, value);
  }
}

// Standard output goes into an unnamed temporary file while this lives, and back where it was
// when finished or destroyed, whatever happens in between.
class StandardOutputCapture {
 public:
  // When no temporary file can be made, saved keeps its -1 and isCapturing reports false.
  StandardOutputCapture() : file(std::tmpfile()) {
    if (file == nullptr) return;
    // Text still buffered from before belongs to the real output; left in the buffers, it would be
    // flushed into the temporary file later.
    flushStandardOutput();
    // dup2 closes the descriptor it replaces, so this copy is the only way back to the original
    // output.
    saved = ::dup(STDOUT_FILENO);
    if (saved >= 0 && ::dup2(::fileno(file), STDOUT_FILENO) < 0) {
      ::close(saved);
      // A failed dup2 leaves standard output as it was, so there is nothing to restore and -1
      // records that.
      saved = -1;
    }
  }
  ~StandardOutputCapture() {
    // Does nothing after finish has run; on an early exit it is what puts the output back.
    restore();
    if (file != nullptr) std::fclose(file);
  }
  // A copy would close the same file and the same descriptor a second time.
  StandardOutputCapture(const StandardOutputCapture&) = delete;
  StandardOutputCapture& operator=(const StandardOutputCapture&) = delete;

  bool isCapturing() const { return saved >= 0; }

  // Restores standard output and gives what was written to it meanwhile; none when that cannot
  // be read back whole.
  std::optional<std::string> finish() {
    // Comes before the reading because it also flushes the last buffered text into the file.
    restore();
    std::string text;
    // The duplicated descriptor shares its offset with this stream, so after the captured writes
    // the position is at their end and has to go back to the start.
    if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return std::nullopt;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
    // fread gives 0 both at the end and on an error; without this test a partly read text would
    // pass for the whole.
    if (std::ferror(file) != 0) return std::nullopt;
    return text;
  }

 private:
  // Both the C and the C++ streams, so no buffered text crosses over to the other side.
  static void flushStandardOutput() {
    std::cout.flush();
    std::fflush(nullptr);
  }

  void restore() {
    // Makes a second call harmless, since finish and the destructor both come through here.
    if (saved < 0) return;
    // Has to happen while the descriptor still leads to the file; after the switch back, captured
    // text would appear on the real output.
    flushStandardOutput();
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    saved = -1;
  }

  // Null when the temporary file could not be created; closed by the destructor.
  std::FILE* file;
  // The copy of the original standard output while capturing, otherwise -1.
  int saved = -1;
};

}  // namespace

Result KorvoSSDFeature::parsePersistentEventLog(const ParsedCommand& command) const {
  ParseSource source;
  if (Result error = selectSource(command, source)) return error;
  std::string destination = command.getOptionValue(framework::DESTINATION_OPTION.name);
  // Both paths are known here and nothing has been sent, so a refusal leaves the saved log as it
  // was.
  if (Result error = checkDestinationIsNotSource(source, destination)) return error;
  const std::unique_ptr<XmlObject> request = buildParseRequest(requestFeatures::PersistentEventLogParse, source,
                                                               vesk::core::attributes::PELFilePath());
  std::string reply;
  if (Result error = sendRequest(*request, reply)) return error;
  if (!destination.empty()) return ReplyConverter::writeTextData(hiddenProperties, std::move(reply), destination);
  return showParsed(hiddenProperties, reply);
}

Result KorvoSSDFeature::parseTelemetryLog(const std::string& featureName, const ParsedCommand& command) const {
  // Checked ahead of the source, so a missing "-output json" is reported first even when the
  // source is wrong too.
  if (!vesk::core::equals(command.getOptionValue(framework::OUTPUT_OPTION.name), framework::OUTPUT_JSON, true)) {
    return makeErrorResult(refusal::invalidValue, jsonOutputMessage);
  }
  ParseSource source;
  if (Result error = selectSource(command, source)) return error;
  std::unique_ptr<XmlObject> request = buildParseRequest(featureName, source, vesk::core::attributes::TelemetryBinaryFilePath());
  addToolIdentity(*request);
  addDataArea(*request, command);
  Result recorded =
      addTrueOrFalse(*request, command, vesk::core::attributes::HostInitiated(), framework::TRUE_VALUE.c_str());
  const Attribute configuration = vesk::core::attributes::InputConfiguration();
  bool configurationGiven = false;
  const std::string configurationValue = command.getPropertyValue(configuration.getName(), &configurationGiven);
  // Passed on as typed, with no check here.
  if (configurationGiven) veski::addRequestProperty(*request, configuration, configurationValue);
  if (recorded) return recorded;

  std::string reply;
  if (Result error = sendRequest(*request, reply)) return error;
  return showParsed(hiddenProperties, reply);
}

// The feature name passed in is not used: the Assert property chooses between the two nlog
// features.
Result KorvoSSDFeature::parseNlog(const std::string&, const ParsedCommand& command) const {
  ParseSource source;
  if (Result error = selectSource(command, source)) return error;
  const std::string destination = command.getOptionValue(framework::DESTINATION_OPTION.name);
  if (Result error = checkDestinationIsNotSource(source, destination)) return error;
  const Attribute assertDefinition = vesk::core::attributes::Assert();
  bool assertGiven = false;
  const std::string assertValue = command.getPropertyValue(assertDefinition.getName(), &assertGiven);
  if (assertGiven) {
    if (Result error = checkTrueOrFalse(assertValue, assertDefinition)) return error;
  }
  // Assert given as "true" selects AssertNlogParse; "false" or no Assert at all selects NlogParse.
  const bool assertLog = assertGiven && vesk::core::equals(assertValue, framework::TRUE_VALUE, true);
  const std::unique_ptr<XmlObject> request =
      buildParseRequest(assertLog ? requestFeatures::AssertNlogParse : requestFeatures::NlogParse, source,
                        vesk::core::attributes::BinaryFilePath());

  std::string reply;
  if (destination.empty()) {
    if (Result error = sendRequest(*request, reply)) return error;
    return showParsed(hiddenProperties, reply);
  }
  // What the library prints while it parses is the parsed nlog: it goes into the destination.
  StandardOutputCapture capture;
  // Without the capture the parsed text would go to the screen and leave nothing to write, so the
  // command stops before the request is sent.
  if (!capture.isCapturing()) return makeErrorResult(refusal::notWritten, nlogNotWrittenMessage + destination);
  // Kept instead of returned at once, so that the output is restored first and the request's own
  // error outranks a capture that cannot be read back.
  Result failed = sendRequest(*request, reply);
  const std::optional<std::string> printed = capture.finish();
  if (failed) return failed;
  if (!printed) return makeErrorResult(refusal::notWritten, nlogNotWrittenMessage + destination);
  // The file receives the captured text, not the reply.
  const vesk::core::Status written = vesk::core::File::writeSafely(destination, *printed);
  if (written != vesk::core::KitStatus::completedSuccessfully()) {
    return makeErrorResult(refusal::notWritten, nlogNotWrittenMessage + destination + ": " + written.getMessage());
  }
  // The reply can still convert to an error, which is returned although the file has been written
  // by then. On success the converted tree is dropped in favour of the one-line message.
  Result converted = showParsed(hiddenProperties, reply);
  if (converted->getErrorCode() != framework::ErrorCode::success) return converted;
  return std::make_unique<framework::SimpleResult>(nlogWrittenMessage + destination);
}

}  // namespace cli::korvossd
