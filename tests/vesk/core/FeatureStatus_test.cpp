/*
 * Pins the feature status catalogue: its codes in order, the punctuation of its messages, and the
 * names and statuses of its factories. Tests either walk the rows that catalogueRows makes of the
 * catalogue, pairs of a name and a Status, or call single factories. Two statuses are equal when
 * category and code match, whatever their messages, so where the text matters the tests compare
 * toString or getMessage instead.
 */
#include "vesk/core/FeatureStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/StatusCatalogue.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/SupportAddresses.h"

namespace vesk::core {
namespace {

using quillon::test::byName;
using quillon::test::catalogueRows;
using quillon::test::codeRun;
using quillon::test::joinRuns;

// Kept as std::string so that the expected messages below can be joined with +.
const std::string supportPage = supportPageAddress;
const std::string trimArticle = trimArticleAddress;

TEST(FeatureStatus, CodesInCatalogueOrder) {
  const auto rows = catalogueRows(FeatureStatus::catalogue());
  // 236 to 241 are given twice in a row, 273 twice at the end.
  const std::vector<std::int32_t> expected = joinRuns({codeRun(1, 241), codeRun(236, 273), {273}});
  EXPECT_EQ(rows.size(), 280u);
  EXPECT_EQ(quillon::test::codesInOrder(rows), expected);
  for (const auto& [name, status] : rows) {
    EXPECT_EQ(status.getCategory(), StatusCategory::feature) << name;
  }
}

TEST(FeatureStatus, CatalogueIsSound) { quillon::test::expectSoundCatalogue(FeatureStatus::catalogue()); }

TEST(FeatureStatus, MessagesKeepTheirOwnPunctuation) {
  const auto rows = catalogueRows(FeatureStatus::catalogue());
  // 256 ends with an address.
  EXPECT_EQ(quillon::test::codesWithoutClosingFullStop(rows), (std::set<std::int32_t>{155, 169, 256}));
  std::set<std::int32_t> withTab;
  for (const auto& [name, status] : rows) {
    if (status.getMessage().find('\t') != std::string::npos) {
      withTab.insert(status.getCode());
    }
  }
  // The tabs belong to the messages. With a space in its place, the text of 266 would be the same
  // as that of 259 and 261.
  EXPECT_EQ(withTab, (std::set<std::int32_t>{264, 266}));
}

TEST(FeatureStatus, FactoriesOtherLayersCall) {
  // The first number is the category, 10 for features, and the second is the code.
  const std::pair<Status, Status> cases[] = {
      {FeatureStatus::noDeviceSelected(), Status(10, 5, "No device selected.")},
      {FeatureStatus::multipleDevicesSelected(), Status(10, 6, "Multiple devices selected.")},
      {FeatureStatus::featureIsNotSupported(), Status(10, 34, "Feature is not supported.")},
      {FeatureStatus::tooManyPropertiesSpecifiedForThisFeature(),
       Status(10, 37, "Too many properties specified for this feature.")},
      {FeatureStatus::noPropertiesSpecifiedForThisFeature(),
       Status(10, 38, "No properties specified for this feature.")},
      {FeatureStatus::noValueAssociatedWithSpecifiedProperty(),
       Status(10, 39, "No value associated with specified property.")},
      {FeatureStatus::requiresAdminPrivileges(), Status(10, 238, "Requires admin privileges.")},
  };
  for (const auto& [made, expected] : cases) {
    // Compared as text, because == would let a wrong message pass.
    EXPECT_EQ(made.toString(), expected.toString());
  }
  // is takes the category first and then the code; the swapped call shows that the order counts.
  EXPECT_TRUE(FeatureStatus::requiresAdminPrivileges().is(10, 238));
  EXPECT_FALSE(FeatureStatus::requiresAdminPrivileges().is(238, 10));
}

// Names formed from the messages, repeats with their code appended.
TEST(FeatureStatus, NamesFollowTheMessages) {
  const auto rows = catalogueRows(FeatureStatus::catalogue());
  // A name takes up to eight words of the first sentence, leaves out "a" and "the", and joins the
  // rest in camel case. "Cannot create a namespace with a capacity larger than it's size." thus
  // stops after "Its", and "VSS service is disabled. Unable..." after "Disabled". Rewording a
  // message can therefore rename its factory. "Drive Self-Test failed." would give the name that
  // code 45 already has, so it becomes driveSelfTestFailed215.
  const std::pair<const char*, Status> cases[] = {
      {"driveSelfTestFailed", Status(10, 45, "Drive self-test failed.")},
      {"driveSelfTestFailed215", Status(10, 215, "Drive Self-Test failed.")},
      {"invalidParameterSForDriveSelfTestFeature", Status(10, 46, "Invalid parameter(s) for drive self test feature.")},
      {"secureEraseCannotBeRunOnSelectedDrive41",
       Status(10, 41,
              "Secure Erase cannot be run on the selected drive because it is not a supported feature under Windows "
              "Server 2012, Windows 8, or newer.")},
      {"vssServiceIsDisabled", Status(10, 102, "VSS service is disabled. Unable to run this feature.")},
      {"running", Status(10, 155, "Running")},
      {"eDriveIsAlreadySupported", Status(10, 162, "eDrive is already supported.")},
      {"invalidPPID", Status(10, 169, "Invalid PPID. Max size is 24 characters")},
      {"pCIeLinkTestFailed", Status(10, 212, "PCIe link test failed.")},
      {"cannotDirectlySpecifyCommitActionOnMSFTNVMe",
       Status(10, 219, "Cannot directly specify commit action on MSFT NVMe driver.")},
      {"smartPrefailOccurred", Status(10, 236, "SMART prefail occurred. No data loss expected.")},
      {"cannotPerformFirmwareUpdateOnLumaraAcceleratedDrive",
       Status(10, 236,
              "Cannot perform firmware update on Lumara accelerated drive. Please disable Lumara acceleration to "
              "enable update.")},
      {"cannotCreateNamespaceWithCapacityLargerThanIts",
       Status(10, 237, "Cannot create a namespace with a capacity larger than it's size.")},
      {"commandIsProhibitedWhileNamespaceIsWriteProtected",
       Status(10, 259, "The command is prohibited while the namespace is write protected.")},
      {"commandIsProhibitedWhileNamespaceIsWriteProtected261",
       Status(10, 261, "The command is prohibited while the namespace is write protected.")},
      {"commandIsProhibitedWhileNamespaceIsWriteProtected266",
       Status(10, 266, "The command is prohibited while the namespace is\twrite protected.")},
      {"commandWasAbortedDueToProtocolViolationIn",
       Status(10, 264, "The command was aborted due to a protocol violation in a\tmulti - command sequence.")},
      {"cannotDirectlySpecifyCommitActionOnMSFTNVMe273",
       Status(10, 273, "Cannot directly specify commit action on MSFT NVMe driver.")},
      {"resetCannotBeSkippedWhenDoingMultistageFirmware",
       Status(10, 273, "Reset cannot be skipped when doing a multistage firmware update.")},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(byName(rows, name).toString(), expected.toString()) << name;
  }
  // The tab counts as one character; written out as several spaces it would make the message
  // longer than 82.
  EXPECT_EQ(byName(rows, "commandWasAbortedDueToProtocolViolationIn").getMessage().size(), 82u);
}

TEST(FeatureStatus, SupportAddressesEndTheirMessages) {
  // Ends with a space, so the address can follow directly. The contact messages close with a full
  // stop after the address, while the TRIM message stops at the address itself.
  const std::string help = "Please contact Korvo Customer Support for further assistance at the following website: ";
  const std::pair<Status, std::string> cases[] = {
      {FeatureStatus::yourKorvoSSDHasUnsupportedFirmware(),
       "Your Korvo SSD has unsupported firmware. " + help + supportPage + "."},
      {FeatureStatus::yourKorvoSSDHasPreProductionFirmware(),
       "Your Korvo SSD has pre-production firmware. " + help + supportPage + "."},
      {FeatureStatus::pleaseContactKorvoCustomerSupportForFurtherAssistance(), help + supportPage + "."},
      {FeatureStatus::optimizesDriveUsingTRIMFunctionality(),
       "Optimizes the drive using TRIM functionality. This feature is not available for this drive in the Korvo "
       "Quillon. See the steps to run TRIM through the Operating System here. " +
           trimArticle},
  };
  for (const auto& [made, message] : cases) {
    EXPECT_EQ(made.getMessage(), message);
  }
  // The expected messages are built from the same constants as these, so without the literal
  // values here a changed address would go unnoticed.
  EXPECT_EQ(supportPage, "https://support.korvo.example");
  EXPECT_EQ(trimArticle, "https://support.korvo.example/trim");
}

TEST(FeatureStatus, SharedCodesMatchWhateverTheMessage) {
  // Both have code 238, one of those the catalogue uses twice. Code that compares statuses can't
  // tell such a pair apart and has to look at the message.
  EXPECT_EQ(FeatureStatus::requiresAdminPrivileges(), FeatureStatus::persistentEventLogContextHasNotBeenEstablished());
  EXPECT_EQ(FeatureStatus::invalidHistoInput(), FeatureStatus::cannotRunSelectedFeatureWithGivenConfiguration());
  // The category keeps equal codes of different catalogues apart.
  EXPECT_NE(FeatureStatus::noDeviceSelected(), KitStatus::providedDeviceSerialIsInvalid());
  EXPECT_EQ(KitStatus::providedDeviceSerialIsInvalid().getCode(), 5);
}

}  // namespace
}  // namespace vesk::core
