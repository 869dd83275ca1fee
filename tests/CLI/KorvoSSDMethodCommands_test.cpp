// The commands of the generic method handler.

#include "CLI/KorvoSSDCommandRows.h"

namespace quillon::test {
namespace {

const CommandRows rows({
    {"FirmwareUpdate", "load -force -korvossd 0", 3, "is not supported in the current context.", "", ""},
    {"FirmwareActivate", "load -korvossd 0 -firmwareactivate FirmwareSlot=2 CommitAction=3", 3, "is not supported in the current context.", "", ""},
    {"DriveSelfTestStart", "start -korvossd 0 -selftest", 3, "is not supported in the current context.", "", ""},
    {"SMBusAddress", "set -korvossd 0 SMBusAddress=16", 3, "is not supported in the current context.", "", ""},
    {"LatencyStatistics", "show -korvossd 0 -latencystatistics reads", 3, "is not supported in the current context.", "", ""},
    {"ShowNVMeLog", "show -korvossd 0 -nvmelog", 3, "is not supported in the current context.", "", ""},
    {"Trim", "start -force -korvossd 0 -trim StartLBA=0 Count=8", 3, "is not supported in the current context.", "", ""},
    {"PSIDRevert", "start -force -korvossd 0 -psidrevert ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 3, "is not supported in the current context.", "", ""},
    {"GetFeature", "show -korvossd 0 -getfeature 0x4", 3, "is not supported in the current context.", "", ""},
    {"SetFeature", "set -korvossd 0 -setfeature 0x4 DWORD11=0x157", 3, "is not supported in the current context.", "", ""},
    {"PerformanceBoosterStart", "start -korvossd 0 -performancebooster", 3, "is not supported in the current context.", "", ""},
    {"PerformanceBoosterStop", "stop -korvossd 0 -performancebooster", 3, "is not supported in the current context.", "", ""},
    {"NVMeReset", "reset -korvossd 0 -nvmecontroller", 3, "is not supported in the current context.", "", ""},
    {"EnduranceAnalyzer", "reset -korvossd 0 -enduranceanalyzer", 3, "is not supported in the current context.", "", ""},
    {"BackgroundProcessing", "show -korvossd 0 -backgroundprocessing", 3, "is not supported in the current context.", "", ""},
    {"SetErrorInjection", "set -korvossd 0 -ErrorInjection ErrorInjectionEntryFile=entries.xml", 3, "is not supported in the current context.", "", ""},
    {"DumpNVMeLog", "dump -destination log.bin -korvossd 0 -nvmelog 2", 3, "is not supported in the current context.", "", ""},
});

}  // namespace
}  // namespace quillon::test
