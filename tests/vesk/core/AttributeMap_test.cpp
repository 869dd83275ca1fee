/*
 * Checks a map of attributes that stores entries under their exact names but normally finds them
 * without regard to case. The tests fill a map through setAttribute and then look up, replace,
 * merge, change or erase entries. The difference between the two ways of comparing names is the
 * thread through them: names that differ only in case can live side by side, and only findExactly
 * tells them apart reliably.
 */
#include "vesk/core/AttributeMap.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using vesk::core::Attribute;
using vesk::core::AttributeMap;

// Goes through a definition first, because the constructor taking three texts sets no value; the
// outer one copies that definition and stores the value.
Attribute text(const std::string& name, const std::string& value) {
  return Attribute(Attribute(name, name, "string"), value);
}

// Collects the names into a set, so comparisons do not depend on the order in which the map is
// walked.
std::set<std::string> keysOf(const AttributeMap& map) {
  std::set<std::string> keys;
  for (const auto& entry : map) keys.insert(entry.first);
  return keys;
}

TEST(AttributeMap, EmptyMapFindsNothing) {
  AttributeMap map;
  EXPECT_EQ(map.findAttribute("SerialNumber"), nullptr);
  EXPECT_FALSE(map.hasAttribute("SerialNumber"));
  EXPECT_FALSE(map.hasAttribute(text("SerialNumber", "")));
  EXPECT_EQ(map.getAttributeSize(text("SerialNumber", "")), 0u);
  // Erasing a name that is not there is a silent no-op.
  map.eraseAttribute(text("SerialNumber", ""));
  EXPECT_EQ(map.size(), 0u);
  EXPECT_TRUE(map.empty());
}

TEST(AttributeMap, LookupIgnoresCaseButNotOtherDifferences) {
  AttributeMap map;
  map.setAttribute(text("SerialNumber", "S1"));
  struct Case {
    std::string name;
    bool found;
  };
  const std::vector<Case> cases{{"SerialNumber", true}, {"serialnumber", true}, {"SERIALNUMBER", true},
                                {"SerialNumbe", false}, {"SerialNumber ", false}, {"", false}};
  for (const Case& c : cases) {
    const auto* entry = map.findAttribute(c.name);
    // The quotes in the failure text make the trailing blank and the empty name visible.
    EXPECT_EQ(entry != nullptr, c.found) << "'" << c.name << "'";
    EXPECT_EQ(map.hasAttribute(c.name), c.found) << "'" << c.name << "'";
    if (entry != nullptr) {
      EXPECT_EQ(entry->second.getValueAsString(), "S1");
    }
  }
  // Only the name of an Attribute argument counts.
  EXPECT_TRUE(map.hasAttribute(Attribute("SERIALNUMBER", "", "uint32")));
}

TEST(AttributeMap, ExactLookupFindsOnlyTheStoredName) {
  AttributeMap map;
  map.setAttribute(text("SerialNumber", "S1"));
  // A second entry, not a replacement, since the stored names differ in case.
  map.setAttribute(text("SERIALNUMBER", "S2"));
  ASSERT_NE(map.findExactly("SerialNumber"), nullptr);
  EXPECT_EQ(map.findExactly("SerialNumber")->second.getValueAsString(), "S1");
  ASSERT_NE(map.findExactly("SERIALNUMBER"), nullptr);
  EXPECT_EQ(map.findExactly("SERIALNUMBER")->second.getValueAsString(), "S2");
  for (const char* name : {"serialnumber", "SerialNumber ", ""}) EXPECT_EQ(map.findExactly(name), nullptr) << name;
}

TEST(AttributeMap, SettingKeysByExactName) {
  AttributeMap map;
  map.setAttribute(text("SerialNumber", "first"));
  map.setAttribute(text("SerialNumber", "second"));
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.findAttribute("SerialNumber")->second.getValueAsString(), "second");

  map.setAttribute(text("SERIALNUMBER", "third"));
  EXPECT_EQ(keysOf(map), (std::set<std::string>{"SerialNumber", "SERIALNUMBER"}));
  // Erasing ignores case but takes a single entry per call: with two matching names stored, the
  // size goes from 2 to 1 and then to 0. Which of the two goes first is left open here.
  map.eraseAttribute(text("serialnumber", ""));
  EXPECT_EQ(map.size(), 1u);
  map.eraseAttribute(text("serialnumber", ""));
  EXPECT_EQ(map.size(), 0u);
}

TEST(AttributeMap, SizeOfTheStoredValue) {
  AttributeMap map;
  map.setAttribute(Attribute(Attribute("Count", "Count", "uint32"), std::uint32_t{7}));
  map.setAttribute(text("Serial", "abc"));
  // The argument supplies only the name, so its declared type has no say in the size. The uint32
  // value takes 4 bytes, and "abc" takes 3 plus a closing zero, also 4.
  EXPECT_EQ(map.getAttributeSize(Attribute("count", "", "string")), 4u);
  EXPECT_EQ(map.getAttributeSize(Attribute("SERIAL", "", "uint8")), 4u);
  EXPECT_EQ(map.getAttributeSize(Attribute("Missing", "", "uint8")), 0u);
}

TEST(AttributeMap, AddAttributesReplacesExactNamesOnly) {
  AttributeMap target;
  target.setAttribute(text("B", "old"));
  target.setAttribute(text("C", "c"));
  target.setAttribute(text("a", "lower"));
  AttributeMap source;
  source.setAttribute(text("A", "a"));
  source.setAttribute(text("B", "new"));
  target.addAttributes(source);
  // "B" is overwritten, "C" stays, and "A" joins "a" instead of replacing it, because merging
  // compares exact names.
  EXPECT_EQ(keysOf(target), (std::set<std::string>{"A", "a", "B", "C"}));
  EXPECT_EQ(target.findAttribute("B")->second.getValueAsString(), "new");
  EXPECT_EQ(source.size(), 2u);
}

TEST(AttributeMap, FoundEntryCanBeChangedInPlace) {
  AttributeMap map;
  map.setAttribute(text("Firmware", "1.0"));
  // The lookup returns a pointer into the map, not a copy, so setting the value here changes the
  // stored entry.
  map.findAttribute("FIRMWARE")->second.setValue(std::string("2.0"));
  EXPECT_EQ(map.findAttribute("Firmware")->second.getValueAsString(), "2.0");
}

TEST(AttributeMap, CopiesAreIndependentAndClearEmpties) {
  AttributeMap map;
  map.setAttribute(text("A", "1"));
  AttributeMap copy = map;
  // Adding to the copy must not reach the original: the sizes part as 2 and 1.
  copy.setAttribute(text("B", "2"));
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(copy.size(), 2u);
  copy.clear();
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(map.size(), 1u);
}

}  // namespace
