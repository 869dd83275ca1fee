#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "vesk/core/Attribute.h"

namespace vesk::core {

// Attributes keyed by their exact name. Every lookup by name ignores ASCII case and takes the
// first match in the map's own order, so keys that differ only in case can live side by side.
class AttributeMap {
  using Entries = std::unordered_map<std::string, Attribute>;

 public:
  using Entry = Entries::value_type;
  using iterator = Entries::iterator;
  using const_iterator = Entries::const_iterator;

  // Stores a copy under the attribute's exact name, replacing only an entry of exactly that name.
  void setAttribute(const Attribute& attribute);
  Entry* findAttribute(const std::string& name);
  const Entry* findAttribute(const std::string& name) const;
  // The entry stored under exactly name, or null: one hash lookup, no scan.
  const Entry* findExactly(const std::string& name) const;
  bool hasAttribute(const Attribute& attribute) const { return hasAttribute(attribute.getName()); }
  bool hasAttribute(const std::string& name) const { return findAttribute(name) != nullptr; }
  void eraseAttribute(const Attribute& attribute);
  // The value size of the matching entry; 0 when there is none.
  std::uint32_t getAttributeSize(const Attribute& attribute) const;
  void addAttributes(const AttributeMap& other);

  iterator begin() { return entries.begin(); }
  iterator end() { return entries.end(); }
  const_iterator begin() const { return entries.begin(); }
  const_iterator end() const { return entries.end(); }
  std::size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  void clear() { entries.clear(); }

 private:
  const_iterator firstMatch(const std::string& name) const;

  Entries entries;
};

}  // namespace vesk::core
