/*
 * Reads small XML texts with XmlInPlaceReader and checks both the trees and where their bytes
 * live. Its read gives a bare tree, while readLeavingPayloads takes over the string and gives a
 * document that holds text and tree together. Comparing addresses tells a view of the held text
 * from a copy with the same characters. Whole readings of the same text serve as the reference for
 * trees read without their payloads.
 */
#include "vesk/core/XmlInPlaceReader.h"

#include <functional>
#include <limits>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "vesk/core/XmlConverter.h"
#include "vesk/core/XmlObject.h"

namespace vesk::core {
namespace {

using xml::XmlObject;

constexpr std::size_t allLevels = std::numeric_limits<std::size_t>::max();

// Compares addresses, not characters, so an equal copy held elsewhere does not count. The end
// bound is inclusive, which lets an empty view at the very end of the text pass.
bool within(std::string_view view, const std::string& text) {
  return view.data() >= text.data() && view.data() + view.size() <= text.data() + text.size();
}

TEST(XmlInPlaceReader, LeavesTheTextAsItWas) {
  const std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                           "<Object a=\"&amp;&#65;\">\n  some  text &lt; <![CDATA[x]]><!-- c -->"
                           "<Property category=\"payload\" value='0A'/></Object>";
  const std::string before = text;
  ASSERT_NE(XmlInPlaceReader::read(text, allLevels), nullptr);
  EXPECT_EQ(text, before);
  // The other text is const and cannot be moved from, so the reading that takes over its argument
  // gets a copy.
  std::string taken = text;
  const auto document = XmlInPlaceReader::readLeavingPayloads(std::move(taken));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->text(), before);
}

// The reading's speed on large values rests on the parser calling the reader's own search for
// every quoted value; a parser that stops doing so reads the same trees, so only the count shows it.
TEST(XmlInPlaceReader, FindsEveryQuotedValueWithItsOwnSearch) {
  struct Text {
    const char* quotes;
    std::string text;
    // Quoted values in the whole text, whatever element holds them: a, b, name, value and the
    // empty c inside Unknown make 5. The second text has a double quote inside a single-quoted
    // value, which must not end it.
    std::uint64_t values;
  };
  const Text texts[] = {
      {"double", "<Object a=\"1\" b=\"&amp;\"><Property name=\"p\" value=\"0A\"/><Unknown c=\"\"/></Object>", 5},
      {"single", "<Object a='1'><Property category='payload' value='0A\"'/></Object>", 3},
  };
  struct Reading {
    const char* name;
    std::function<bool(const std::string&)> read;  // whether it gave a tree
  };
  const Reading readings[] = {
      {"whole", [](const std::string& text) { return XmlInPlaceReader::read(text, allLevels) != nullptr; }},
      {"first level", [](const std::string& text) { return XmlInPlaceReader::read(text, 1) != nullptr; }},
      {"leaving payloads",
       [](const std::string& text) { return XmlInPlaceReader::readLeavingPayloads(std::string(text)) != nullptr; }},
      {"toXml", [](const std::string& text) { return XmlConverter::toXml(text) != nullptr; }},
      {"toXmlLeavingPayloads",
       [](const std::string& text) { return XmlConverter::toXmlLeavingPayloads(text) != nullptr; }},
  };
  for (const Text& t : texts) {
    for (const Reading& reading : readings) {
      // The counter is a running total over all readings, so each check needs the difference
      // across one reading.
      const std::uint64_t before = XmlInPlaceReader::quotedValuesSearched();
      EXPECT_TRUE(reading.read(t.text)) << reading.name << ", " << t.quotes;
      EXPECT_EQ(XmlInPlaceReader::quotedValuesSearched() - before, t.values) << reading.name << ", " << t.quotes;
    }
  }
}

// Payload values stay in the text; the tree is the whole reading's without them.
TEST(XmlInPlaceDocument, PayloadValuesStayInTheText) {
  const std::string text =
      "<Object><Property category=\"payload\" name=\"plain\" value=\"0A1B\"/>"
      "<Object><Property category=\"PayLoad\" value=\"first\" value='last'/></Object>"
      "<Property name=\"spelt\" value=\"4&#x31;\" category=\"payload\"/>"
      "<Property category=\"payload\" name=\"none\"/>"
      "<Property category=\"payload\" name=\"empty\" value=\"\"/>"
      "<Property category=\"attribute\" name=\"kept\" value=\"0C\"/>"
      "<List><Property category=\"payload\" value=\"DD\"/><Object/></List></Object>";
  const auto document = XmlInPlaceReader::readLeavingPayloads(std::string(text));
  ASSERT_NE(document, nullptr);
  const std::string& held = document->text();
  const auto& root = dynamic_cast<const XmlObject&>(document->root());
  // Direct children alone: the Property in the nested Object and the one in the List are not among
  // them. The indexes are 0 plain, 1 spelt, 2 none, 3 empty and 4 kept.
  ASSERT_EQ(root.properties.size(), 5u);
  const auto& plain = *root.properties[0];
  // Carries value twice and a category in mixed case: the later value must win, and PayLoad must
  // still count as a payload.
  const auto& repeated = *root.objects.front()->properties.front();
  const auto& spelt = *root.properties[1];
  const auto& empty = *root.properties[3];
  const auto& kept = *root.properties[4];

  EXPECT_EQ(document->value(plain), "0A1B");
  EXPECT_EQ(document->value(plain)->data(), held.data() + held.find("0A1B")) << "a view of the document's text";
  EXPECT_EQ(document->value(repeated), "last");
  EXPECT_TRUE(within(*document->value(repeated), held));
  // The reference &#x31; is the character 1, so the value is 41, which the text nowhere spells
  // out. No view can give it, so it has to come from the tree.
  EXPECT_EQ(document->value(spelt), "41");
  EXPECT_EQ(document->value(spelt)->data(), spelt.getAttribute("value").data()) << "the tree's expanded copy";
  // nullopt tells a missing attribute from an empty one, which gives "" and still points into the
  // text.
  EXPECT_EQ(document->value(*root.properties[2]), std::nullopt) << "no value";
  EXPECT_EQ(document->value(empty), "");
  EXPECT_TRUE(within(*document->value(empty), held));
  EXPECT_EQ(document->value(kept), "0C");
  EXPECT_FALSE(plain.attributes.count("value"));
  EXPECT_FALSE(repeated.attributes.count("value"));
  EXPECT_FALSE(empty.attributes.count("value"));
  EXPECT_EQ(kept.getAttribute("value"), "0C");

  // Putting the three left-out values back into a clone must give the same XML as a whole reading.
  // The spelt value is already in the tree, and the List is left alone, so both readings must
  // agree on it as it stands.
  auto restored = document->root().clone();
  auto& object = dynamic_cast<XmlObject&>(*restored);
  object.properties[0]->setAttribute("value", "0A1B");
  object.properties[3]->setAttribute("value", "");
  object.objects.front()->properties.front()->setAttribute("value", "last");
  EXPECT_EQ(toXmlString(*restored), toXmlString(*XmlInPlaceReader::read(text, allLevels)));
}

// A dump's text is the largest thing the program holds: the document takes it over without a copy,
// and a text it does not make a document of stays with the caller, to be logged or read otherwise.
TEST(XmlInPlaceDocument, TakesTheTextOnlyWhenItIsMade) {
  // Far longer than a string's internal buffer, so the characters sit on the heap and a move keeps
  // their address. A short text would change address even when moved.
  const std::string payload(1000, 'A');
  std::string text = "<Object><Property category=\"payload\" value=\"" + payload + "\"/></Object>";
  const char* buffer = text.data();
  const auto document = XmlInPlaceReader::readLeavingPayloads(std::move(text));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->text().data(), buffer) << "moved, not copied";
  const auto& property = *dynamic_cast<const XmlObject&>(document->root()).properties.front();
  EXPECT_EQ(document->value(property), payload);
  EXPECT_TRUE(within(*document->value(property), document->text()));

  struct Kept {
    std::string text;
    // True when the reading throws, false when it returns null.
    bool refused;
  };
  // The first text never closes its Property and is malformed. The other two are well-formed, but
  // a comment ahead of the root or an Unknown root gives no document.
  const Kept kept[] = {
      {"<Object><Property category=\"payload\" value=\"0A\"></Object>", true},
      {"<!-- no root --><Object/>", false},
      {"<Unknown><Property category=\"payload\" value=\"0A\"/></Unknown>", false},
  };
  for (const Kept& k : kept) {
    std::string given = k.text;
    if (k.refused) {
      EXPECT_ANY_THROW(XmlInPlaceReader::readLeavingPayloads(std::move(given))) << k.text;
    } else {
      EXPECT_EQ(XmlInPlaceReader::readLeavingPayloads(std::move(given)), nullptr) << k.text;
    }
    // Looking at the string after std::move is intended: the move is a mere cast, and the reader
    // may empty the string only once it has made a document.
    EXPECT_EQ(given, k.text);
  }
}

}  // namespace
}  // namespace vesk::core
