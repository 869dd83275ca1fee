#pragma once

// A named, flat list of properties: a key and a value result each, in insertion order; keys may
// repeat. Copies share the value results, so a list stays whole after the list it was copied
// from is gone.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace cli::framework {

class PropertyListResult : public ResultBase {
 public:
  using Property = std::pair<std::string, std::shared_ptr<const ResultBase>>;
  using Properties = std::vector<Property>;

  // An empty list named "Root".
  PropertyListResult();
  PropertyListResult(const PropertyListResult&) = default;
  PropertyListResult& operator=(const PropertyListResult&) = default;

  // Appends the property with a text value.
  void insert(const std::string& key, const std::string& text);
  // Appends the property; the value renders in its own output type. A null value is ignored.
  void insert(const std::string& key, std::unique_ptr<ResultBase> value);

  void setName(const std::string& listName);
  const std::string& getName() const { return name; }
  std::size_t getCount() const;
  // The value text of the first property whose key equals key ignoring case; "" when none does.
  std::string operator[](const std::string& key) const;
  bool contains(const std::string& key) const;
  Properties::const_iterator propertiesBegin() const;
  Properties::const_iterator propertiesEnd() const;

  std::string outputText() const override;
  // Each key escaped as one line, each value as its own printed text.
  std::string printedText() const override;
  std::string outputXml() const override;
  std::string outputEsxXml() const override;
  std::string outputJson() const override;
  std::string outputCSV() const override;

 private:
  const Property* find(const std::string& key) const;
  // The text form; printed escapes as printedText does.
  std::string textForm(bool printed) const;

  Properties properties;
  std::string name;
};

}  // namespace cli::framework
