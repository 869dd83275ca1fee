// The set commands of the set handlers, the identify structures, the controller list and the scan.

#include "CLI/KorvoSSDCommandRows.h"

namespace quillon::test {
namespace {

const CommandRows rows({
    {"AggregationThreshold", "set -korvossd 0 AggregationThreshold=5", 3, "is not supported in the current context.", "", ""},
    {"AggregationTime", "set -korvossd 0 AggregationTime=5", 3, "is not supported in the current context.", "", ""},
    {"MaximumLBA", "set -korvossd 0 MaximumLBA=native", 3, "is not supported in the current context.", "", ""},
    {"PowerGovernorMode", "set -korvossd 0 PowerGovernorMode=1", 3, "is not supported in the current context.", "", ""},
    {"TempThreshold", "set -korvossd 0 TempThreshold=350", 3, "is not supported in the current context.", "", ""},
    {"LatencyTrackingEnabled", "set -korvossd 0 LatencyTrackingEnabled=true", 3, "is not supported in the current context.", "", ""},
    {"HealthCriticalWarnings", "set -korvossd 0 SMARTHealthCriticalWarningsConfiguration=1", 3, "is not supported in the current context.", "", ""},
    {"TelemetryLogNotices", "set -korvossd 0 TelemetryLogNoticesConfiguration=true", 3, "is not supported in the current context.", "", ""},
    {"FirmwareActivationNotices", "set -korvossd 0 FirmwareActivationNoticesConfiguration=true", 3, "is not supported in the current context.", "", ""},
    {"NamespaceAttributeNotices", "set -korvossd 0 NamespaceAttributeNoticesConfiguration=true", 3, "is not supported in the current context.", "", ""},
    {"SetReadonlyWriteThroughMode", "set -korvossd 0 -ReadOnlyWriteThrough Mode=1", 3, "is not supported in the current context.", "", ""},
    {"ClearCounter", "set -korvossd 0 -PCIeCorrectable ClearCounter=true", 3, "is not supported in the current context.", "", ""},
    {"SetIEEESilo", "set -korvossd 0 -IEEESilo Enable=true", 3, "is not supported in the current context.", "", ""},
    {"SetPLPCheck", "set -korvossd 0 -PLPCheck PLPCheckInterval=30", 3, "is not supported in the current context.", "", ""},
    {"SetDSSDPowerState", "set -korvossd 0 -DSSDPowerState DSSDPowerState=25", 3, "is not supported in the current context.", "", ""},
    {"SetLED", "set -korvossd 0 -led IdleState=on", 3, "is not supported in the current context.", "", ""},
    {"SetTimestamp", "set -korvossd 0 -timestamp 1700000000000", 3, "is not supported in the current context.", "", ""},
    {"IdentifyDevice", "show -korvossd 0 -identify", 3, "is not supported in the current context.", "", ""},
    {"NVMeControllerList", "show -korvossd 0 -nvmecontroller", 3, "is not supported in the current context.", "", ""},
    {"Scan", "start -scan", 3, "is not supported in the current context.", "", ""},
});

}  // namespace
}  // namespace quillon::test
