#pragma once

// The SSD feature's commands and what runs them, generated from the tables in CLI/data: the
// feature's own target parts, the command specifications in the order the feature hands them out,
// and the handler of every command identifier.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vesk/core/Attribute.h"
#include "vesk/interfaces/cli/cliframework/CommandSpec.h"

namespace cli::korvossd {

// The identifier of a device command specification, 0 to 101.
using KorvoSSDCommandId = std::uint32_t;
constexpr KorvoSSDCommandId largestCommandId = 101;

// The feature's target part of a key, 1 to targetPartCount(), in the order the feature builds
// them; every command that lists a part shares the one object.
const framework::CommandPart& targetPart(std::size_t key);
std::size_t targetPartCount();

// Appends the device commands' specifications, in the feature's order.
void appendCommandSpecs(std::vector<framework::CommandSpec>& out);

// The dictionary definition that named each command property, for checks of the table.
struct PropertySource {
  KorvoSSDCommandId id;
  const char* verb;
  const char* name;
  vesk::core::Attribute (*definition)();
};
const std::vector<PropertySource>& propertySources();

// The handlers of the device commands.
enum class Handler {
  showFeature,
  setFeatureProperty,
  runFeatureCommand,
  eraseDevice,
  manageNamespace,
  showIdentify,
  dumpLog,
  parseTelemetryLog,
  parsePersistentEventLog,
  parseNlog,
  startScan,
  setLedActivity,
  setTimestamp,
};

// What one command identifier runs: the handler, its text argument (a request feature name, an
// operation, or "true"/"false" for the identify handler's flag; empty for none) and, for the
// generic set handler, the dictionary definition of the property.
struct DispatchEntry {
  KorvoSSDCommandId id;
  Handler handler;
  const char* argument;
  vesk::core::Attribute (*definition)();
};

// The entry of an identifier; null for one without a case.
const DispatchEntry* findDispatchEntry(KorvoSSDCommandId id);

}  // namespace cli::korvossd
