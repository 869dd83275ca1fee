/*
 * Pins the exact text that a list of named property lists gives in its output forms, and reads the
 * harder documents back with parsers. Test data takes one path: add fills a PropertyListResult and
 * inserts it under a name into an ObjectListResult, whose output is then compared with literals.
 * Several rules concern the items together: a single item takes another esxXml shape than several
 * do, the text table takes its columns from the first item, and JSON gathers items that share a
 * name. The later tests cover what insert copies and how texts full of markup or control
 * characters come out.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "support/ParserCheck.h"
#include "support/ResultChecks.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/ObjectListResult.h"

namespace cli::framework {
namespace {

using quillon::test::DestructionProbe;
using quillon::test::expectForms;
using quillon::test::parsesAsJson;
using quillon::test::parsesAsXml;
using vesk::core::endsWith;

using Entries = std::initializer_list<std::pair<const char*, const char*>>;

// The local list dies when add returns, so the result must keep the values alive by itself.
// Entries go in one by one in the given order, repeated keys included, and no entries at all still
// makes an item.
void add(ObjectListResult& result, const std::string& name, Entries entries) {
  PropertyListResult list;
  for (const auto& [key, value] : entries) list.insert(key, value);
  result.insert(name, list);
}

// Nothing is escaped here, so the caller passes key and value already escaped, as they must stand
// in the document.
std::string field(const std::string& key, const std::string& value) {
  return "<field name=\"" + key + "\"><string>" + value + "</string></field>";
}

TEST(ObjectListResult, EmptyListSaysNoResults) {
  ObjectListResult empty;
  // The two forms laid out for people say that there is nothing, XML and JSON still give a
  // complete empty document, and CSV gives no text.
  expectForms(empty, {
                         {OutputType::text, "No results"},
                         {OutputType::textTable, "No results"},
                         {OutputType::xml, "<RootList></RootList>\n"},
                         {OutputType::json, "{\n}\n"},
                         {OutputType::csv, ""},
                         {OutputType::esxXml, ESX_HEADER + "<list type=\"structure\"></list></output>"},
                     });
  EXPECT_EQ(empty.getErrorCode(), ErrorCode::success);
}

TEST(ObjectListResult, OneItem) {
  ObjectListResult version;
  add(version, "Version Information", {{"Name", "quillon"}, {"Version", "2.2.18"}});
  // Refers into version, so it can be taken only after add has made the item.
  const PropertyListResult& item = version.begin()->second;
  // Table columns are as wide as their longest cell plus one blank: "quillon" makes the first 7
  // wide, so "Name" is followed by four blanks, and the heading "Version" makes the second 7 wide,
  // so "2.2.18" is followed by two.
  expectForms(version, {
                           {OutputType::text, "- Version Information -\nName: quillon\nVersion: 2.2.18\n\n"},
                           {OutputType::textTable, "Name    Version \nquillon 2.2.18  \n"},
                           {OutputType::xml,
                            "<RootList>\n<Version_Information>\n\t<Name>quillon</Name>\n\t<Version>2.2.18</Version>\n"
                            "</Version_Information>\n</RootList>\n"},
                           {OutputType::json,
                            "{\n\t\"Version Information\":\n\t{\n\t\t\"Name\":\"quillon\",\n"
                            "\t\t\"Version\":\"2.2.18\"\n\t}\n}\n"},
                           {OutputType::csv, "Version Information,\nName,quillon,Version,2.2.18,,\n"},
                           // One item takes the key-value form of its own list.
                           {OutputType::esxXml, item.outputEsxXml()},
                       });
  // The comparison above would also hold if both sides were empty or of another shape; this makes
  // sure that the key-value form was really written.
  EXPECT_NE(item.outputEsxXml().find("typeName=\"KeyValue\""), std::string::npos);
}

TEST(ObjectListResult, SeveralItems) {
  ObjectListResult drives;
  add(drives, "Drive A", {{"Name", "abc"}, {"Size", "7"}});
  add(drives, "Drive B", {{"Name", "a"}, {"Size", "large"}});
  // With two items each becomes a structure of its own, whose type name is the list's root, "Root"
  // as long as setRoot has not been called.
  const std::string structures = "<structure typeName=\"Root\">" + field("Name", "abc") + field("Size", "7") +
                                 "</structure><structure typeName=\"Root\">" + field("Name", "a") +
                                 field("Size", "large") + "</structure>";
  // JSON decides about quotes value by value, not by column: Size is a bare 7 in the first item
  // and a quoted "large" in the second.
  expectForms(drives, {
                          {OutputType::text, "- Drive A -\nName: abc\nSize: 7\n\n- Drive B -\nName: a\nSize: large\n\n"},
                          {OutputType::textTable, "Name Size  \nabc  7     \na    large \n"},
                          {OutputType::xml,
                           "<RootList>\n<Drive_A>\n\t<Name>abc</Name>\n\t<Size>7</Size>\n</Drive_A>\n"
                           "<Drive_B>\n\t<Name>a</Name>\n\t<Size>large</Size>\n</Drive_B>\n</RootList>\n"},
                          {OutputType::json,
                           "{\n\t\"Drive A\":\n\t{\n\t\t\"Name\":\"abc\",\n\t\t\"Size\":7\n\t},\n"
                           "\t\"Drive B\":\n\t{\n\t\t\"Name\":\"a\",\n\t\t\"Size\":\"large\"\n\t}\n}\n"},
                          {OutputType::csv, "Drive A,\nName,abc,Size,7,,\nDrive B,\nName,a,Size,large,,\n"},
                          {OutputType::esxXml, ESX_HEADER + "<list type=\"structure\">" + structures + "</list></output>"},
                      });
  EXPECT_EQ(drives.getCount(), 2u);
  // A width is the longest of the key and its values: "Name" (4) beats "abc", and "large" (5)
  // beats "Size", which is found in spite of the other case. A key that no item has gets its own
  // length, 7 for "Missing".
  EXPECT_EQ(drives.columnWidth("Name"), 4u);
  EXPECT_EQ(drives.columnWidth("size"), 5u);
  EXPECT_EQ(drives.columnWidth("Missing"), 7u);
}

// Items of one name: the name once, with the items' lists in an array.
TEST(ObjectListResult, JsonWritesEachItemNameOnce) {
  // "Other" stands between the two drives, so gathering must look past neighbouring items; "Drive"
  // keeps the place of its first item.
  ObjectListResult result;
  add(result, "Drive", {{"Name", "a"}});
  add(result, "Other", {});
  add(result, "Drive", {{"Name", "b"}});
  const std::string json = result.outputJson();
  EXPECT_EQ(json, "{\n\t\"Drive\":[\n\t{\n\t\t\"Name\":\"a\"\n\t},\n\t{\n\t\t\"Name\":\"b\"\n\t}\n\t],\n"
                  "\t\"Other\":\n\t{\n\t}\n}\n");
  EXPECT_TRUE(parsesAsJson(json));
}

TEST(ObjectListResult, TextTableColumnsComeFromTheFirstItem) {
  struct Case {
    const char* what;
    std::initializer_list<Entries> items;
    std::string table;
  };
  // In the second case "22" makes column A two wide, so the heading is padded to "A " plus the
  // separating blank, while "x" has no heading and gets the blank alone. In the repeated key case
  // both columns are one wide, after "a", and "bbbb" runs over.
  const Case cases[] = {
      {"an item without entries", {{}}, "\n\n"},
      // Cells go to columns by position; those past the first item's columns are not padded.
      {"a longer second item", {{{"A", "1"}}, {{"A", "22"}, {"Extra", "x"}}}, "A  \n1  \n22 x \n"},
      {"a key in another case", {{{"Id", "1"}}, {{"ID", "12345"}}}, "Id    \n1     \n12345 \n"},
      // Both entries of a repeated key are columns sized by the first entry of the key.
      {"a repeated key", {{{"K", "a"}, {"K", "bbbb"}}}, "K K \na bbbb \n"},
      {"a value longer than the later ones", {{{"Key", "abcdef"}}, {{"Key", ""}}}, "Key    \nabcdef \n       \n"},
  };
  for (const Case& c : cases) {
    ObjectListResult result;
    // The items share one name, which does not matter here because the table does not show item
    // names.
    for (const Entries& entries : c.items) add(result, "item", entries);
    EXPECT_EQ(result.outputTextTable(), c.table) << c.what;
  }
}

TEST(ObjectListResult, ItemWithoutEntries) {
  ObjectListResult result;
  add(result, "A", {});
  // The heading still appears, and "No results" comes from the item's own list; an outer list
  // without items has no heading.
  EXPECT_EQ(result.outputText(), "- A -\nNo results\n\n");
  EXPECT_TRUE(parsesAsJson(result.outputJson()));
  EXPECT_TRUE(parsesAsXml(result.outputXml()));
}

TEST(ObjectListResult, InsertCopiesTheNamedList) {
  // Declared before the result, because the probe counts through a reference and is destroyed
  // together with the result.
  int destroyed = 0;
  ObjectListResult result;
  {
    PropertyListResult list;
    list.insert("Name", "quillon");
    // The caller's list is the sole owner of the probe at first, yet the item must still be able
    // to read it after that list has gone.
    list.insert("Probe", std::make_unique<DestructionProbe>(destroyed));
    result.insert("A", list);
    // Inserting also names the caller's list, not just the copy.
    EXPECT_EQ(list.getName(), "A");
    list.insert("Later", "x");
  }
  // The caller's list is gone; the item still holds its values, and not the later one.
  EXPECT_EQ(destroyed, 0);
  const PropertyListResult& item = result.begin()->second;
  EXPECT_EQ(result.begin()->first, "A");
  EXPECT_EQ(item.getName(), "A");
  EXPECT_EQ(item.getCount(), 2u);
  // Lookup ignores case, and the value is the text that the probe renders.
  EXPECT_EQ(item["probe"], "probe");
  EXPECT_FALSE(item.contains("Later"));
}

TEST(ObjectListResult, AwkwardTextsKeepEveryFormReadable) {
  const std::string awkward = "a<b>&c \"q\" 'x',y\nz\\/\x01 ]]>";
  ObjectListResult result;
  // The awkward text serves as item name, value and key, since each position has its own escaping
  // or naming rule.
  add(result, awkward, {{"Name", awkward.c_str()}, {awkward.c_str(), "1"}});
  // A second item is needed for the structure form of esxXml that is checked below.
  add(result, "Second", {{"Say \"hi\"", "x<y & z"}});
  result.setRoot("My Root");
  EXPECT_TRUE(parsesAsXml(result.outputXml()));
  EXPECT_TRUE(parsesAsXml(result.outputEsxXml()));
  EXPECT_TRUE(parsesAsJson(result.outputJson()));
  EXPECT_NE(result.outputEsxXml().find(field("Say &quot;hi&quot;", "x&lt;y &amp; z")), std::string::npos);
  EXPECT_NE(result.outputEsxXml().find("<structure typeName=\"My Root\">"), std::string::npos);
  // The root's blank becomes an underscore in the element name, while the type name above keeps
  // it.
  EXPECT_TRUE(endsWith(result.outputXml(), "</My_RootList>\n", false));
  EXPECT_TRUE(endsWith(result.outputCSV(), "Second,\n\"Say \"\"hi\"\"\",x<y & z,,\n", false));
}

// A drive's texts reach the terminal without their control characters, in each printed form,
// and the cells of the text table line up with what is shown; the documents keep their own
// escapes of the values.
TEST(ObjectListResult, PrintedFormsShowControlCharactersEscaped) {
  ObjectListResult result;
  // The item name tries to end its heading and start a false one, and the byte 9B is a control
  // that is not valid UTF-8.
  add(result, "Drive\x1B]0;t\x07\n- Forged -", {{"Model", "M\x1B[2J\r\t"}, {"Id\x9B", "1\n2"}});
  add(result, "Second", {{"Model", "plain"}, {"Id\x9B", "22"}});
  const std::string printedText =
      "- Drive\\x1B]0;t\\x07\\x0A- Forged - -\nModel: M\\x1B[2J\\x0D\\x09\nId\\x9B: 1\\x0A2\n\n"
      "- Second -\nModel: plain\nId\\x9B: 22\n\n";
  // Widths count the escaped text: the first value shows as 1 + 4 + 3 + 4 + 4 = 16 characters, so
  // "Model" is followed by twelve blanks, eleven to fill the column and one to separate.
  const std::string printedTable =
      "Model            Id\\x9B \nM\\x1B[2J\\x0D\\x09 1\\x0A2 \nplain            22     \n";
  const std::pair<OutputType, std::string> printed[] = {
      {OutputType::text, printedText},
      {OutputType::textTable, printedTable},
  };
  for (const auto& [type, text] : printed) {
    // printedOutput takes its form from the output type, so the type must be set first.
    result.setOutputType(type);
    EXPECT_EQ(result.printedOutput(), text);
  }
  result.setOutputType(OutputType::json);
  EXPECT_EQ(result.printedOutput(), result.outputJson());
  EXPECT_NE(result.outputJson().find("\"M\\u001B[2J\\r\\t\""), std::string::npos);
  // XML 1.0 cannot carry the escape character even as a reference, so U+FFFD replaces it; carriage
  // return and tab are allowed and stay.
  EXPECT_NE(result.outputXml().find("<Model>M\xEF\xBF\xBD[2J\r\t</Model>"), std::string::npos);
  EXPECT_NE(result.outputCSV().find("Drive\\x1B]0;t\\x07\\x0A- Forged -,\nModel,M\\x1B[2J\\x0D\\x09,Id\\x9B,1\\x0A2,"),
            std::string::npos)
      << result.outputCSV();
}

}  // namespace
}  // namespace cli::framework
