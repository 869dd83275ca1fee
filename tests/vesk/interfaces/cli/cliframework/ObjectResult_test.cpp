/*
 * Checks how a tree of objects, each holding properties and named child objects, is built, owned
 * and written in the output forms. The helpers build trees from the inside out and move each child
 * into its parent, which from then on owns it and gives it its key as a name. Most tests then
 * compare a whole rendering with a literal, and many also run the XML or JSON through a parser.
 * Indentation of the text form hangs on a process-wide flag, which the fixture resets after each
 * test. The remaining tests cover lookup, null children, values that are results themselves, and
 * destruction of a subtree.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ParserCheck.h"
#include "support/ResultChecks.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/ErrorResult.h"
#include "vesk/interfaces/cli/cliframework/ObjectResult.h"
#include "vesk/interfaces/cli/cliframework/SimpleResult.h"

namespace cli::framework {
namespace {

using quillon::test::parsesAsJson;
using quillon::test::DestructionProbe;
using quillon::test::expectForms;
using quillon::test::parsesAsXml;

// Expected only in front of an unnamed object at the top. Named objects and children are written
// without it, as EmptyObjectsSayNoResults and UnnamedChildHasNoDeclarationOfItsOwn show.
const std::string declaration = "<?xml version=\"1.0\" standalone=\"yes\" ?>\n";

// Makes a flat object without a name; it gets one when it is inserted into a parent under a key.
// Order and repeated keys are passed on as given, which the tests of repeated JSON keys rely on.
std::unique_ptr<ObjectResult> object(std::initializer_list<std::pair<const char*, const char*>> properties) {
  auto result = std::make_unique<ObjectResult>();
  for (const auto& [key, value] : properties) result->insert(key, value);
  return result;
}

// Two drives under an unnamed root, as a converted device listing is: the first with a namespace
// that has a format of its own, the second with a hidden boot loader and an empty value.
std::unique_ptr<ObjectResult> listing() {
  // Each object must be filled before it is moved into its parent, because the local pointer is
  // null after the move.
  auto format = object({{"Sector", "4096"}});
  auto space = object({{"Size", "512"}});
  space->insert("LBA Format", std::move(format));
  auto first = object({{"Serial Number", "PHLJ1234"}, {"Temperature (C)", "35"}, {"Firmware/Version", "2.2.18"}});
  first->insert("Namespace 1", std::move(space));
  auto second = object({{"Bootloader", "Property not found"}, {"Status", ""}});
  auto root = std::make_unique<ObjectResult>();
  root->insert("Drive 0", std::move(first));
  root->insert("Drive 1", std::move(second));
  return root;
}

// The tab flag is process-wide; every test leaves it as it found it.
class ObjectResultTest : public ::testing::Test {
 protected:
  // Runs after a failed test too, so a test that turns the flag on need not turn it off itself.
  void TearDown() override { ObjectResult::setTab(false); }
};

TEST_F(ObjectResultTest, EmptyObjectsSayNoResults) {
  ObjectResult unnamed;
  // The text starts with an empty line even without a heading, and JSON ends without a line feed,
  // unlike the JSON of ObjectListResult.
  expectForms(unnamed, {
                           {OutputType::text, "\nNo results\n"},
                           {OutputType::textTable, "\nNo results\n"},
                           {OutputType::xml, declaration + "<quillon>\n</quillon>\n"},
                           {OutputType::json, "{\n}"},
                           {OutputType::csv, ""},
                           {OutputType::esxXml, ""},
                       });
  EXPECT_EQ(unnamed.getErrorCode(), ErrorCode::success);
  ObjectResult named("Drive 0");
  // The name shows as heading and as XML element, but JSON does not contain it: the name of the
  // top object is lost there.
  expectForms(named, {
                         {OutputType::text, "\n- Drive 0 -\n\nNo results\n"},
                         {OutputType::xml, "<Drive_0>\n</Drive_0>\n"},
                         {OutputType::json, "{\n}"},
                         {OutputType::csv, ""},
                     });
}

TEST_F(ObjectResultTest, DeviceListingText) {
  // The same literal serves both layouts, as the drive is a child of the unnamed root and has no
  // children of its own. The boot loader is left out, and the empty Status is shown as "Value not
  // found".
  const std::string drive1 = "\n- Drive 1 -\n\nStatus : Value not found\n";
  const std::string plain =
      "\n- Drive 0 -\n\nSerial Number : PHLJ1234\nTemperature (C) : 35\nFirmware/Version : 2.2.18\n"
      "\n- Namespace 1 -\n\nSize : 512\n"
      "\n- LBA Format -\n\nSector : 4096\n" +
      drive1;
  // Each call of listing builds a new tree, so the two layouts are rendered from separate objects
  // with the same content.
  EXPECT_EQ(listing()->outputText(), plain);

  // Children of named objects move two blanks per level; those of the unnamed root stay.
  ObjectResult::setTab(true);
  // "Namespace 1" is one named level down and moves two blanks, heading and properties alike; "LBA
  // Format" is two levels down and moves four.
  const std::string indented =
      "\n- Drive 0 -\n\nSerial Number : PHLJ1234\nTemperature (C) : 35\nFirmware/Version : 2.2.18\n"
      "\n  - Namespace 1 -\n\n  Size : 512\n"
      "\n    - LBA Format -\n\n    Sector : 4096\n" +
      drive1;
  EXPECT_EQ(listing()->outputText(), indented);
}

TEST_F(ObjectResultTest, DeviceListingXml) {
  // An empty line separates properties from children where an object has both, as in Drive_0 and
  // Namespace_1. The root has only children and gets none. Unlike the text form, XML keeps the
  // boot loader and leaves the empty Status empty.
  const std::string xml = declaration +
                          "<quillon>\n"
                          "\t<Drive_0>\n"
                          "\t\t<Serial_Number>PHLJ1234</Serial_Number>\n"
                          "\t\t<Temperature_C>35</Temperature_C>\n"
                          "\t\t<Firmware-Version>2.2.18</Firmware-Version>\n"
                          "\n"
                          "\t\t<Namespace_1>\n"
                          "\t\t\t<Size>512</Size>\n"
                          "\n"
                          "\t\t\t<LBA_Format>\n"
                          "\t\t\t\t<Sector>4096</Sector>\n"
                          "\t\t\t</LBA_Format>\n"
                          "\t\t</Namespace_1>\n"
                          "\t</Drive_0>\n"
                          "\t<Drive_1>\n"
                          "\t\t<Bootloader>Property not found</Bootloader>\n"
                          "\t\t<Status></Status>\n"
                          "\t</Drive_1>\n"
                          "</quillon>\n";
  EXPECT_EQ(listing()->outputXml(), xml);
  EXPECT_TRUE(parsesAsXml(xml));
}

TEST_F(ObjectResultTest, DeviceListingJson) {
  // Numbers stand bare, while "2.2.18" is no JSON number and is quoted. The slash in a key is
  // written with a backslash before it, and an object's last entry has no comma.
  const std::string json =
      "{\n"
      "\t\"Drive 0\":\n"
      "\t{\n"
      "\t\t\"Serial Number\":\"PHLJ1234\",\n"
      "\t\t\"Temperature (C)\":35,\n"
      "\t\t\"Firmware\\/Version\":\"2.2.18\",\n"
      "\t\t\"Namespace 1\":\n"
      "\t\t{\n"
      "\t\t\t\"Size\":512,\n"
      "\t\t\t\"LBA Format\":\n"
      "\t\t\t{\n"
      "\t\t\t\t\"Sector\":4096\n"
      "\t\t\t}\n"
      "\t\t}\n"
      "\t},\n"
      "\t\"Drive 1\":\n"
      "\t{\n"
      "\t\t\"Bootloader\":\"Property not found\",\n"
      "\t\t\"Status\":\"\"\n"
      "\t}\n"
      "}";
  EXPECT_EQ(listing()->outputJson(), json);
  EXPECT_TRUE(parsesAsJson(json));
}

TEST_F(ObjectResultTest, DeviceListingCsv) {
  // A property writes key and value with a comma after each; a child writes its name, a comma and
  // a line feed, then its content, then another comma and line feed. So "Sector,4096," is followed
  // by three such endings, for LBA Format, Namespace 1 and Drive 0, and the empty Status gives
  // "Status,," plus the ending of Drive 1.
  EXPECT_EQ(listing()->outputCSV(),
            "Drive 0,\n"
            "Serial Number,PHLJ1234,Temperature (C),35,Firmware/Version,2.2.18,"
            "Namespace 1,\nSize,512,LBA Format,\nSector,4096,,\n,\n,\n"
            "Drive 1,\nBootloader,Property not found,Status,,,\n");
  // A filled tree has no esxXml form either, just like the empty object.
  EXPECT_EQ(listing()->outputEsxXml(), "");
}

TEST_F(ObjectResultTest, JsonValuesAreBareOnlyForNumbersAndBooleans) {
  struct Case {
    const char* value;
    const char* member;
  };
  // Booleans are recognised in other cases but written in lower case, as JSON requires. A leading
  // zero or a hexadecimal prefix is not allowed in a JSON number, so those values stay texts.
  const Case cases[] = {
      {"512", "512"},           {"-5", "-5"},           {"1.5", "1.5"},   {"TRUE", "true"},
      {"False", "false"},       {"0x1F", "\"0x1F\""},   {"007", "\"007\""}, {"2.2.18", "\"2.2.18\""},
      {"", "\"\""},             {"a\"b\\c\nd", "\"a\\\"b\\\\c\\nd\""},
  };
  for (const Case& c : cases) {
    const auto result = object({{"v", c.value}});
    const std::string json = result->outputJson();
    EXPECT_EQ(json, std::string("{\n\t\"v\":") + c.member + "\n}") << c.value;
    EXPECT_TRUE(parsesAsJson(json)) << c.value;
  }
}

TEST_F(ObjectResultTest, ElementNames) {
  struct Case {
    const char* text;
    const char* asRoot;
    const char* asKey;
  };
  // A property key loses its parentheses before the other characters are replaced, an object's
  // name does not: "Temperature (C)" gives Temperature_C as key and Temperature__C_ as name. For
  // "()" nothing is left of the key, so a single underscore stands in. A character of several
  // bytes becomes one underscore. Literals are split before "C" and "e" because those letters are
  // hexadecimal digits and would otherwise belong to the escape.
  const Case cases[] = {
      {"Drive 0", "Drive_0", "Drive_0"},
      {"Temperature (C)", "Temperature__C_", "Temperature_C"},
      {"I/O Rate:Max", "I-O_Rate-Max", "I-O_Rate-Max"},
      {"2nd Value", "_2nd_Value", "_2nd_Value"},
      {"a&b<c>\"d\"", "a_b_c__d_", "a_b_c__d_"},
      {"Temp \xC2\xB0""C", "Temp__C", "Temp__C"},
      {"Gr\xC3\xB6\xC3\x9F" "e", "Gr__e", "Gr__e"},
      {"()", "__", "_"},
  };
  for (const Case& c : cases) {
    ObjectResult named(c.text);
    EXPECT_EQ(named.outputXml(), std::string("<") + c.asRoot + ">\n</" + c.asRoot + ">\n") << c.text;
    ObjectResult holder("R");
    // The same text now goes through the path for property keys rather than the one for object
    // names.
    holder.insert(c.text, "v");
    const std::string xml = holder.outputXml();
    EXPECT_EQ(xml, std::string("<R>\n\t<") + c.asKey + ">v</" + c.asKey + ">\n</R>\n") << c.text;
    EXPECT_TRUE(parsesAsXml(xml)) << c.text;
  }
}

TEST_F(ObjectResultTest, HiddenBootloaderOnlyInText) {
  struct Case {
    const char* key;
    const char* value;
    bool shownInText;
  };
  // Key and value must both match exactly, case included, for the property to be skipped; each of
  // the other rows breaks one of the two conditions.
  const Case cases[] = {
      {"Bootloader", "Property not found", false},
      {"bootloader", "Property not found", true},
      {"Bootloader", "property not found", true},
      {"Bootloader", "1.0", true},
  };
  for (const Case& c : cases) {
    ObjectResult drive("D");
    drive.insert(c.key, c.value);
    const std::string line = std::string(c.key) + " : " + c.value + "\n";
    // A skipped property still leaves the empty line of the property block, and no "No results".
    EXPECT_EQ(drive.outputText(), "\n- D -\n\n" + (c.shownInText ? line : "")) << c.key << c.value;
    // Skipping concerns the text form alone, so the hidden value must still be found in the other
    // forms.
    EXPECT_NE(drive.outputXml().find(c.value), std::string::npos);
    EXPECT_NE(drive.outputJson().find(c.value), std::string::npos);
    EXPECT_EQ(drive.outputCSV(), std::string(c.key) + "," + c.value + ",");
  }
}

TEST_F(ObjectResultTest, UnnamedChildHasNoDeclarationOfItsOwn) {
  ObjectResult parent("P");
  // An empty key leaves the child unnamed, so XML falls back to the default element name and JSON
  // writes an empty key.
  parent.insert("", object({{"k", "v"}}));
  EXPECT_EQ(parent.outputXml(), "<P>\n\t<quillon>\n\t\t<k>v</k>\n\t</quillon>\n</P>\n");
  EXPECT_EQ(parent.outputJson(), "{\n\t\"\":\n\t{\n\t\t\"k\":\"v\"\n\t}\n}");

  ObjectResult top;
  top.insert("", object({{"k", "v"}}));
  const std::string xml = top.outputXml();
  // The declaration may stand only at the very start of an XML document; a second one from the
  // inner object would make the document malformed.
  EXPECT_EQ(xml, declaration + "<quillon>\n\t<quillon>\n\t\t<k>v</k>\n\t</quillon>\n</quillon>\n");
  EXPECT_TRUE(parsesAsXml(xml));
}

TEST_F(ObjectResultTest, PropertiesBeforeChildren) {
  // The last property carries a comma only when children follow; the last child never does.
  ObjectResult root;
  root.insert("Count", "2");
  root.insert("A", std::make_unique<ObjectResult>());
  root.insert("B", std::make_unique<ObjectResult>());
  const std::string json = root.outputJson();
  EXPECT_EQ(json, "{\n\t\"Count\":2,\n\t\"A\":\n\t{\n\t},\n\t\"B\":\n\t{\n\t}\n}");
  EXPECT_TRUE(parsesAsJson(json));
  EXPECT_EQ(root.outputXml(), declaration + "<quillon>\n\t<Count>2</Count>\n\n\t<A>\n\t</A>\n\t<B>\n\t</B>\n</quillon>\n");
  // In the text form an empty child still gets its heading and its own "No results", although the
  // parent has a property.
  EXPECT_EQ(root.outputText(), "\nCount : 2\n\n- A -\n\nNo results\n\n- B -\n\nNo results\n");
}

// JSON readers keep one value of a key: a key that several entries of one object share is written
// once, where it first stands, with the values in the order the JSON form writes them
// (properties, then children).
TEST_F(ObjectResultTest, JsonWritesEachKeyOnceWithTheValuesOfItsEntries) {
  struct Entry {
    const char* key;
    const char* value;  // a child's: the value of its property "k"; none: an empty child
    bool child;
  };
  // These two names only make the rows of the table readable as the last field of Entry.
  const bool property = false;
  const bool child = true;
  // In the row with a child and a property, X is inserted first as a child, but properties are
  // written first: Y comes first, then X where its property stands, with "v" before the child. In
  // the row with the bytes FF and FE the keys differ as stored but become the same text once
  // U+FFFD replaces the bytes, so keys must be compared as written. Keys that differ in case stay
  // apart, although contains ignores case.
  const struct {
    const char* what;
    std::vector<Entry> entries;
    const char* json;
  } cases[] = {
      {"keys once", {{"A", "1", property}, {"B", "x", property}, {"C", "2", child}},
       "{\n\t\"A\":1,\n\t\"B\":\"x\",\n\t\"C\":\n\t{\n\t\t\"k\":2\n\t}\n}"},
      {"among properties", {{"NamespaceId", "1", property}, {"Status", "ok", property}, {"NamespaceId", "2", property}},
       "{\n\t\"NamespaceId\":[1,2],\n\t\"Status\":\"ok\"\n}"},
      {"three times", {{"Error", "a", property}, {"Error", "b", property}, {"Error", "c", property}},
       "{\n\t\"Error\":[\"a\",\"b\",\"c\"]\n}"},
      {"among children", {{"D", "1", child}, {"E", nullptr, child}, {"D", "2", child}},
       "{\n\t\"D\":[\n\t{\n\t\t\"k\":1\n\t},\n\t{\n\t\t\"k\":2\n\t}\n\t],\n\t\"E\":\n\t{\n\t}\n}"},
      {"a child and a property", {{"X", "1", child}, {"Y", "y", property}, {"X", "v", property}},
       "{\n\t\"Y\":\"y\",\n\t\"X\":[\"v\",\n\t{\n\t\t\"k\":1\n\t}\n\t]\n}"},
      {"keys that differ only in bytes that are no UTF-8", {{"a\xFF", "1", property}, {"a\xFE", "2", property}},
       "{\n\t\"a\xEF\xBF\xBD\":[1,2]\n}"},
      {"keys that differ in case", {{"k", "1", property}, {"K", "2", property}}, "{\n\t\"k\":1,\n\t\"K\":2\n}"},
  };
  for (const auto& c : cases) {
    ObjectResult root;
    for (const Entry& entry : c.entries) {
      // The branches choose what is inserted: a text makes a property, an object makes a child. A
      // null value has to be caught before the last branch, which would pass it on as a property's
      // text.
      if (!entry.child) {
        root.insert(entry.key, entry.value);
      } else if (entry.value == nullptr) {
        root.insert(entry.key, std::make_unique<ObjectResult>());
      } else {
        root.insert(entry.key, object({{"k", entry.value}}));
      }
    }
    const std::string json = root.outputJson();
    EXPECT_EQ(json, c.json) << c.what;
    EXPECT_TRUE(parsesAsJson(json)) << c.what << "\n" << json;
  }
}

// Deeper in the tree the same rule holds, at the child's own indentation.
TEST_F(ObjectResultTest, JsonWritesEachKeyOnceInEveryChild) {
  ObjectResult root;
  // The repeated key belongs to the child, so the gathering must happen in each object and not
  // just at the root.
  root.insert("Drive", object({{"NamespaceId", "1"}, {"NamespaceId", "2"}}));
  const std::string json = root.outputJson();
  EXPECT_EQ(json, "{\n\t\"Drive\":\n\t{\n\t\t\"NamespaceId\":[1,2]\n\t}\n}");
  EXPECT_TRUE(parsesAsJson(json));
}

TEST_F(ObjectResultTest, AwkwardTextsKeepEveryFormReadable) {
  const std::string awkward = "a<b>&c \"q\" 'x',y\nz\\/\x01 ]]>";
  ObjectResult root;
  // The awkward text is placed as value, as child name and as a value one level deeper, and the
  // second key holds quotes, a comma and angle brackets.
  auto drive = object({{"Model", awkward.c_str()}, {"Say \"hi\", <now>", "1"}});
  drive->insert("Inner", object({{"v", awkward.c_str()}}));
  root.insert(awkward, std::move(drive));
  root.insert("Plain", "x<y & z");

  EXPECT_TRUE(parsesAsXml(root.outputXml()));
  EXPECT_TRUE(parsesAsJson(root.outputJson()));
  EXPECT_NE(root.outputXml().find("<Plain>x&lt;y &amp; z</Plain>"), std::string::npos);
  // The text form changes nothing, line feed and control character included; the printed form is
  // the one that escapes.
  EXPECT_NE(root.outputText().find("Model : " + awkward + "\n"), std::string::npos);
  // A comma or a quote makes a CSV field quoted, with inner quotes doubled: c"d becomes "c""d".
  EXPECT_EQ(object({{"a,b", "c\"d"}})->outputCSV(), "\"a,b\",\"c\"\"d\",");
}

// The library's texts cannot make lines of their own where the terminal shows them: the printed
// tree has exactly the lines of a plain one, the escaped texts in place of the plain ones, while
// the text form keeps them as they are for the files the parse commands write.
TEST_F(ObjectResultTest, PrintedTreeHasTheLinesOfAPlainOne) {
  // Indentation is turned on so that a broken line would also show as a wrongly placed child.
  ObjectResult::setTab(true);
  // The parameters are the three places where foreign text enters the tree. The fixed property
  // before them and the fixed child after them show whether the surrounding lines stay in place.
  const auto tree = [](const std::string& name, const std::string& key, const std::string& model) {
    auto drive = object({{"Index", "0"}});
    drive->insert(key, model);
    drive->insert("Namespace 1", object({{"Size", "512"}}));
    auto root = std::make_unique<ObjectResult>();
    root->insert(name, std::move(drive));
    return root;
  };
  const std::string name = "Drive\n\n- Korvo SSD 7 -";
  const std::string key = "Model\tNumber";
  const std::string model = "M\nSerialNumber : FORGED0001\r\n";
  const auto forged = tree(name, key, model);
  // The expected text comes from a plain tree whose placeholders are then replaced by the escaped
  // texts, so it has the plain tree's lines by construction. A placeholder must not occur
  // elsewhere in the tree; the capitals keep NAME apart from "Namespace" in an exact search.
  std::string expected = tree("NAME", "KEY", "MODEL")->printedText();
  vesk::core::replaceAll(expected, "NAME", "Drive\\x0A\\x0A- Korvo SSD 7 -");
  vesk::core::replaceAll(expected, "KEY", "Model\\x09Number");
  vesk::core::replaceAll(expected, "MODEL", "M\\x0ASerialNumber : FORGED0001\\x0D\\x0A");
  EXPECT_EQ(forged->printedText(), expected);
  // The literal repeats the check without the renderer's help, in case both trees were laid out
  // wrongly in the same way.
  EXPECT_EQ(forged->printedText(), "\n- Drive\\x0A\\x0A- Korvo SSD 7 - -\n\nIndex : 0\nModel\\x09Number : "
                                   "M\\x0ASerialNumber : FORGED0001\\x0D\\x0A\n\n  - Namespace 1 -\n\n  Size : 512\n");
  EXPECT_EQ(forged->outputText(), "\n- " + name + " -\n\nIndex : 0\n" + key + " : " + model +
                                      "\n\n  - Namespace 1 -\n\n  Size : 512\n");
  // CSV escapes line feeds and tabs as the printed form does, so these fields need no quotes.
  EXPECT_EQ(forged->outputCSV(), "Drive\\x0A\\x0A- Korvo SSD 7 -,\nIndex,0,Model\\x09Number,"
                                 "M\\x0ASerialNumber : FORGED0001\\x0D\\x0A,Namespace 1,\nSize,512,,\n,\n");
}

TEST_F(ObjectResultTest, TreeBuilding) {
  ObjectResult root("Scan");
  // The name given here is lost on insertion: the key "Drive 0" takes its place.
  auto child = std::make_unique<ObjectResult>("old name");
  child->insert("Status", "Ready");
  root.insert("Drive 0", std::move(child));
  root.insert("Drive 1", std::make_unique<ObjectResult>());
  // A null child is ignored, and so is the null value below: neither leaves an entry under its
  // key.
  root.insert("Nothing", std::unique_ptr<ObjectResult>());
  root.insert("Name", "first");
  // Lookup ignores case, but insertion does not merge or overwrite, so both spellings stay as
  // separate properties in their order.
  root.insert("name", "second");
  root.insert("None", std::unique_ptr<ResultBase>());
  root.setRoot("Scan Results");

  EXPECT_EQ(root.getRoot(), "Scan Results");
  // Two children and two properties are in the tree, so the count does not add up both kinds.
  EXPECT_EQ(root.getCount(), 2u);
  EXPECT_EQ((*root.objectsBegin())->getRoot(), "Drive 0");
  EXPECT_TRUE((*root.objectsBegin())->contains("STATUS"));
  EXPECT_TRUE(root.contains("NAME"));
  EXPECT_FALSE(root.contains("Nothing"));
  EXPECT_FALSE(root.contains("None"));
  EXPECT_EQ(std::distance(root.propertiesBegin(), root.propertiesEnd()), 2);
  EXPECT_EQ(root.propertiesBegin()->first, "Name");
  EXPECT_EQ(std::next(root.propertiesBegin())->first, "name");
}

TEST_F(ObjectResultTest, ResultValuesRenderInTheirOwnType) {
  ObjectResult root("R");
  // The conversion to a ResultBase pointer makes this a property whose value is a result, not a
  // child object.
  root.insert("Error", std::unique_ptr<ResultBase>(std::make_unique<ErrorResult>(3, "No drive.", "")));
  auto asXml = std::make_unique<SimpleResult>("v");
  // The value keeps its own output type, so it appears as XML even inside the text form of the
  // tree.
  asXml->setOutputType(OutputType::xml);
  root.insert("Raw", std::move(asXml));
  // The XML value ends with a line feed of its own, hence the empty line at the end; in CSV the
  // same line feed is escaped as \x0A.
  EXPECT_EQ(root.outputText(), "\n- R -\n\nError : Error: No drive.\nRaw : <Result>v</Result>\n\n");
  EXPECT_EQ(root.outputCSV(), "Error,Error: No drive.,Raw,<Result>v</Result>\\x0A,");
}

TEST_F(ObjectResultTest, DestroysTheWholeSubtree) {
  // Declared outside the block, so the count can still be read after the tree has gone.
  int destroyed = 0;
  {
    auto leaf = std::make_unique<ObjectResult>();
    // One probe sits two levels down and the other directly in the root, so the count reaches 2
    // only if destruction goes through the children as well.
    leaf->insert("p", std::make_unique<DestructionProbe>(destroyed));
    auto middle = std::make_unique<ObjectResult>();
    middle->insert("leaf", std::move(leaf));
    ObjectResult root;
    root.insert("middle", std::move(middle));
    root.insert("q", std::make_unique<DestructionProbe>(destroyed));
    // Moving the objects into their parents must not destroy the values they hold.
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 2);
}

}  // namespace
}  // namespace cli::framework
