#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vesk/core/StatusCatalogue.h"

namespace quillon::test {

// A catalogue as its factories make it: factory name and status, in catalogue order.
using CatalogueRows = std::vector<std::pair<std::string, vesk::core::Status>>;

template <std::size_t N>
CatalogueRows catalogueRows(const std::array<vesk::core::StatusCatalogueEntry, N>& entries) {
  CatalogueRows rows;
  for (const auto& entry : entries) {
    rows.emplace_back(entry.factoryName, entry.make());
  }
  return rows;
}

// The status of the factory with this name; a test failure and category -1 when there is none.
inline vesk::core::Status byName(const CatalogueRows& rows, const std::string& name) {
  for (const auto& [factory, status] : rows) {
    if (factory == name) {
      return status;
    }
  }
  ADD_FAILURE() << "no factory " << name;
  return vesk::core::Status(-1, -1, "");
}

inline std::vector<std::int32_t> codesInOrder(const CatalogueRows& rows) {
  std::vector<std::int32_t> codes;
  for (const auto& row : rows) {
    codes.push_back(row.second.getCode());
  }
  return codes;
}

inline std::set<std::int32_t> codesWithoutClosingFullStop(const CatalogueRows& rows) {
  std::set<std::int32_t> codes;
  for (const auto& [name, status] : rows) {
    const std::string message = status.getMessage();
    if (message.empty() || message.back() != '.') {
      codes.insert(status.getCode());
    }
  }
  return codes;
}

// Codes counted from `first` to `last`, both included.
inline std::vector<std::int32_t> codeRun(std::int32_t first, std::int32_t last) {
  std::vector<std::int32_t> codes;
  for (std::int32_t code = first; code <= last; ++code) {
    codes.push_back(code);
  }
  return codes;
}

inline std::vector<std::int32_t> joinRuns(const std::vector<std::vector<std::int32_t>>& runs) {
  std::vector<std::int32_t> codes;
  for (const auto& run : runs) {
    codes.insert(codes.end(), run.begin(), run.end());
  }
  return codes;
}

// What every catalogue keeps: one factory per name, a fresh value per call, and entries that share
// category and code compare equal while keeping their own messages.
template <std::size_t N>
void expectSoundCatalogue(const std::array<vesk::core::StatusCatalogueEntry, N>& entries) {
  std::set<std::string> names;
  std::map<std::pair<std::int32_t, std::int32_t>, std::vector<vesk::core::Status>> byKey;
  for (const auto& entry : entries) {
    EXPECT_TRUE(names.insert(entry.factoryName).second) << "two factories named " << entry.factoryName;
    vesk::core::Status first = entry.make();
    const std::string message = first.getMessage();
    EXPECT_FALSE(message.empty()) << entry.factoryName;
    first.setMessage("changed");
    EXPECT_EQ(entry.make().getMessage(), message) << entry.factoryName;
    byKey[{first.getCategory(), first.getCode()}].push_back(entry.make());
  }
  for (const auto& [key, statuses] : byKey) {
    for (std::size_t i = 1; i < statuses.size(); ++i) {
      EXPECT_EQ(statuses[0], statuses[i]) << "code " << key.second;
      EXPECT_NE(statuses[0].getMessage(), statuses[i].getMessage()) << "code " << key.second;
    }
  }
}

}  // namespace quillon::test
