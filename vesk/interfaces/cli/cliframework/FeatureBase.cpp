/*
 * Checks the options that commands have in common before a feature runs. validate first reads all
 * four, then tests them in a fixed order and returns at the first refusal, so a command line with
 * several mistakes reports one of them.
 */
#include "vesk/interfaces/cli/cliframework/FeatureBase.h"

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorMissingValueResult.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorResult.h"
#include "vesk/interfaces/cli/cliframework/SyntaxErrorUnexpectedValueResult.h"

namespace cli::framework {

namespace {

// Option names in messages go without their dash.
std::string bareName(const CommandPart& option) { return option.name.substr(1); }

bool acceptedOutput(const std::string& value) {
  // OUTPUT_ESX is accepted too, although the message in validate names just the other three.
  for (const std::string* name : {&OUTPUT_NVMXML, &OUTPUT_TEXT, &OUTPUT_ESX, &OUTPUT_JSON}) {
    if (stringsIEqual(value, *name)) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<ResultBase> FeatureBase::validate(const ParsedCommand& parsed) {
  CLI_TRACE_SCOPE();
  bool hasAll = false;
  bool hasDisplay = false;
  bool hasHelp = false;
  bool hasOutput = false;
  // Each flag records presence apart from the value, because an empty value is right for -all and
  // -help but an error for -display, and an option that was not given must pass.
  const std::string all = parsed.getOptionValue(ALL_OPTION.name, &hasAll);
  const std::string display = parsed.getOptionValue(DISPLAY_OPTION.name, &hasDisplay);
  const std::string help = parsed.getOptionValue(HELP_OPTION.name, &hasHelp);
  const std::string output = parsed.getOptionValue(OUTPUT_OPTION.name, &hasOutput);

  // Tested before the values, so a command line with both options gets this message even if -all
  // also carries a value or -display lacks one.
  if (hasAll && hasDisplay) {
    return std::make_unique<SyntaxErrorResult>("Options 'all' and 'display' cannot be used together.");
  }
  if (hasAll && !all.empty()) {
    return std::make_unique<SyntaxErrorUnexpectedValueResult>(TokenType::option, bareName(ALL_OPTION));
  }
  if (hasDisplay && display.empty()) {
    return std::make_unique<SyntaxErrorMissingValueResult>(TokenType::option, bareName(DISPLAY_OPTION));
  }
  if (hasHelp && !help.empty()) {
    return std::make_unique<SyntaxErrorUnexpectedValueResult>(TokenType::option, bareName(HELP_OPTION));
  }
  if (hasOutput && !acceptedOutput(output)) {
    return std::make_unique<SyntaxErrorResult>(formatString("Option 'output' expects '%s', '%s' or '%s'.",
                                                            OUTPUT_TEXT.c_str(), OUTPUT_NVMXML.c_str(),
                                                            OUTPUT_JSON.c_str()));
  }
  return nullptr;
}

}  // namespace cli::framework
