/*
 * Pins down the catalogue of kit statuses: its codes and their order, the names, messages and
 * categories. catalogueRows turns the catalogue into pairs of name and status for the tests that
 * look at it as a whole, while others call the factories directly. Equality of two statuses covers
 * category and code but not the message, so tests that care about wording compare toString or
 * getMessage instead.
 */
#include "vesk/core/KitStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/StatusCatalogue.h"

namespace vesk::core {
namespace {

using quillon::test::byName;
using quillon::test::catalogueRows;
using quillon::test::codeRun;
using quillon::test::joinRuns;

TEST(KitStatus, CodesInCatalogueOrder) {
  const auto rows = catalogueRows(KitStatus::catalogue());
  // 51 and 52 are never given; 76 and 81 to 83 are given twice.
  const std::vector<std::int32_t> expected =
      joinRuns({codeRun(0, 50), codeRun(53, 79), {76}, codeRun(80, 83), codeRun(81, 92), {1117}});
  // The runs include both ends: 51 + 27 + 1 + 4 + 12 + 1 = 96. Adding or removing an entry means
  // changing both this count and the runs above.
  EXPECT_EQ(rows.size(), 96u);
  EXPECT_EQ(quillon::test::codesInOrder(rows), expected);
  for (const auto& [name, status] : rows) {
    // 1117 is the single entry of the system category; every other row must be of the kit
    // category.
    EXPECT_EQ(status.getCategory(), status.getCode() == 1117 ? StatusCategory::system : StatusCategory::kit) << name;
  }
}

TEST(KitStatus, CatalogueIsSound) { quillon::test::expectSoundCatalogue(KitStatus::catalogue()); }

// A new message without a full stop fails here unless its code is added to the set.
TEST(KitStatus, OnlyTwoMessagesLackTheClosingFullStop) {
  EXPECT_EQ(quillon::test::codesWithoutClosingFullStop(catalogueRows(KitStatus::catalogue())),
            (std::set<std::int32_t>{91, 92}));
}

// The expected statuses are written out by category, code and message, so renumbering or rewording
// one of these entries fails here even if the catalogue stays consistent in itself.
TEST(KitStatus, FactoriesOtherLayersCall) {
  const std::pair<Status, Status> cases[] = {
      {KitStatus::completedSuccessfully(), Status(0, 0, "Completed successfully.")},
      {KitStatus::deviceHasOneOrMorePartitions(), Status(0, 2, "Device has one or more partitions.")},
      {KitStatus::deviceHasNoPartitions(), Status(0, 3, "Device has no partitions.")},
      {KitStatus::devicesCommandHistoryIsEmpty(), Status(0, 13, "Device's command history is empty.")},
      {KitStatus::requestIsOutOfBounds(), Status(0, 14, "Request is out of bounds.")},
      {KitStatus::deviceDoesNotSupportThisCommandSet(), Status(0, 35, "Device does not support this command set.")},
      {KitStatus::invalidArguments(), Status(0, 36, "Invalid arguments.")},
      {KitStatus::providedBufferIsNotLargeEnough(), Status(0, 37, "Provided buffer is not large enough.")},
      {KitStatus::invalidValueTypeProvidedForAttribute(),
       Status(0, 40, "Invalid value type provided for the attribute.")},
      {KitStatus::thereWasNoConnectionToClose(), Status(0, 53, "There was no connection to close.")},
      {KitStatus::thereWasNoConnectionToOpen(), Status(0, 64, "There was no connection to open.")},
  };
  for (const auto& [made, expected] : cases) {
    // Comparing the statuses directly would let a changed message pass, since equality ignores it.
    EXPECT_EQ(made.toString(), expected.toString());
  }
  // A default-made status equals success, so a status nobody has set reads as completed.
  EXPECT_EQ(KitStatus::completedSuccessfully(), Status());
}

// Names formed from the messages: repeats take their code, capitals-only first words are lowered
// whole, mixed ones only at their first letter, apostrophes vanish, articles and symbols drop out.
TEST(KitStatus, NamesFollowTheMessages) {
  const auto rows = catalogueRows(KitStatus::catalogue());
  // Codes 19, 20 and 43 open with the same words, so the first keeps the plain name and the later
  // two get 20 and 43 appended. Names can stop before the message does: 1117 ends at the "I" of
  // "I/O". Underscores separate words, so spdk_nvme_probe becomes spdkNvmeProbe.
  const std::pair<const char*, Status> cases[] = {
      {"unsupportedCommand",
       Status(0, 19, "Unsupported command. Only SMART commands are supported by this CommandPath.")},
      {"unsupportedCommand20",
       Status(0, 20, "Unsupported command. Only SCSI commands are supported by this CommandPath.")},
      {"unsupportedCommand43",
       Status(0, 43, "Unsupported Command. Only Generic IOCTL commands are supported by this command path.")},
      {"ataCommandReportedProblem", Status(0, 10, "ATA command reported a problem.")},
      {"nVMeCommandReportedProblem", Status(0, 25, "NVMe command reported a problem.")},
      {"cdbIsTooLargeForThisCommandPath", Status(0, 29, "The CDB is too large for this CommandPath.")},
      {"deviceObjectWasUnavailable", Status(0, 70, "The device (object) was unavailable.")},
      {"dataDidNotHaveEnoughRoomForVDM", Status(0, 76, "The data did not have enough room for the VDM packet header.")},
      {"neededCommandPathWasntAvailable", Status(0, 82, "The needed command path wasn't available.")},
      {"spdkNvmeProbeCallReturnedNonZeroValue", Status(0, 88, "spdk_nvme_probe() call returned a non-zero value.")},
      {"ataReturnLogIndexAndLBAUpperSet",
       Status(0, 91, "ATA return Log Index and LBA Upper set to nonzero, failed to retrieve full format sense data")},
      {"requestCouldNotBePerformedBecauseOfI",
       Status(1, 1117, "The request could not be performed because of an I/O device error.")},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(byName(rows, name).toString(), expected.toString()) << name;
  }
}

// The pairs cover the repeated codes 76, 81, 82 and 83. A caller that compares statuses cannot
// tell the two members of a pair apart; only the message differs.
TEST(KitStatus, RepeatedCodesCompareEqual) {
  const std::pair<Status, Status> pairs[] = {
      {KitStatus::dsmCommandReportedProblem(), KitStatus::dataDidNotHaveEnoughRoomForVDM()},
      {KitStatus::deviceFinderExtensionWasntAvailable(), KitStatus::dataLengthReportedByVDMHeaderLengthField()},
      {KitStatus::neededCommandPathWasntAvailable(), KitStatus::pCIeVDMPacketHeaderIncorrectlyPadded()},
      {KitStatus::unsupportedCommand83(), KitStatus::packetWasNotLastPacketAndWasNot()},
  };
  for (const auto& [first, second] : pairs) {
    EXPECT_EQ(first, second) << first.getMessage();
    EXPECT_NE(first.getMessage(), second.getMessage());
  }
}

TEST(KitStatus, SystemErrorEntryMatchesByCategory) {
  const Status entry = KitStatus::requestCouldNotBePerformedBecauseOfI();
  Status fromErrno;
  fromErrno.setCategory(StatusCategory::system);
  fromErrno.setCode(1117);
  // The text differs from the entry's on purpose, to show that a status built from a bare system
  // code still matches it.
  fromErrno.setMessage("System error.");
  EXPECT_EQ(entry, fromErrno);
  // Here code and message are the same and only the category differs, which is enough to make the
  // two unequal.
  EXPECT_NE(entry, makeStatus(1117, entry.getMessage()));
}

// The code is stored as given, even when it is negative and absent from the catalogue.
TEST(KitStatus, MakeStatusIsOfTheKitCategory) {
  const Status status = makeStatus(-3, "Odd.");
  EXPECT_TRUE(status.is(StatusCategory::kit, -3));
  EXPECT_EQ(status.getMessage(), "Odd.");
}

}  // namespace
}  // namespace vesk::core
