/*
 * Keeps attributes in a hash map under their exact names, but finds them by a linear scan that
 * ignores case. Finding, erasing and sizing go through firstMatch, while storing and findExactly
 * use the hash. When keys differ only in case, the one a scan meets first follows the map's order,
 * which a rehash can change.
 */
#include "vesk/core/AttributeMap.h"

#include <algorithm>

#include "vesk/core/Strings.h"

namespace vesk::core {

AttributeMap::const_iterator AttributeMap::firstMatch(const std::string& name) const {
  return std::find_if(entries.begin(), entries.end(),
                      [&name](const Entry& entry) { return equals(entry.first, name, true); });
}

void AttributeMap::setAttribute(const Attribute& attribute) {
  entries.insert_or_assign(attribute.getName(), attribute);
}

const AttributeMap::Entry* AttributeMap::findAttribute(const std::string& name) const {
  const auto match = firstMatch(name);
  return match == entries.end() ? nullptr : &*match;
}

const AttributeMap::Entry* AttributeMap::findExactly(const std::string& name) const {
  const auto match = entries.find(name);
  return match == entries.end() ? nullptr : &*match;
}

AttributeMap::Entry* AttributeMap::findAttribute(const std::string& name) {
  return const_cast<Entry*>(static_cast<const AttributeMap&>(*this).findAttribute(name));
}

// Removes at most one entry: with "Temp" and "TEMP" both stored, the other one stays and is still
// found afterwards.
void AttributeMap::eraseAttribute(const Attribute& attribute) {
  const auto match = firstMatch(attribute.getName());
  if (match != entries.end()) entries.erase(match);
}

std::uint32_t AttributeMap::getAttributeSize(const Attribute& attribute) const {
  const Entry* entry = findAttribute(attribute.getName());
  return entry == nullptr ? 0 : entry->second.getSize();
}

void AttributeMap::addAttributes(const AttributeMap& other) {
  for (const Entry& entry : other.entries) setAttribute(entry.second);
}

}  // namespace vesk::core
