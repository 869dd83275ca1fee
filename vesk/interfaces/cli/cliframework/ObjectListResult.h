#pragma once

// An ordered list of named property lists (items) under a root name; the answer of the version
// and system commands. Its text table has one column per property of the first item.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vesk/interfaces/cli/cliframework/PropertyListResult.h"
#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace cli::framework {

class ObjectListResult : public ResultBase {
 public:
  using Item = std::pair<std::string, PropertyListResult>;
  using Items = std::vector<Item>;

  // An empty list with the root "Root".
  ObjectListResult();

  // Names the caller's list, then appends a copy of it; the copy shares the value results, so
  // the caller may drop its list at once, and later changes to it do not reach the item.
  void insert(const std::string& name, PropertyListResult& list);
  void setRoot(const std::string& rootName);
  std::size_t getCount() const;
  Items::const_iterator begin() const { return items.begin(); }
  Items::const_iterator end() const { return items.end(); }

  // The text-table width of the column of key: the longest of the key and of every item's
  // value text for it (bytes), as the table shows them.
  std::uint32_t columnWidth(const std::string& key) const;

  std::string outputText() const override;
  // Each item's name escaped as one line, then its list's printed text.
  std::string printedText() const override;
  std::string outputXml() const override;
  // One item: the item's own key-value form; otherwise one structure per item.
  std::string outputEsxXml() const override;
  // Every cell escaped as one line, the columns as wide as the cells shown.
  std::string outputTextTable() const override;
  std::string printedTextTable() const override;
  std::string outputJson() const override;
  std::string outputCSV() const override;

 private:
  // The text form; printed escapes as printedText does.
  std::string textForm(bool printed) const;

  Items items;
  std::string root;
};

}  // namespace cli::framework
