/*
 * Answers the version command and holds the texts it prints. At start-up a static VersionFeature
 * registers itself with the framework; getPaths describes the command it accepts, and run passes
 * that command to showVersion by its id. The result is one item whose properties depend on the two
 * options: the basic facts, the licence alone, or both. The version and licence strings are
 * constants that other code can read too.
 */
#include "CLI/VersionFeature.h"

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/ErrorResult.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/NotImplementedErrorResult.h"
#include "vesk/interfaces/cli/cliframework/ObjectListResult.h"
#include "vesk/interfaces/cli/cliframework/PropertyListResult.h"
#include "vesk/interfaces/cli/cliframework/SimpleResult.h"

namespace cli::version {

using namespace cli::framework;

namespace {

const std::string DISPLAY_NAME = "Korvo(R) Quillon";
const std::string DESCRIPTION = "Interact and configure Korvo SSDs.";
const std::string ITEM_NAME = "Version Information";
const std::string NAME_KEY = "Name";
const std::string VERSION_KEY = "Version";
const std::string DESCRIPTION_KEY = "Description";
const std::string LICENSE_KEY = "License";
const std::string LICENSE_VALUE = "license";
// Shown as the command's help text, so it has to agree with the options getPaths adds and the
// value showVersion accepts.
const std::string COMMAND_DESCRIPTION =
    "Show tool version information. Use '-all' or '-display license' to display the tool's End-User License "
    "agreement.";
// Returned together with the code below for a -display value other than the licence key.
const std::string BAD_DISPLAY = "Invalid license parameter, use -d license to view the license.";
constexpr std::int32_t BAD_DISPLAY_CODE = 8;

// Within this file statics are initialised from top to bottom: the framework pointer and the
// feature must precede the registration that uses them, and the strings above exist by then. The
// version and licence strings below come later and are read here only when showVersion runs.
Framework* const processFramework = Framework::getInstance();
// Static, so the address handed to the framework stays valid while commands run.
VersionFeature versionFeature;
// The variable exists for its initialiser: a namespace-scope definition is what makes the call
// happen before main.
[[maybe_unused]] const bool versionFeatureRegistered = processFramework->addFeature("Version", &versionFeature);

}  // namespace

const std::string toolVersion = "2.2.18";

const std::string licenseNotice =
    "Copyright (C) 2026 Korvo. All rights reserved.\n"
    "Korvo(R) Quillon End-User License Agreement\n";

// Neighbouring literals are joined with nothing between them, so a sentence carried over to the
// next one needs its blank inside the quotes. Only \n breaks a line, and an empty line between
// sections takes a literal of its own.
const std::string licenseText =
    "Read this agreement before you use the software. By installing, copying or using the software you "
    "accept it; if you do not accept it, do not use the software.\n"
    "\n"
    "1. Licence. Korvo grants you a personal, non-exclusive, non-transferable licence to install and use the "
    "software, in object code form only, to manage Korvo solid-state drives in systems that you own or "
    "operate.\n"
    "\n"
    "2. Restrictions. You may not sell, rent, lend or sublicense the software, modify it or make works based "
    "on it, or reverse engineer, decompile or disassemble it except where the law allows this in spite of "
    "this agreement. You keep every notice of ownership on every copy.\n"
    "\n"
    "3. Ownership. The software is licensed, not sold. Korvo and its suppliers keep all rights, title and "
    "interest in it; rights not granted here are reserved.\n"
    "\n"
    "4. No warranty. The software is provided \"as is\", without warranty of any kind, express or implied, "
    "including the warranties of merchantability, fitness for a particular purpose and non-infringement. "
    "You bear the whole risk of its use, including the loss of data on the drives it manages.\n"
    "\n"
    "5. Limitation of liability. To the extent the law allows, Korvo is not liable for any indirect, "
    "incidental, special or consequential damages, or for lost data, profits or business, arising from the "
    "use of the software or from being unable to use it.\n"
    "\n"
    "6. Termination. This licence ends at once if you break any of its terms. When it ends you must stop "
    "using the software and destroy every copy of it.\n"
    "\n"
    "7. Export. You comply with every export law and regulation that applies to the software.\n"
    "\n"
    "8. Entire agreement. This agreement is the whole agreement between you and Korvo about the software. If "
    "a court finds a term of it unenforceable, the other terms stay in force.\n";

VersionFeature::VersionFeature() : name("Version") {}

std::unique_ptr<ResultBase> VersionFeature::run(const CommandSpec& spec, const ParsedCommand& parsed) {
  CLI_TRACE_SCOPE();
  // The id is the one getPaths gives the command; the two must change together. Any other id gets
  // the not-implemented result.
  if (spec.id == 0) return showVersion(parsed);
  return std::make_unique<NotImplementedErrorResult>(spec.id, name);
}

// The options added here are the ones showVersion reads, plus help, which it does not look at.
void VersionFeature::getPaths(std::vector<CommandSpec>& paths) {
  CommandSpec version(0, "Version", VERB_VERSION, COMMAND_DESCRIPTION);
  version.addOption(ALL_OPTION);
  version.addOption(DISPLAY_OPTION);
  version.addOption(HELP_OPTION);
  paths.push_back(version);
}

std::unique_ptr<ResultBase> VersionFeature::showVersion(const ParsedCommand& parsed) const {
  auto result = std::make_unique<ObjectListResult>();
  // The notice already ends in a line break, so the extra one makes an empty line. Then come the
  // display name and "2.2.18" on one line, another empty line and the agreement.
  const std::string license = licenseNotice + "\n" + DISPLAY_NAME + " " + toolVersion + "\n\n" + licenseText;

  PropertyListResult list;
  list.insert(NAME_KEY, DISPLAY_NAME);
  list.insert(VERSION_KEY, toolVersion);
  list.insert(DESCRIPTION_KEY, DESCRIPTION);

  bool displayGiven = false;
  const std::string display = parsed.getOptionValue(DISPLAY_OPTION.name, &displayGiven);
  const bool all = parsed.options.count(ALL_OPTION.name) != 0;
  // The display value is checked only without -all: with both options given, even an unknown value
  // is ignored and everything is shown. Letter case does not matter, so "LICENSE" passes.
  if (!all && displayGiven) {
    if (toLower(display) != LICENSE_VALUE) return std::make_unique<ErrorResult>(BAD_DISPLAY_CODE, BAD_DISPLAY, "");
    // Drops the three properties inserted above, leaving the licence as the only one.
    list = PropertyListResult();
  }
  // The licence's line breaks are its own.
  if (all || displayGiven) list.insert(LICENSE_KEY, std::make_unique<SimpleResult>(license, TextLayout::own));
  result->insert(ITEM_NAME, list);
  return result;
}

}  // namespace cli::version
