// The program: one command per process. main checks for root, turns the debug log on when the
// configuration asks for it, runs the command through the framework, prints its one result and
// ends with its code, or with a failure when the result did not reach standard output.

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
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

namespace {

using cli::framework::ResultBase;

constexpr char unhandledExceptionMessage[] = "Unhandled exception. Contact Korvo for further troubleshooting";

void configureLogging() {
  cli::FeaturesInterface::getInstance();
  const auto configuration = cli::system::readConfiguration();
  if (!configuration) return;
  const std::string enableLog = cli::system::getConfigurationValue(*configuration, cli::system::attributes::EnableLog().getName());
  if (!vesk::core::equals(enableLog, "true", true)) return;
  cli::openDebugLog(cli::system::getConfiguredPath(*configuration, cli::system::attributes::LogFile()));
}

}  // namespace

int main(int argc, char** argv) {
  cli::reserveStandardDescriptors();
  const std::string programName = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  const std::string shortName = cli::shortProgramName(programName);
  if (!vesk::core::isRoot()) {
    const vesk::core::Status status = vesk::core::FeatureStatus::requiresAdminPrivileges();
    return cli::finishRun(shortName, programName + " " + status.getMessage(), status.getCode());
  }

  // Before the features-library interface is made: its destructor logs at exit, which reaches the
  // log only from objects made after the log's set-up.
  vesk::core::initLogging();
  configureLogging();
  if (const auto* failure = cli::system::getConfigurationError()) {
    return cli::finishRun(shortName, failure->outputText(), failure->getErrorCode());
  }
  VESK_LOG(vesk::core::Severity::debug, "Tool Version: " + cli::version::toolVersion);

  cli::framework::Framework& framework = *cli::framework::Framework::getInstance();
  framework.setName(programName);
  const std::vector<std::string> arguments(argv + (argc > 1 ? 1 : argc), argv + argc);
  VESK_LOG(vesk::core::Severity::debug, "EXE Name: " + framework.getName());
  VESK_LOG(vesk::core::Severity::debug, "CLI Arguments: " + cli::argumentText(arguments));

  std::unique_ptr<ResultBase> outOfMemory = cli::system::makeErrorResult(cli::framework::ErrorCode::outOfMemory, "");
  std::unique_ptr<ResultBase> unhandled =
      cli::system::makeErrorResult(cli::framework::ErrorCode::genericError, unhandledExceptionMessage);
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
  if (result) {
    code = result->getErrorCode();
    line = result->printedOutput();
  }
  const int status = cli::finishRun(shortName, line, code);
  VESK_LOG(vesk::core::Severity::debug, "Exit Code: " + vesk::core::toString(code));
  return status;
}
