// The show commands of the generic show handler.

#include "CLI/KorvoSSDCommandRows.h"

namespace quillon::test {
namespace {

const CommandRows rows({
    {"KorvoSSD", "show -korvossd 0", 3, "is not supported in the current context.", "", ""},
    {"ShowEnduranceAnalyzer", "show -korvossd 0 -enduranceanalyzer", 3, "is not supported in the current context.", "", ""},
    {"SMART", "show -korvossd 0 -smart", 3, "is not supported in the current context.", "", ""},
    {"Sensors", "show -korvossd 0 -sensor", 3, "is not supported in the current context.", "", ""},
    {"Performance", "show -korvossd 0 -performance", 3, "is not supported in the current context.", "", ""},
    {"DriveSelfTestShow", "show -korvossd 0 -selftest", 3, "is not supported in the current context.", "", ""},
    {"ShowLED", "show -korvossd 0 -led", 3, "is not supported in the current context.", "", ""},
    {"PerformanceBoosterShow", "show -korvossd 0 -performancebooster", 3, "is not supported in the current context.", "", ""},
    {"ShowTimestamp", "show -korvossd 0 -timestamp", 3, "is not supported in the current context.", "", ""},
    {"ShowReadonlyWriteThroughMode", "show -korvossd 0 -ReadOnlyWriteThrough", 3, "is not supported in the current context.", "", ""},
    {"ShowErrorInjection", "show -korvossd 0 -ErrorInjection", 3, "is not supported in the current context.", "", ""},
    {"ShowIEEESilo", "show -korvossd 0 -IEEESilo", 3, "is not supported in the current context.", "", ""},
    {"ShowPartitionInfo", "show -korvossd 0 -partition", 3, "is not supported in the current context.", "", ""},
    {"ShowPLPCheck", "show -korvossd 0 -PLPCheck", 3, "is not supported in the current context.", "", ""},
    {"ShowDSSDPowerState", "show -korvossd 0 -DSSDPowerState", 3, "is not supported in the current context.", "", ""},
});

}  // namespace
}  // namespace quillon::test
