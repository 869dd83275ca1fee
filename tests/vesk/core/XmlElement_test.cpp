/*
 * Tests the element classes themselves: attributes, emptiness, searching with find and copying
 * with clone. Small helpers build named elements, and sampleTree gives the search and clone tests
 * a tree in which Objects, a List and Properties lie at different depths. Results are mostly
 * compared as written text, so a wrong kind, attribute or child shows up in one comparison. The
 * search tests fix both which elements a given depth reaches and the order in which they are
 * returned.
 */
#include "vesk/core/XmlElement.h"

#include <functional>

#include <gtest/gtest.h>

#include "vesk/core/XmlConverter.h"
#include "vesk/core/XmlList.h"
#include "vesk/core/XmlMessage.h"
#include "vesk/core/XmlObject.h"
#include "vesk/core/XmlProperty.h"

namespace vesk::core::xml {
namespace {

std::unique_ptr<XmlProperty> property(const std::string& name, const std::string& value = "") {
  auto made = std::make_unique<XmlProperty>();
  made->setAttribute("name", name);
  // An empty value leaves the attribute out altogether instead of writing it as an empty string,
  // which the short expected texts rely on.
  if (!value.empty()) made->setAttribute("value", value);
  return made;
}

std::unique_ptr<XmlObject> object(const std::string& name) {
  auto made = std::make_unique<XmlObject>();
  made->setAttribute("name", name);
  return made;
}

// The written text of each result, which shows kind, attributes and subtree at once.
std::vector<std::string> texts(const XmlElements& found) {
  std::vector<std::string> result;
  for (const auto& element : found) {
    std::string text;
    element->toXml(text);
    result.push_back(text);
  }
  return result;
}

TEST(XmlElement, NewElementsAreEmptyUntilTheyHoldSomething) {
  struct Case {
    std::function<std::unique_ptr<XmlElement>()> make;
    std::string name;
    std::function<void(XmlElement&)> fill;
  };
  // The static_cast in a fill function relies on the make function of the same case creating that
  // kind. Object appears twice so that a Property and a List are each tried as the only content;
  // an Object as content is tried in the Message.
  const Case cases[] = {
      {[] { return std::make_unique<XmlProperty>(); }, "Property", [](XmlElement&) {}},
      {[] { return std::make_unique<XmlList>(); }, "List",
       [](XmlElement& e) { static_cast<XmlList&>(e).items.push_back(std::make_unique<XmlObject>()); }},
      {[] { return std::make_unique<XmlObject>(); }, "Object",
       [](XmlElement& e) { static_cast<XmlObject&>(e).properties.push_back(std::make_unique<XmlProperty>()); }},
      {[] { return std::make_unique<XmlObject>(); }, "Object",
       [](XmlElement& e) { static_cast<XmlObject&>(e).lists.push_back(std::make_unique<XmlList>()); }},
      {[] { return std::make_unique<XmlMessage>(); }, "Message",
       [](XmlElement& e) { static_cast<XmlMessage&>(e).objects.push_back(std::make_unique<XmlObject>()); }},
  };
  for (const Case& c : cases) {
    auto element = c.make();
    EXPECT_EQ(element->getName(), c.name);
    EXPECT_TRUE(element->isEmpty()) << c.name;
    // A second, fresh element, so that the attribute and the child are tested apart. Even an
    // attribute with an empty value makes an element non-empty.
    auto withAttribute = c.make();
    withAttribute->setAttribute("x", "");
    EXPECT_FALSE(withAttribute->isEmpty()) << c.name;
    if (c.name != "Property") {
      c.fill(*element);
      EXPECT_FALSE(element->isEmpty()) << c.name;
    }
  }
}

TEST(XmlElement, Attributes) {
  XmlProperty element;
  EXPECT_EQ(element.getAttribute("value"), "");
  // Reading an absent attribute returns an empty string and must not create an entry, as the index
  // operator of a map would.
  EXPECT_EQ(element.attributes.count("value"), 0u);
  element.setAttribute("value", "1");
  element.setAttribute("value", "2");
  EXPECT_EQ(element.getAttribute("value"), "2");
  EXPECT_EQ(element.getAttribute("Value"), "");
  element.removeAttribute("value");
  element.removeAttribute("absent");
  EXPECT_TRUE(element.isEmpty());
  element.setAttribute("a", "1");
  element.setAttribute("b", "2");
  element.clearAttributes();
  EXPECT_TRUE(element.isEmpty());
}

TEST(XmlElement, AttributesAreWrittenInByteOrder) {
  XmlProperty element;
  // Names sort by unsigned byte: Z (0x5A) comes before the small letters, nam before the longer
  // name, and the byte 0xC3 last. Compared as signed characters, 0xC3 would be negative and come
  // first.
  for (const char* name : {"value", "type", "\xC3name", "size", "name", "displayName", "description", "category",
                           "Zeta", "nam"}) {
    element.setAttribute(name, "");
  }
  std::string text;
  element.writeAttributes(text);
  EXPECT_EQ(text,
            " Zeta=\"\" category=\"\" description=\"\" displayName=\"\" nam=\"\" name=\"\" size=\"\" type=\"\""
            " value=\"\" \xC3name=\"\"");
}

TEST(XmlElement, FindWithDepthZeroOnlyTestsAProperty) {
  // Containers return nothing at depth 0, even for a search without conditions, while a Property
  // still tests itself. This is how a container can pass a lowered depth to its Properties and
  // still find them.
  EXPECT_TRUE(XmlObject().find("", "", "", 0).empty());
  EXPECT_TRUE(XmlList().find("", "", "", 0).empty());
  EXPECT_TRUE(XmlMessage().find("", "", "", 0).empty());
  EXPECT_EQ(texts(property("A")->find("", "", "", 0)), (std::vector<std::string>{"<Property name=\"A\"/>"}));
}

// Root (Object "root") holding Properties p1, p2, a List with Object "item" (holding "ip"),
// and a child Object "child" holding Property "Code" and Object "grandchild" holding "deep".
std::unique_ptr<XmlObject> sampleTree() {
  auto root = object("root");
  root->properties.push_back(property("p1"));
  root->properties.push_back(property("p2"));
  auto list = std::make_unique<XmlList>();
  auto item = object("item");
  item->properties.push_back(property("ip"));
  list->items.push_back(std::move(item));
  root->lists.push_back(std::move(list));
  auto child = object("child");
  child->properties.push_back(property("Code", "7"));
  auto grandchild = object("grandchild");
  grandchild->properties.push_back(property("deep"));
  // The grandchild is moved in only once it is filled, because the move leaves the local pointer
  // empty.
  child->objects.push_back(std::move(grandchild));
  root->objects.push_back(std::move(child));
  return root;
}

TEST(XmlElement, FindFollowsDepthAndOrder) {
  const auto root = sampleTree();
  const std::string p1 = R"(<Property name="p1"/>)", p2 = R"(<Property name="p2"/>)";
  const std::string code = R"(<Property name="Code" value="7"/>)";
  struct Case {
    std::string elementName, attributeName, attributeValue;
    // Eight bits limit the depth to 255, the value used below to search the whole tree. The
    // failure message casts it to int, as it would otherwise print as a character.
    std::uint8_t depth;
    std::vector<std::string> expected;
  };
  std::string wholeRoot;
  root->toXml(wholeRoot);
  // One level of depth is used up per step down. For ip the root has 3, the List 2, the item 1 and
  // the Property 0, which is enough for a Property; starting with 2, the item would get 0 and
  // return nothing. An empty element name matches any kind. Names and values are compared with
  // their case, so object and CODE find nothing.
  const Case cases[] = {
      // The start element and its own Properties; the child Object is not tested.
      {"", "", "", 1, {wholeRoot, p1, p2}},
      // Properties of a tested container are found although their own level is deeper.
      {"Property", "name", "Code", 2, {code}},
      {"Property", "name", "Code", 1, {}},
      {"Property", "name", "deep", 2, {}},
      {"Property", "name", "deep", 3, {R"(<Property name="deep"/>)"}},
      // Items of a List sit one level below the List.
      {"Property", "name", "ip", 2, {}},
      {"Property", "name", "ip", 3, {R"(<Property name="ip"/>)"}},
      // Pre-order: child Objects, then Lists, then Properties.
      {"Object", "", "", 3,
       {wholeRoot, R"(<Object name="child"><Property name="Code" value="7"/><Object name="grandchild">)"
                   R"(<Property name="deep"/></Object></Object>)",
        R"(<Object name="grandchild"><Property name="deep"/></Object>)",
        R"(<Object name="item"><Property name="ip"/></Object>)"}},
      // An absent attribute reads as "" and matches an empty value.
      {"Object", "category", "", 2,
       {wholeRoot, R"(<Object name="child"><Property name="Code" value="7"/><Object name="grandchild">)"
                   R"(<Property name="deep"/></Object></Object>)"}},
      {"List", "", "", 255, {R"(<List><Object name="item"><Property name="ip"/></Object></List>)"}},
      {"object", "", "", 255, {}},
      {"", "name", "CODE", 255, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(texts(root->find(c.elementName, c.attributeName, c.attributeValue, c.depth)), c.expected)
        << c.elementName << " " << c.attributeName << "=" << c.attributeValue << " depth " << int(c.depth);
  }
}

TEST(XmlElement, FindReturnsIndependentClones) {
  const auto root = sampleTree();
  auto found = root->find("Object", "name", "child", 2);
  ASSERT_EQ(found.size(), 1u);
  auto* child = dynamic_cast<XmlObject*>(found.front().get());
  ASSERT_NE(child, nullptr);
  child->properties.clear();
  child->setAttribute("name", "changed");
  // The search runs on the original tree again: Code is still found although the Properties of the
  // returned copy were cleared.
  EXPECT_EQ(texts(root->find("Property", "name", "Code", 2)).size(), 1u);
  EXPECT_EQ(root->objects.front()->getAttribute("name"), "child");
}

TEST(XmlElement, CloneIsDeepAndKeepsTheKind) {
  auto message = std::make_unique<XmlMessage>();
  message->setAttribute("type", "reply");
  message->objects.push_back(sampleTree());
  message->lists.push_back(std::make_unique<XmlList>());
  message->properties.push_back(property("m"));

  // One element of each kind, as plain pointers into the tree that message owns; message has to
  // outlive them.
  const std::vector<const XmlElement*> originals{message.get(), message->objects.front().get(),
                                                 message->lists.front().get(), message->properties.front().get()};
  for (const XmlElement* original : originals) {
    const auto copy = original->clone();
    // typeid on the dereferenced pointers compares the actual classes, which catches a clone that
    // returns a base class or a sibling.
    EXPECT_EQ(typeid(*copy), typeid(*original));
    EXPECT_EQ(toXmlString(*copy), toXmlString(*original));
  }
  const auto copy = message->clone();
  auto& copiedMessage = static_cast<XmlMessage&>(*copy);
  EXPECT_EQ(dynamic_cast<XmlObject*>(copy.get()), nullptr);
  // The text is taken before the copy is changed. The changes reach the copied tree two Objects
  // down, a List and the root's own attribute; a subtree shared with the original would show in
  // the final comparison.
  const std::string before = toXmlString(*message);
  copiedMessage.objects.front()->objects.front()->addProperty("new", "1");
  copiedMessage.lists.front()->setAttribute("changed", "1");
  copiedMessage.setAttribute("type", "other");
  EXPECT_EQ(toXmlString(*message), before);
}

}  // namespace
}  // namespace vesk::core::xml
