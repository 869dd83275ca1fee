/*
 * Answers help requests, either for one command or as a filtered list, and registers itself with
 * the process-wide framework during static initialisation. A line whose verb is not help gets the
 * specification stored in this instance; the help verb collects the registry's commands afresh,
 * sorts them and filters them. Both paths fill a HelpResult, which does the rendering.
 */
#include "vesk/interfaces/cli/cliframework/HelpFeature.h"

#include <algorithm>

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/HelpResult.h"

namespace cli::framework {
namespace {

const std::string HELP_DESCRIPTION =
    "Retrieve a list of supported commands. Filter the results by providing a specific verb or command name. "
    "By default, if the filter is specific enough to indicate a single command, detailed help will be displayed "
    "for that command.";

// Kept at start-up, before the registered instance exists.
Framework* const processFramework = Framework::getInstance();

// Must stay below processFramework: objects in one source file are initialised in order, and this
// constructor copies that pointer.
HelpFeature helpFeature;
// The constant exists for the side effect of its initialiser. The framework does not own the
// feature, so the object registered has to be a static one.
[[maybe_unused]] const bool helpFeatureRegistered = processFramework->addFeature("HelpFeature", &helpFeature);

}  // namespace

HelpFeature::HelpFeature() : name("Help"), registry(processFramework) {}

HelpFeature::HelpFeature(const CommandSpec& spec) : HelpFeature(*processFramework, spec) {}

HelpFeature::HelpFeature(Framework& registry) : name("Help"), registry(&registry) {}

HelpFeature::HelpFeature(Framework& registry, const CommandSpec& spec)
    : name("Help"), spec(spec), registry(&registry) {
  CLI_TRACE_SCOPE();
}

std::unique_ptr<ResultBase> HelpFeature::run(const CommandSpec&, const ParsedCommand& parsed) {
  CLI_TRACE_SCOPE();
  auto result = std::make_unique<HelpResult>();
  if (parsed.verb != VERB_HELP) {
    // Another command's -help: the framework built this instance for that command.
    result->push_back(spec);
    result->setShowFull(true);
    return result;
  }
  // The verb must equal its filter, while the name need only contain its own: "dev" finds "Show
  // Device". An empty filter lets every command through.
  const std::string verbFilter = toLower(parsed.getPropertyValue(VERB_PROPERTY.name));
  const std::string nameFilter = toLower(parsed.getPropertyValue(NAME_PROPERTY.name));

  CommandCandidateList candidates = registry->buildCommands();
  std::sort(candidates.begin(), candidates.end(), Framework::commandNameLess);
  for (const CommandCandidate& candidate : candidates) {
    const CommandSpec& command = candidate.spec;
    if (!verbFilter.empty() && verbFilter != toLower(command.verb)) continue;
    if (!matchCommandName(nameFilter, command.name)) continue;
    // This test and the verb test come before the whole-name match, so even a full name cannot
    // bring up a command that fails either of them.
    if (!Framework::specAcceptsHelp(command)) continue;
    // Partial matches that sorted earlier may already be in the result, so it is replaced and the
    // loop ends. The single command left makes the text form print the detailed page.
    if (!nameFilter.empty() && toLower(command.name) == nameFilter) {
      // A name given whole wins over the names that merely contain it.
      result = std::make_unique<HelpResult>();
      result->push_back(command);
      break;
    }
    result->push_back(command);
  }
  if (result->getCount() == 1) result->setShowFull(true);
  return result;
}

void HelpFeature::getPaths(std::vector<CommandSpec>& paths) {
  CLI_TRACE_SCOPE();
  CommandSpec help(0, "Help", VERB_HELP, HELP_DESCRIPTION);
  help.addProperty(NAME_PROPERTY);
  help.addProperty(VERB_PROPERTY);
  paths.push_back(help);
}

bool HelpFeature::matchCommandName(const std::string& filter, const std::string& commandName) {
  CLI_TRACE_SCOPE();
  return toLower(commandName).find(toLower(filter)) != std::string::npos;
}

}  // namespace cli::framework
