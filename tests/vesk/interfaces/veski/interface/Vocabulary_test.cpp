/*
 * Checks two tables of fixed texts, so that an entry added, dropped or moved at the edge of a
 * group is noticed. groups() sorts a table's entries by group name, and each test compares the
 * number of groups and then the size, first and last text of each. A few constants are also read
 * by name, to tie the table to what other code would use.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "vesk/interfaces/veski/interface/JobVocabulary.h"
#include "vesk/interfaces/veski/interface/RequestVocabulary.h"

namespace vesk::interfaces::veski {
namespace {

// Group name to the texts of its constants, in table order.
template <class Table>
std::map<std::string, std::vector<std::string>> groups(const Table& table) {
  std::map<std::string, std::vector<std::string>> byGroup;
  // The first entry of a group creates its list. Within a list the table's order is kept, which
  // front() and back() below depend on.
  for (const auto& entry : table) byGroup[entry.group].push_back(entry.text);
  return byGroup;
}

struct GroupCase {
  std::string group;
  std::size_t size;
  std::string first;
  std::string last;
};

TEST(Vocabulary, JobVocabularyGroups) {
  const auto byGroup = groups(textConstants);
  // The empty name collects constants that belong to no group, such as propertiesObject.
  const GroupCase cases[] = {
      {"requestFeatures", 77, "AssertLog", "HostMemoryCache"},
      {"methods", 4, "Method", "SetProperty"},
      {"", 1, "Properties", "Properties"},
  };
  // Catches a group that has no row here, which the loop alone would never visit.
  ASSERT_EQ(byGroup.size(), std::size(cases));
  for (const auto& c : cases) {
    // at() throws on an unknown name, so a missing group fails the test and front() is not called
    // on an empty list.
    const auto& texts = byGroup.at(c.group);
    EXPECT_EQ(texts.size(), c.size) << c.group;
    EXPECT_EQ(texts.front(), c.first) << c.group;
    EXPECT_EQ(texts.back(), c.last) << c.group;
  }
  EXPECT_STREQ(requestFeatures::KorvoSSD, "KorvoSSD");
  EXPECT_STREQ(requestFeatures::OCPDSSDPowerState, "OCPDSSDPowerState");
  EXPECT_STREQ(methods::GetProperties, "GetProperties");
  EXPECT_STREQ(propertiesObject, "Properties");
}

TEST(Vocabulary, RequestVocabularyGroups) {
  const auto byGroup = groups(vocabulary::textConstants);
  const GroupCase cases[] = {
      {"featureAccess", 8, "set", "write"},
      {"operations", 9, "ATASecureErase", "ELHROWarmReset"},
      {"logNames", 35, "AsymmetricNamespace", "TemperatureStatistics"},
      {"sanitizeStates", 4, "Success", "Never Been Sanitized"},
      {"eventLogActions", 3, "read", "new_context"},
      {"selfTest", 8, "offline", "abort"},
      {"namespaceOperations", 4, "create", "detach"},
      {"", 3, "Property not found", "HealthScanStatusCode"},
  };
  ASSERT_EQ(byGroup.size(), std::size(cases));
  std::size_t total = 0;
  for (const auto& c : cases) {
    const auto& texts = byGroup.at(c.group);
    EXPECT_EQ(texts.size(), c.size) << c.group;
    EXPECT_EQ(texts.front(), c.first) << c.group;
    EXPECT_EQ(texts.back(), c.last) << c.group;
    total += texts.size();
  }
  // 8 + 9 + 35 + 4 + 3 + 8 + 4 + 3 = 74. As the rows cover every group, this is also the number of
  // entries in the table.
  EXPECT_EQ(total, 74u);
  // The middle one of three, which the checks of first and last do not reach.
  EXPECT_EQ(byGroup.at("")[1], "17.8.9.1074");
  // Texts that several groups share keep one constant per group.
  EXPECT_STREQ(vocabulary::featureAccess::Read, "read");
  EXPECT_STREQ(vocabulary::eventLogActions::Read, "read");
  // The two Delete constants differ in their first letter, so one cannot stand in for the other
  // where case matters.
  EXPECT_STREQ(vocabulary::operations::Delete, "Delete");
  EXPECT_STREQ(vocabulary::namespaceOperations::Delete, "delete");
  EXPECT_STREQ(vocabulary::sanitizeStates::InProgress, "In Progress");
  EXPECT_STREQ(vocabulary::healthScanStatusCode, "HealthScanStatusCode");
}

}  // namespace
}  // namespace vesk::interfaces::veski
