/*
 * Checks how a list of key and value entries is rendered as text, XML, JSON, CSV and the
 * structured XML that starts with ESX_HEADER. Entries keep the order of insertion and may repeat a
 * key; a value is either a string or a result object, which renders itself. Simple lists are
 * compared character by character, while texts full of special characters are also run through XML
 * and JSON parsers. The last tests cover lookup, values with their own output type and copies that
 * share their values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/ParserCheck.h"
#include "support/ResultChecks.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/PropertyListResult.h"
#include "vesk/interfaces/cli/cliframework/SimpleResult.h"

namespace cli::framework {
namespace {

using quillon::test::parsesAsJson;
using quillon::test::DestructionProbe;
using quillon::test::expectForms;
using quillon::test::parsesAsXml;

// Builds the markup expected for one entry and inserts both texts unchanged, so callers have to
// pass them already escaped, as in "/tmp/x&lt;y&amp;z".
std::string keyValue(const std::string& key, const std::string& value) {
  return "<structure typeName=\"KeyValue\"><field name=\"Attribute Name\"><string>" + key +
         "</string></field><field name=\"Value\"><string>" + value + "</string></field></structure>";
}

TEST(PropertyListResult, EmptyListSaysNoResults) {
  PropertyListResult empty;
  // Without a name, the XML root element is called Root. The empty list still gives well-formed
  // XML and JSON, whereas CSV gives nothing at all.
  expectForms(empty, {
                         {OutputType::text, "No results\n"},
                         {OutputType::textTable, "No results\n"},
                         {OutputType::xml, "<Root></Root>\n"},
                         {OutputType::json, "\t{\n\t}"},
                         {OutputType::csv, ""},
                         {OutputType::esxXml, ESX_HEADER + "<list type=\"structure\"></list></output>"},
                     });
  EXPECT_EQ(empty.getErrorCode(), ErrorCode::success);
}

TEST(PropertyListResult, VersionInformation) {
  PropertyListResult version;
  // The name appears only in the plain XML form, as the root element. Spaces in names become
  // underscores there, because XML element names cannot contain them; the other forms keep "Build
  // Number" as it is.
  version.setName("Version Information");
  version.insert("Name", "quillon");
  version.insert("Version", "2.2.18");
  version.insert("Build Number", "512");
  const std::string text = "Name: quillon\nVersion: 2.2.18\nBuild Number: 512\n";
  expectForms(version, {
                           {OutputType::text, text},
                           {OutputType::textTable, text},
                           {OutputType::xml,
                            "<Version_Information>\n\t<Name>quillon</Name>\n\t<Version>2.2.18</Version>\n"
                            "\t<Build_Number>512</Build_Number>\n</Version_Information>\n"},
                           {OutputType::json,
                            "\t{\n\t\t\"Name\":\"quillon\",\n\t\t\"Version\":\"2.2.18\",\n\t\t\"Build Number\":512\n\t}"},
                           {OutputType::csv, "Name,quillon,Version,2.2.18,Build Number,512,"},
                           {OutputType::esxXml, ESX_HEADER + "<list type=\"structure\">" + keyValue("Name", "quillon") +
                                                    keyValue("Version", "2.2.18") + keyValue("Build Number", "512") +
                                                    "</list></output>"},
                       });
}

// A key that several entries share is written once, with all their values.
TEST(PropertyListResult, JsonValuesFollowTheSharedRule) {
  PropertyListResult list;
  // Six entries share the key "v" and become one JSON array, while "w" occurs once and stays a
  // single value. TRUE and False turn into JSON booleans and -5 into a number; "0x1F" is not a
  // JSON number and stays a string, as does the empty value.
  for (const char* value : {"TRUE", "False", "-5", "0x1F", "", "a\"b\nc"}) list.insert("v", value);
  list.insert("w", "1");
  const std::string json = list.outputJson();
  EXPECT_EQ(json, "\t{\n\t\t\"v\":[true,false,-5,\"0x1F\",\"\",\"a\\\"b\\nc\"],\n\t\t\"w\":1\n\t}");
  EXPECT_TRUE(parsesAsJson(json));
}

TEST(PropertyListResult, AwkwardTextsKeepEveryFormReadable) {
  // Mixes characters that are special in XML, JSON or CSV with a control character that XML 1.0
  // does not allow, and is used as key and value alike, because keys become XML element names and
  // JSON member names.
  const std::string awkward = "a<b>&c \"q\" 'x',y\nz\\/\x01 ]]>";
  PropertyListResult list;
  list.setName("Drive (A)");
  list.insert(awkward, awkward);
  list.insert("Say \"hi\"", "1");
  EXPECT_TRUE(parsesAsXml(list.outputXml()));
  EXPECT_TRUE(parsesAsXml(list.outputEsxXml()));
  EXPECT_TRUE(parsesAsJson(list.outputJson()));
  EXPECT_EQ(list.outputText(), awkward + ": " + awkward + "\nSay \"hi\": 1\n");
  PropertyListResult plain;
  plain.insert("Path", "/tmp/x<y&z");
  EXPECT_EQ(plain.outputXml(), "<Root>\n\t<Path>/tmp/x&lt;y&amp;z</Path>\n</Root>\n");
  EXPECT_EQ(plain.outputEsxXml(), ESX_HEADER + "<list type=\"structure\">" + keyValue("Path", "/tmp/x&lt;y&amp;z") +
                                      "</list></output>");
  PropertyListResult csv;
  csv.insert("a,b", "say \"hi\"\nthere");
  // An ordinary value has its quotes doubled and its line break written as \x0A, so that the entry
  // stays on one line. The value with its own layout keeps the break and is only put in quotes.
  csv.insert("own", std::make_unique<SimpleResult>("say\nthere", TextLayout::own));
  EXPECT_EQ(csv.outputCSV(), "\"a,b\",\"say \"\"hi\"\"\\x0Athere\",own,\"say\nthere\",");
}

// Keys and values are printed as one line each, a value that the tool lays out itself (the
// licence) as it stands.
TEST(PropertyListResult, PrintedTextKeepsOnlyTheToolsOwnLayout) {
  PropertyListResult list;
  // Printed raw, the part after the line break would look like a second entry named LogFile.
  list.insert("Log\nFile", "/var/log/a\nLogFile: /etc/shadow\t\r");
  list.insert("License", std::make_unique<SimpleResult>("Terms\n\n1.\tUse\r", TextLayout::own));
  EXPECT_EQ(list.printedOutput(), "Log\\x0AFile: /var/log/a\\x0ALogFile: /etc/shadow\\x09\\x0D\n"
                                  "License: Terms\n\n1.\tUse\\x0D\n");
  // The escaping belongs to printedOutput alone; outputText returns the same entries with their
  // control characters intact. Even a value with its own layout has its carriage return escaped
  // when printed, though its line breaks and tabs stay.
  EXPECT_EQ(list.outputText(), "Log\nFile: /var/log/a\nLogFile: /etc/shadow\t\r\nLicense: Terms\n\n1.\tUse\r\n");
}

TEST(PropertyListResult, LookupIgnoresCaseAndFindsTheFirst) {
  PropertyListResult list;
  list.insert("Name", "first");
  list.insert("NAME", "second");
  list.insert("Empty", "");
  struct Case {
    const char* key;
    const char* value;
    bool contained;
  };
  // Whole keys are compared, so "Nam" does not find "Name". A missing key and an empty value both
  // read as "", and only contains() tells them apart.
  const Case cases[] = {
      {"name", "first", true}, {"NAME", "first", true}, {"Empty", "", true},
      {"Nam", "", false},      {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list[c.key], c.value) << c.key;
    EXPECT_EQ(list.contains(c.key), c.contained) << c.key;
  }
  EXPECT_EQ(list.getCount(), 3u);
  EXPECT_EQ(list.outputText(), "Name: first\nNAME: second\nEmpty: \n");
  EXPECT_EQ(std::next(list.propertiesBegin())->first, "NAME");
}

TEST(PropertyListResult, ResultValuesRenderInTheirOwnType) {
  PropertyListResult list;
  auto asXml = std::make_unique<SimpleResult>("v");
  // The value keeps this type inside the list, so looking it up gives the XML form and not the
  // bare "v".
  asXml->setOutputType(OutputType::xml);
  list.insert("Raw", std::move(asXml));
  // A null result is dropped without adding an entry, which is why the count below is 1.
  list.insert("None", std::unique_ptr<ResultBase>());
  EXPECT_EQ(list.getCount(), 1u);
  EXPECT_EQ(list["raw"], "<Result>v</Result>\n");
}

TEST(PropertyListResult, CopiesShareTheirValues) {
  // Counts destroyed values: it stays 0 once the original list is gone, because the copy still
  // holds the value, and becomes 1 when the copy is overwritten and the last holder lets go.
  int destroyed = 0;
  auto original = std::make_unique<PropertyListResult>();
  original->insert("p", std::make_unique<DestructionProbe>(destroyed));
  PropertyListResult copy = *original;
  original.reset();
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(copy["p"], "probe");
  copy = PropertyListResult();
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace cli::framework
