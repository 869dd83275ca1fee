/*
 * Checks the job statuses, which share category 11 and run through the codes 1 to 10. Two statuses
 * are equal when category and code agree, whatever their messages say. The table therefore
 * compares their toString() texts, and the shorter tests use equality itself.
 */
#include "vesk/interfaces/veski/interface/JobStatus.h"

#include <gtest/gtest.h>

#include "support/StatusCatalogue.h"
#include "vesk/core/FeatureStatus.h"
#include "vesk/core/KitStatus.h"

namespace vesk::interfaces::veski {
namespace {

using vesk::core::Status;

TEST(JobStatus, EveryEntry) {
  // The left side calls the factory and the right side spells out the expected status. Row i must
  // also match entry i of the catalogue, so the order here is part of the check.
  const std::pair<Status, Status> cases[] = {
      {JobStatus::invalidJobIdentifier(), Status(11, 1, "Invalid job identifier")},
      {JobStatus::noInputXml(), Status(11, 2, "No input XML")},
      {JobStatus::invalidJobName(), Status(11, 3, "Invalid job name")},
      {JobStatus::jobNotFound(), Status(11, 4, "Job not found")},
      {JobStatus::invalidMethodType(), Status(11, 5, "Invalid method type")},
      {JobStatus::invalidInput(), Status(11, 6, "Invalid input")},
      {JobStatus::notInitialized(), Status(11, 7, "Not initialized")},
      {JobStatus::invalidBufferSize(), Status(11, 8, "Invalid buffer size")},
      {JobStatus::blockedByRunningJob(), Status(11, 9, "Blocked by running job")},
      {JobStatus::invalidDriveIdentifier(), Status(11, 10, "Invalid drive identifier")},
  };
  const auto rows = quillon::test::catalogueRows(JobStatus::catalogue());
  // Asserted first, because the loop runs over the catalogue's rows and uses the same index for
  // the ten cases.
  ASSERT_EQ(rows.size(), 10u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(cases[i].first.toString(), cases[i].second.toString());
    EXPECT_EQ(rows[i].second.toString(), cases[i].second.toString()) << rows[i].first;
  }
  EXPECT_STREQ(JobStatus::catalogue()[1].factoryName, "noInputXml");
  quillon::test::expectSoundCatalogue(JobStatus::catalogue());
}

TEST(JobStatus, LibraryCodesMatchByCode) {
  // The message differs from the catalogue's "Invalid buffer size", yet the two are equal.
  EXPECT_EQ(JobStatus::invalidBufferSize(), Status(11, 8, "buffer too small, need 4096"));
  EXPECT_EQ(JobStatus::invalidBufferSize().getCode(), 8);
  EXPECT_EQ(JobStatus::invalidInput().getCode(), 6);
}

TEST(JobStatus, CategoryKeepsEqualCodesApart) {
  // Both have code 5, one in category 11 and the other in category 10, so only the category tells
  // them apart.
  EXPECT_NE(JobStatus::invalidMethodType(), vesk::core::FeatureStatus::noDeviceSelected());
  EXPECT_NE(JobStatus::invalidMethodType(), vesk::core::KitStatus::providedDeviceSerialIsInvalid());
}

}  // namespace
}  // namespace vesk::interfaces::veski
