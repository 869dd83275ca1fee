// The log dumps and the log parsing.

#include "CLI/KorvoSSDCommandRows.h"

namespace quillon::test {
namespace {

const CommandRows rows({
    {"Nlog", "dump -korvossd 0 -nlog", 3, "is not supported in the current context.", "", ""},
    {"BridgeNlog", "dump -korvossd 0 -bridgenlog", 3, "is not supported in the current context.", "", ""},
    {"EventLog", "dump -korvossd 0 -eventlog", 3, "is not supported in the current context.", "", ""},
    {"AssertLog", "dump -korvossd 0 -assertlog", 3, "is not supported in the current context.", "", ""},
    {"PersistentEventLog", "dump -korvossd 0 -persistenteventlog read", 3, "is not supported in the current context.", "", ""},
    {"TelemetryLogDump", "dump -korvossd 0 -telemetrylog", 3, "is not supported in the current context.", "", ""},
    {"DumpSystemSnapshot", "dump -korvossd 0 -SystemSnapshot", 3, "is not supported in the current context.", "", ""},
    {"ParsePersistentEventLog", "show -source pel.bin -persistenteventlog", 3, "is not supported in the current context.", "", ""},
});

}  // namespace
}  // namespace quillon::test
