// The show commands of the generic show handler.

#include "CLI/DeviceCommands.h"
#include "CLI/KorvoSSDCommandRows.h"

namespace quillon::test {
namespace {

const CommandRows rows({
    {"KorvoSSD", "show -korvossd 0", 0, "SerialNumber : SIMNV0000000001", "KorvoSSD", ""},
    {"ShowEnduranceAnalyzer", "show -korvossd 0 -enduranceanalyzer", 3, "does not support", "EnduranceAnalyzer", ""},
    {"SMART", "show -korvossd 0 -smart", 0, "AvailableSpare : 100", "SMART", ""},
    {"Sensors", "show -korvossd 0 -sensor", 0, "Temperature : 36", "HealthMetrics", ""},
    {"Performance", "show -korvossd 0 -performance", 3, "does not support", "Performance", ""},
    {"DriveSelfTestShow", "show -korvossd 0 -selftest", 0, "SelfTestStatus : No self-test in progress", "DriveSelfTest", ""},
    {"ShowLED", "show -korvossd 0 -led", 0, "DurationBase : 100", "LedActivity", ""},
    {"PerformanceBoosterShow", "show -korvossd 0 -performancebooster", 3, "does not support", "ForceFlush", ""},
    {"ShowTimestamp", "show -korvossd 0 -timestamp", 0, "Timestamp : 0", "Timestamp", ""},
    {"ShowReadonlyWriteThroughMode", "show -korvossd 0 -ReadOnlyWriteThrough", 0, "Mode : ReadOnly", "OCPReadOnlyWriteMode", ""},
    {"ShowErrorInjection", "show -korvossd 0 -ErrorInjection", 3, "does not support", "OCPErrorInjection", ""},
    {"ShowIEEESilo", "show -korvossd 0 -IEEESilo", 0, "Enable : False", "OCPIEEESilo", ""},
    {"ShowPartitionInfo", "show -korvossd 0 -partition", 3, "does not support", "PartitionInformation", ""},
    {"ShowPLPCheck", "show -korvossd 0 -PLPCheck", 0, "PLPCheckInterval : 60", "OCPPLPCheck", ""},
    {"ShowDSSDPowerState", "show -korvossd 0 -DSSDPowerState", 0, "DSSDPowerState : 25", "OCPDSSDPowerState", ""},
});

class ShowCommand : public DeviceCommandTest {};

TEST_F(ShowCommand, SendsTheDriveListingRequestByteForByte) {
  const ProgramRun shown = run("show -korvossd 0");
  EXPECT_EQ(shown.status, 0);
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><Object name=\"KorvoSSD\" type=\"GetProperties\"><Property "
      "category=\"attribute\" displayName=\"Scan\" name=\"Scan\" size=\"0\" type=\"boolean\" value=\"true\"/><Property "
      "category=\"attribute\" displayName=\"Additional Module Directories\" name=\"AdditionalModuleDirs\" size=\"0\" "
      "type=\"vectorOfStrings\" value=\"" + installation + "FirmwareModules\"/><List name=\"Devices\"><Object "
      "name=\"Device\"><Property category=\"attribute\" name=\"Index\" type=\"string\" value=\"0\"/></Object></List></Object>";
  EXPECT_EQ(requests(), std::vector<std::string>{expected});

  configure({{"AdditionalFWModDir", "/srv/firmware"}});
  run("show -korvossd 0");
  EXPECT_EQ(requests(), std::vector<std::string>{requestText("KorvoSSD", "GetProperties",
                                                             scanProperty() + modulesProperty("/srv/firmware") +
                                                                 devicesList("0"))});
}

}  // namespace
}  // namespace quillon::test
