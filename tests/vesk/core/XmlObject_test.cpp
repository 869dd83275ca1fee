/*
 * Builds small XmlObject trees in memory and compares the XML they write with the exact text
 * expected. The cases cover which strings are cleaned on the way in and how far the removal of
 * properties by name reaches.
 */
#include "vesk/core/XmlObject.h"

#include <gtest/gtest.h>

namespace vesk::core::xml {
namespace {

std::string text(const XmlElement& element) {
  std::string written;
  element.toXml(written);
  return written;
}

TEST(XmlObject, ConstructorsSetAttributesUnchanged) {
  // Attributes are written in order of their names, not of the arguments, and a tab becomes &#9;.
  // The white space around n survives.
  EXPECT_EQ(text(XmlObject(" n\t", "d", "v")), "<Object description=\"d\" name=\" n&#9;\" value=\"v\"></Object>");
  EXPECT_EQ(text(XmlObject("n", "", "v", "t ")),
            "<Object description=\"\" name=\"n\" type=\"t \" value=\"v\"></Object>");
}

TEST(XmlObject, AddPropertyCleansValueAndTypeOnly) {
  XmlObject object;
  // The literal is split because the hex escape would otherwise swallow C12 as further digits.
  // Dropping the control character and trimming the ends leaves ABC12.
  object.addProperty("SerialNumber", "  AB\x01" "C12 \n");
  object.addProperty(" Name ", " desc\t", "\x7Fv", " t\x02ype ");
  // A repeated name is appended as a further Property and replaces nothing.
  object.addProperty("SerialNumber", "again");
  ASSERT_EQ(object.properties.size(), 3u);
  EXPECT_EQ(text(*object.properties[0]), "<Property name=\"SerialNumber\" value=\"ABC12\"/>");
  EXPECT_EQ(text(*object.properties[1]), "<Property description=\" desc&#9;\" name=\" Name \" type=\"type\" value=\"v\"/>");
  EXPECT_EQ(object.properties[2]->getAttribute("value"), "again");
}

TEST(XmlObject, RemoveProperty) {
  XmlObject object;
  object.properties.push_back(std::make_unique<XmlProperty>());  // no "name" attribute
  object.addProperty("a", "1");
  object.addProperty("a", "2");
  EXPECT_FALSE(object.removeProperty("A"));
  // Takes the first match alone, so the Property with value 2 moves up to index 1, behind the
  // nameless one.
  EXPECT_TRUE(object.removeProperty("a"));
  ASSERT_EQ(object.properties.size(), 2u);
  EXPECT_EQ(object.properties[1]->getAttribute("value"), "2");
  // The nameless Property counts as named "" and is not given a name by the search.
  EXPECT_TRUE(object.properties[0]->isEmpty());
  EXPECT_TRUE(object.removeProperty(""));
  EXPECT_EQ(object.properties.size(), 1u);
}

TEST(XmlObject, RemovePropertiesVisitsChildObjectsButNotLists) {
  auto makeHolder = [] {
    auto holder = std::make_unique<XmlObject>();
    holder->addProperty("SerialNumber", "1");
    holder->addProperty("Keep", "k");
    holder->addProperty("SerialNumber", "2");
    return holder;
  };
  XmlObject root;
  root.addProperty("SerialNumber", "r1");
  root.addProperty("SerialNumber", "r2");
  root.addProperty("Hidden", "h");
  root.objects.push_back(makeHolder());
  root.objects.front()->objects.push_back(makeHolder());
  root.lists.push_back(std::make_unique<XmlList>());
  root.lists.front()->items.push_back(makeHolder());

  // Each name costs each visited object at most one Property: root loses r1 and keeps r2. Absent
  // matches nothing and does no harm.
  root.removeProperties({"SerialNumber", "Hidden", "Absent"});

  // What a visited holder has left once its first SerialNumber is gone; the holder in the List
  // still has all three.
  const std::string kept = "<Property name=\"Keep\" value=\"k\"/><Property name=\"SerialNumber\" value=\"2\"/>";
  EXPECT_EQ(text(root), "<Object><Property name=\"SerialNumber\" value=\"r2\"/>"
                        "<List><Object><Property name=\"SerialNumber\" value=\"1\"/>" + kept + "</Object></List>"
                        "<Object>" + kept + "<Object>" + kept + "</Object></Object></Object>");
}

}  // namespace
}  // namespace vesk::core::xml
