/*
 * Runs one command from start to exit status, in an order that later steps rely on: standard
 * descriptors, root check, log, configuration, framework. Each way out goes through finishRun,
 * which prints the line and settles the status, so early refusals and normal results are written
 * alike. The configuration is loaded while logging is being configured, and a load failure is
 * reported just after that.
 */
#include "CLI/Program.h"

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CLI/FeaturesInterface.h"
#include "CLI/ProgramEntry.h"
#include "CLI/VersionFeature.h"
#include "CLI/cli_system/Configuration.h"
#include "vesk/core/FeatureStatus.h"
#include "vesk/core/Globals.linux.h"
#include "vesk/core/Logging.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"

namespace cli {

namespace {

using framework::ResultBase;

constexpr char unhandledExceptionMessage[] = "Unhandled exception. Contact Korvo for further troubleshooting";

// The run's own records keep the site they had while main held them, "main.cpp(<line>) main:",
// which readers of the debug log know them by.
constexpr char recordFile[] = "main.cpp";
// These numbers are fixed labels and do not follow the code: moving a record call must not change
// them.
constexpr char recordFunction[] = "main";
constexpr std::uint32_t toolVersionLine = 55;
constexpr std::uint32_t programNameLine = 60;
constexpr std::uint32_t argumentsLine = 61;
constexpr std::uint32_t exitCodeLine = 82;

// The message is made only when the log takes the record.
template <class Message>
void record(std::uint32_t line, Message&& message) {
  vesk::core::logSite(vesk::core::Severity::debug, recordFile, line, recordFunction, std::forward<Message>(message));
}

void configureLogging() {
  // Called only to have the interface made at this point, after runProgram has initialised the
  // log.
  FeaturesInterface::getInstance();
  const auto configuration = system::readConfiguration();
  // No configuration leaves logging off without a message here; runProgram asks for the load error
  // itself.
  if (!configuration) return;
  const std::string enableLog = system::getConfigurationValue(*configuration, system::attributes::EnableLog().getName());
  if (!vesk::core::equals(enableLog, "true", true)) return;
  openDebugLog(system::getConfiguredPath(*configuration, system::attributes::LogFile()));
}

}  // namespace

int runProgram(int argc, char** argv) {
  // Comes first, before anything in the run can open a file and be given a standard descriptor's
  // number.
  reserveStandardDescriptors();
  const std::string programName = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  const std::string shortName = shortProgramName(programName);
  if (!vesk::core::isRoot()) {
    const vesk::core::Status status = vesk::core::FeatureStatus::requiresAdminPrivileges();
    return finishRun(shortName, programName + " " + status.getMessage(), status.getCode());
  }

  // Before the features-library interface is made: its destructor logs at exit, which reaches the
  // log only from objects made after the log's set-up.
  vesk::core::initLogging();
  configureLogging();
  if (const auto* failure = system::getConfigurationError()) {
    return finishRun(shortName, failure->outputText(), failure->getErrorCode());
  }
  record(toolVersionLine, [] { return "Tool Version: " + version::toolVersion; });

  cli::framework::Framework& framework = *cli::framework::Framework::getInstance();
  framework.setName(programName);
  // The start is held within the array: with argc 3 the range is argv[1] and argv[2], with argc 1
  // or 0 it is empty.
  const std::vector<std::string> arguments(argv + (argc > 1 ? 1 : argc), argv + argc);
  record(programNameLine, [&] { return "EXE Name: " + framework.getName(); });
  record(argumentsLine, [&] { return "CLI Arguments: " + argumentText(arguments); });

  // Both error results are made before the try, so that the handlers only move a pointer and need
  // no memory when memory has just run out.
  std::unique_ptr<ResultBase> outOfMemory = system::makeErrorResult(cli::framework::ErrorCode::outOfMemory, "");
  std::unique_ptr<ResultBase> unhandled =
      system::makeErrorResult(cli::framework::ErrorCode::genericError, unhandledExceptionMessage);
  std::unique_ptr<ResultBase> result;
  try {
    result = framework.execute(arguments);
  } catch (const std::bad_alloc&) {
    result = std::move(outOfMemory);
  } catch (...) {
    result = std::move(unhandled);
  }

  std::int32_t code = 0;
  std::optional<std::string> line;
  // A run without a result prints no line and counts as code 0, though finishRun still checks
  // standard output.
  if (result) {
    code = result->getErrorCode();
    line = result->printedOutput();
  }
  const int status = finishRun(shortName, line, code);
  // Logs the result's own code, not the process status: a code of 300 is recorded as 300 while the
  // process exits with 1.
  record(exitCodeLine, [&] { return "Exit Code: " + vesk::core::toString(code); });
  return status;
}

}  // namespace cli
