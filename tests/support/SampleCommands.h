#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "vesk/interfaces/cli/cliframework/CommandSpec.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"

namespace quillon::test {

// A command set shaped like the device commands: each verb in turn on the drive target (some on
// namespaces or the system), with the common options and a property of its own for the set and
// start commands.
inline std::vector<cli::framework::CommandSpec> sampleCommands(std::size_t count) {
  using namespace cli::framework;
  const std::string verbs[] = {VERB_SHOW, VERB_SET,    VERB_START,  VERB_DUMP,
                               VERB_LOAD, VERB_DELETE, VERB_CREATE, VERB_RESET};
  std::vector<CommandSpec> commands;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& verb = verbs[i % (sizeof(verbs) / sizeof(verbs[0]))];
    CommandSpec spec(static_cast<std::uint32_t>(i), "Command" + std::to_string(i), verb, "");
    if (i % 7 == 6) {
      spec.addTarget("-system", true, "", false, "");
    } else {
      spec.addTarget("-korvossd", true, "index", true, "");
    }
    if (i % 5 == 4) spec.addTarget("-namespace", false, "id", true, "");
    spec.addOption(HELP_OPTION);
    if (verb == VERB_SHOW) {
      spec.addOption(ALL_OPTION);
      spec.addOption(DISPLAY_OPTION);
    }
    if (verb == VERB_SET || verb == VERB_DELETE || verb == VERB_LOAD) spec.addOption(FORCE_OPTION);
    if (verb == VERB_DUMP) spec.addOption(DESTINATION_OPTION);
    if (verb == VERB_LOAD) spec.addOption(SOURCE_OPTION_REQUIRED);
    if (verb == VERB_SET) spec.addProperty("Feature" + std::to_string(i), true, "value", true, "");
    if (verb == VERB_START) spec.addProperty("Action", false, "action", true, "");
    commands.push_back(spec);
  }
  return commands;
}

}  // namespace quillon::test
