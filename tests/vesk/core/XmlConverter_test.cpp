/*
 * Tests both directions of the XML code: writing element trees to text, and reading text back into
 * trees. The writer tests build trees by hand and expect exact text. The reader tests share a
 * fixture that captures the log, because a null result has two meanings: text that does not parse
 * is logged, while text that parses but does not lead to a known root element is not.
 * XmlConverter::toXml is also held against toXmlThroughPropertyTree, a second reader that must
 * refuse the same texts and build the same trees.
 */
#include "vesk/core/XmlConverter.h"

#include <functional>
#include <random>
#include <regex>

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "vesk/core/XmlList.h"
#include "vesk/core/XmlMessage.h"
#include "vesk/core/XmlObject.h"
#include "vesk/core/XmlProperty.h"

namespace vesk::core {
namespace {

using xml::XmlList;
using xml::XmlMessage;
using xml::XmlObject;
using xml::XmlProperty;

// No line break follows the declaration; the writer puts the root element directly behind it.
const std::string declaration = R"(<?xml version="1.0" encoding="utf-8"?>)";

std::unique_ptr<XmlProperty> property(const std::string& name, const std::string& value) {
  auto made = std::make_unique<XmlProperty>();
  made->setAttribute("name", name);
  made->setAttribute("value", value);
  return made;
}

TEST(XmlWriter, Documents) {
  struct Case {
    std::string what;
    std::function<std::unique_ptr<xml::XmlElement>()> make;
    std::string expected;
  };
  const Case cases[] = {
      {"new Object", [] { return std::make_unique<XmlObject>(); }, "<Object></Object>"},
      {"new List", [] { return std::make_unique<XmlList>(); }, "<List></List>"},
      {"new Property", [] { return std::make_unique<XmlProperty>(); }, "<Property/>"},
      {"new Message", [] { return std::make_unique<XmlMessage>(); }, "<Message></Message>"},
      {"device request",
       [] {
         auto device = std::make_unique<XmlObject>();
         device->setAttribute("name", "Device");
         device->addProperty("Index", "0");
         return device;
       },
       R"(<Object name="Device"><Property name="Index" value="0"/></Object>)"},
      {"children by kind, each kind in order",
       [] {
         // The children are added in mixed order on purpose. The text must give Properties first,
         // then Lists, then Objects, with the order of adding kept within a kind: p1 before p2, o1
         // before o2.
         auto root = std::make_unique<XmlMessage>();
         root->objects.push_back(std::make_unique<XmlObject>("o1", "", ""));
         root->properties.push_back(property("p1", "1"));
         root->lists.push_back(std::make_unique<XmlList>());
         root->lists.back()->setAttribute("name", "l1");
         root->lists.back()->items.push_back(std::make_unique<XmlObject>());
         root->lists.back()->items.push_back(std::make_unique<XmlObject>());
         root->objects.push_back(std::make_unique<XmlObject>("o2", "", ""));
         root->properties.push_back(property("p2", "2"));
         return root;
       },
       R"(<Message><Property name="p1" value="1"/><Property name="p2" value="2"/>)"
       R"(<List name="l1"><Object></Object><Object></Object></List>)"
       R"(<Object description="" name="o1" value=""></Object><Object description="" name="o2" value=""></Object>)"
       R"(</Message>)"},
      {"escaped values, tab, line feed and carriage return as references, other bytes kept",
       [] {
         auto made = std::make_unique<XmlProperty>();
         made->setAttribute("a", R"(a<b & "c")");
         // Text that already looks like a reference gets its ampersand escaped like any other, and
         // becomes &amp;lt;. Leaving it alone would make it read back as a less-than sign.
         made->setAttribute("b", "&lt;");
         made->setAttribute("c", "it's > 1");
         // The blank after \x07 also ends the hex escape; without it the letters c, a and f would
         // be taken as further hex digits.
         made->setAttribute("d", "tab\tline\nreturn\rbell\x07 caf\xC3\xA9");
         return made;
       },
       "<Property a=\"a&lt;b &amp; &quot;c&quot;\" b=\"&amp;lt;\" c=\"it&apos;s &gt; 1\""
       " d=\"tab&#9;line&#10;return&#13;bell\x07 caf\xC3\xA9\"/>"},
  };
  for (const Case& c : cases) {
    const auto element = c.make();
    EXPECT_EQ(toXmlString(*element), declaration + c.expected) << c.what;
    // The member function and the free function must give the same document.
    EXPECT_EQ(element->toXmlDocument(), declaration + c.expected) << c.what;
  }
}

TEST(XmlWriter, AppendsToTheOutput) {
  std::string output = "start:";
  XmlProperty().toXml(output);
  XmlList().toXml(output);
  EXPECT_EQ(output, "start:<Property/><List></List>");
}

class XmlReader : public ::testing::Test {
 protected:
  std::string log() const { return capture.text(); }
  quillon::test::LogCapture capture;
  // The two records of a text that does not parse, without their time stamps.
  static std::string failureRecords(const std::string& text) {
    // The comparison is exact, so the numbers 536 and 537 and the function name toXml are part of
    // what the tests demand. toXmlLeavingPayloads is held to the same two records.
    return "[error] XmlConverter.cpp(536) toXml: Unable to convert the given xml string to an XmlElement\n"
           "[error] XmlConverter.cpp(537) toXml: " + text + "\n";
  }
  static std::string withoutTimes(const std::string& records) {
    // Matches a stamp such as 12:34:56:000123 with its blank, at the start of the text or after a
    // line feed. The group keeps that line feed, so replacing with $1 removes the stamp but leaves
    // the records on separate lines.
    static const std::regex stamp(R"((^|\n)\d{2}:\d{2}:\d{2}:\d{6} )");
    return std::regex_replace(records, stamp, "$1");
  }
};

TEST_F(XmlReader, RoundTripKeepsEveryValue) {
  XmlObject root("Device", "", "");
  // These values hold what could end or distort the markup around them. For example, &#38; is
  // plain text here: it is written as &amp;#38; and must come back as the same five characters,
  // not as a lone ampersand.
  const std::vector<std::string> values{R"(a<b & "c")", "&lt;", "it's > 1", "tab\tline\nreturn\r", " padded ",
                                        "caf\xC3\xA9", "&#38;", "]]>", "-->", "/>"};
  for (std::size_t i = 0; i < values.size(); ++i) {
    root.properties.push_back(property("v" + std::to_string(i), values[i]));
  }
  const std::string document = toXmlString(root);
  const auto read = XmlConverter::toXml(document);
  ASSERT_NE(read, nullptr);
  const auto& object = dynamic_cast<const XmlObject&>(*read);
  ASSERT_EQ(object.properties.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(object.properties[i]->getAttribute("value"), values[i]);
  // Writing the tree that was read must reproduce the document byte for byte, so nothing is lost
  // or added on the way.
  EXPECT_EQ(toXmlString(*read), document);
  EXPECT_EQ(log(), "");
}

// Conforming readers turn a tab, line feed or carriage return that stands as it is in an attribute
// value into a blank, so the writer spells them as references; the kit's readers take both forms,
// and every spelling of the references, as the characters.
TEST_F(XmlReader, WhiteSpaceInValuesReadsAlikeInEitherForm) {
  const std::string texts[] = {"<Property value=\"a\tb\nc\rd\"/>", "<Property value=\"a&#9;b&#10;c&#13;d\"/>",
                               "<Property value='a&#x9;b&#xA;c&#xd;d'/>"};
  for (const std::string& text : texts) {
    for (const auto& read : {XmlConverter::toXml(text), XmlConverter::toXmlThroughPropertyTree(text)}) {
      ASSERT_NE(read, nullptr) << text;
      EXPECT_EQ(read->getAttribute("value"), "a\tb\nc\rd") << text;
    }
  }
  EXPECT_EQ(log(), "");
}

TEST_F(XmlReader, NoElementWithoutLogRecord) {
  // These texts are well formed enough for the parser but yield no element: nothing but blanks or
  // a declaration, a root of an unknown name, or a comment or instruction as the first node. The
  // reader does not look past a leading comment for the Object behind it, and names are
  // case-sensitive, so a lower-case object is unknown too.
  const std::vector<std::string> texts{"",           "   \n",
                                       declaration,  declaration + "\n  ",
                                       "<!-- note --><Object></Object>", "<object></object>",
                                       "<Root><Object/></Root>", "<?pi data?>"};
  for (const std::string& text : texts) {
    EXPECT_EQ(XmlConverter::toXml(text), nullptr) << text;
  }
  EXPECT_EQ(log(), "");
}

TEST_F(XmlReader, TextsThatDoNotParseAreLogged) {
  std::mt19937 generator(5);
  std::string randomBytes(200, '\0');
  // The remainder plus 1 lies between 1 and 255, so no zero byte occurs, at which the parser would
  // stop early. The fixed seed gives the same bytes on each run.
  for (char& c : randomBytes) c = static_cast<char>(generator() % 255 + 1);
  // Deeply nested, with markup in the values that a careless depth count would take for closing tags.
  std::string tooDeep;
  for (int i = 0; i < 100000; ++i) tooDeep += "<Object a=\"/>\" b='</Object>'>";
  const std::vector<std::string> texts{
      "<Object>", "<Object a=1></Object>", "<Object a=\"x></Object>", "<Object a=\"&#xZZ;\"/>", "<Object/>trailing",
      declaration + "<Object", randomBytes, tooDeep,
  };
  for (const std::string& text : texts) {
    // Cleared before each of the two readings, so that the records compared belong to that reading
    // alone.
    clearMemoryLog();
    EXPECT_EQ(XmlConverter::toXml(text), nullptr) << text.substr(0, 40);
    const bool logged = withoutTimes(log()) == failureRecords(text);  // the texts are too long to print
    EXPECT_TRUE(logged) << text.substr(0, 40) << "\n" << log().substr(0, 300);
    clearMemoryLog();
    EXPECT_EQ(XmlConverter::toXmlLeavingPayloads(text), nullptr) << text.substr(0, 40);
    // The whole text, which the reading did not take.
    EXPECT_TRUE(withoutTimes(log()) == failureRecords(text)) << text.substr(0, 40) << "\n" << log().substr(0, 300);
  }
}

TEST_F(XmlReader, NestingLimit) {
  auto nested = [](int levels, const std::string& inside) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<Object>";
    text += inside;
    for (int i = 0; i < levels; ++i) text += "</Object>";
    return text;
  };
  // 256 nested Objects are accepted and 257 refused. The self-closing Property inside the
  // innermost Object does not push the first text over the limit.
  EXPECT_NE(XmlConverter::toXml(nested(256, "<Property/>")), nullptr);
  EXPECT_EQ(XmlConverter::toXml(nested(257, "")), nullptr);
  // The parser reads up to the first zero byte; what follows it nests nothing.
  EXPECT_NE(XmlConverter::toXml(nested(2, "") + std::string(1, '\0') + nested(300, "")), nullptr);
  // Markup that the parser skips does not count as nesting.
  std::string skipped;
  // The 300 rounds lie above the limit of 256: if only the tags in the comments counted, the depth
  // would reach 2 + 300 = 302 and the text would be refused.
  for (int i = 0; i < 300; ++i) {
    skipped += "<!-- <Object> --><![CDATA[<Object>]]><?pi <Object>?><!DOCTYPE x [<!ELEMENT a [<Object>]>]>"
               "<Property a=\"<Object>\" b='</Object>'/>";
  }
  const auto read = XmlConverter::toXml(nested(2, skipped));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(dynamic_cast<const XmlObject&>(*read).objects.front()->properties.size(), 300u);
}

TEST_F(XmlReader, ChildrenAreSortedByKindAndStrangersDropped) {
  // Covers several rules in one text. A byte order mark is accepted, the last of two equal
  // attributes wins, and a List keeps only its Objects. Text, comments, a nested Message and the
  // unknown Value vanish together with what they contain. Of two roots the first is read. The
  // references in p2 read as A and an ampersand, which is escaped again on writing.
  const std::string text =
      "\xEF\xBB\xBF" + declaration +
      "\n<Object name=\"root\" name=\"second\">\n  some text\n"
      "  <Object name=\"o1\"><Property name=\"inner\"/></Object>\n"
      "  <Property name=\"p1\"/><!-- comment -->\n"
      "  <List name=\"l1\"><Property name=\"dropped\"/><Object name=\"item\"/><Message/>text"
      "<List name=\"inner\"><Object/></List></List>\n"
      "  <Message name=\"nested\"><Object/></Message>\n"
      "  <Value><Property name=\"hidden\"/></Value>\n"
      "  <Property name=\"p2\" value=\"&#65;&amp;\"></Property>\n"
      "</Object>\n<Object name=\"ignored\"/>";
  const auto read = XmlConverter::toXml(text);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(toXmlString(*read), declaration +
                                    "<Object name=\"second\"><Property name=\"p1\"/><Property name=\"p2\" value=\"A&amp;\"/>"
                                    "<List name=\"l1\"><Object name=\"item\"></Object></List>"
                                    "<Object name=\"o1\"><Property name=\"inner\"/></Object></Object>");
  EXPECT_EQ(log(), "");
}

TEST_F(XmlReader, RootOfEveryKind) {
  struct Case {
    std::string text, written;
  };
  // A Property as root loses its child, since it can't hold any, and a document type before the
  // root is skipped.
  const Case cases[] = {
      {"<Message type=\"reply\"><Object/></Message>", "<Message type=\"reply\"><Object></Object></Message>"},
      {"<List><Object/></List>", "<List><Object></Object></List>"},
      {"<Property name=\"a\"><Object/></Property>", "<Property name=\"a\"/>"},
      {"<?xml version=\"1.0\"?><!DOCTYPE Object><Object/><Property/>", "<Object></Object>"},
  };
  for (const Case& c : cases) {
    const auto read = XmlConverter::toXml(c.text);
    ASSERT_NE(read, nullptr) << c.text;
    EXPECT_EQ(toXmlString(*read), declaration + c.written);
  }
  EXPECT_NE(dynamic_cast<XmlMessage*>(XmlConverter::toXml("<Message/>").get()), nullptr);
}

// The reader builds the tree from the parser directly; the property-tree reading it replaced must
// give the same tree, or the same refusal, for the texts where the two could part.
TEST_F(XmlReader, ReadsAsThePropertyTreeReadingDid) {
  // The text with a zero byte is given its length, 21; built from the literal alone it would end
  // after 17 characters, at the zero. The two huge references both stand for 2 to the power of 64
  // plus 65, which 64-bit arithmetic wraps to 65, the letter A. 0x110000 is one above the highest
  // code point, 0x10FFFF.
  const std::string texts[] = {
      "<![CDATA[x]]><Object name=\"after a section\"/>",
      "<!-- c --><Object/>",
      "<Object a=\"1\" a=\"2\" b=\"&#0;&lt;&#x42;\"><Property name=\"P\"><Object/></Property><List><Object/>"
      "<Property/></List><Message/><Unknown><Object/></Unknown></Object>",
      "<?pi x?><!DOCTYPE d [<!ELEMENT e>]><Object>\n  text &amp; more <![CDATA[<x>]]><!-- inside --></Object>",
      std::string("<Object name=\"cut\0\"/>", 21),
      "<Object>\t<Property  name = \"spaced\"\tvalue='a  b'/>  </Object>trailing",
      "<Object/><!-- after -->",
      "<Unknown/>",
      "<Object a=1/>",
      // References as the parser expands them, and the ones it refuses, also where no element keeps them.
      "<Object a=\"&amp;&apos;&quot;&gt;&lt;&foo;&amp &#;\" b='&apos;\"' c=\"&#xE9;&#x20AC;&#x1F600;&#x10FFFF;\"/>",
      "<Object a=\"&#6a;&#X41;&#x10000000000000041;&#18446744073709551681;\"/>",
      "<Object a=\"&#x110000;\"/>",
      "<Object a=\"&#65\"/>",
      "<Object a=\"&#\"/>",
      "<Object><Unknown a=\"&#65 ;\"/></Object>",
      "<Object>&#xFFFFFFFF;</Object>",
      "<Object>text &#65 </Object>",
      "<Object><Object><Object>&#65;&#66</Object></Object></Object>",
      "<Object>&lt;<![CDATA[&#65]]><!-- &#65 --></Object>",
  };
  for (const std::string& text : texts) {
    const auto tree = XmlConverter::toXml(text);
    const auto reference = XmlConverter::toXmlThroughPropertyTree(text);
    // Both readers must refuse or both must accept. Past this line a tree therefore implies a
    // reference, which may then be dereferenced; a text that both refuse is finished here.
    ASSERT_EQ(tree == nullptr, reference == nullptr) << text;
    if (tree) {
      EXPECT_EQ(toXmlString(*tree), toXmlString(*reference)) << text;
    }
  }
}

}  // namespace
}  // namespace vesk::core
