/*
 * Checks how an XML reply is read in two ways: readReplyStatus fills a Status from the reply's
 * status object, and ReplyConverter::toResult turns its output object into an ObjectResult tree
 * with a result code. Small string builders put the replies together, so a case spells out little
 * more than the part it is about. The status tests go through parse, since readReplyStatus takes a
 * parsed element, while the converter tests pass plain text. flatten brings a result tree to one
 * line, so that names, values and order are compared at once.
 */
#include "CLI/reply_converter/ReplyConverter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vesk/core/XmlConverter.h"

namespace cli {
namespace {

using framework::ObjectResult;
using vesk::core::Status;

constexpr char declaration[] = R"(<?xml version="1.0" encoding="utf-8"?>)";

std::string statusObject(const std::string& properties) {
  return R"(<Object category="status">)" + properties + "</Object>";
}

std::string property(const std::string& name, const std::string& value) {
  return R"(<Property name=")" + name + R"(" value=")" + value + R"("/>)";
}

// All three properties are present even when their value is empty. Nothing is escaped, here or in
// the helpers above, so values must not hold quotes, ampersands or angle brackets.
std::string status(const std::string& category, const std::string& code, const std::string& message) {
  return statusObject(property("Category", category) + property("Code", code) + property("Message", message));
}

// Only records a failure for a null tree, because a fatal gtest assertion cannot stand in a
// function that returns a value. The caller has to stop before it uses the pointer.
std::unique_ptr<vesk::core::xml::XmlElement> parse(const std::string& body) {
  auto tree = vesk::core::XmlConverter::toXml(declaration + body);
  EXPECT_NE(tree, nullptr) << body;
  return tree;
}

// For a reply that does not count, category, code and message are not compared. The error is
// compared with outputText, so it includes the "Error: " prefix.
struct StatusCase {
  const char* what;
  std::string reply;
  bool counted;  // the status object was read
  std::int32_t category;
  std::int32_t code;
  std::string message;
  std::string error;  // "" for no error result
};

// A status object counts when exactly one stands among the root and its direct children. Two of
// them, or one deeper down or inside a list, leave the caller's Status as it was and give no
// error. Spelling matters: neither the category "Status" nor the property "code" is recognised.
TEST(ReadReplyStatus, StatusObjectsThatCountAndThoseThatDoNot) {
  const std::string five = status("10", "5", "m");
  // In the hexadecimal case 0x1A is read as 1 * 16 + 10 = 26, but the error text repeats the
  // digits as the reply spells them. The text with category and code stands in for an empty
  // message.
  const StatusCase cases[] = {
      {"success with a message", "<Object>" + status("10", "0", "all fine") + "</Object>", true, 10, 0, "all fine", ""},
      {"failure", "<Object>" + five + "</Object>", true, 10, 5, "m", "Error: m"},
      {"failure without a message", "<Object>" + status("10", "5", "") + "</Object>", true, 10, 5, "",
       "Error: Category = 10 Code = 5"},
      {"hexadecimal code", "<Object>" + status("0xA", "0x1A", "") + "</Object>", true, 10, 26, "",
       "Error: Category = 0xA Code = 0x1A"},
      {"the root itself", status("11", "8", "too small"), true, 11, 8, "too small", "Error: too small"},
      {"a later Code wins", "<Object>" + statusObject(property("Code", "5") + property("Code", "0")) + "</Object>",
       true, 0, 0, "", ""},
      {"code in lower case", "<Object>" + statusObject(property("code", "5")) + "</Object>", true, 0, 0, "", ""},
      {"two status objects", "<Object>" + five + five + "</Object>", false, 0, 0, "", ""},
      {"root and child", statusObject(property("Code", "4") + five), false, 0, 0, "", ""},
      {"one level deeper", "<Object><Object>" + five + "</Object></Object>", false, 0, 0, "", ""},
      {"inside a list", R"(<Object><List name="l">)" + five + "</List></Object>", false, 0, 0, "", ""},
      {"category in capitals", R"(<Object><Object category="Status">)" + property("Code", "5") + "</Object></Object>",
       false, 0, 0, "", ""},
  };
  for (const auto& c : cases) {
    const auto reply = parse(c.reply);
    ASSERT_NE(reply, nullptr);
    // No reply here carries these values, so finding them again proves the status was not touched.
    // A counted object overwrites all three: without a Category property the category ends at 0,
    // not 99.
    Status filled(99, 98, "before");
    const auto error = readReplyStatus(*reply, filled);
    if (c.counted) {
      EXPECT_EQ(filled.getCategory(), c.category) << c.what;
      EXPECT_EQ(filled.getCode(), c.code) << c.what;
      EXPECT_EQ(filled.getMessage(), c.message) << c.what;
    } else {
      EXPECT_EQ(filled.toString(), Status(99, 98, "before").toString()) << c.what;
    }
    // Success is a null pointer, not an empty result, so callers can test the pointer alone.
    if (c.error.empty()) {
      EXPECT_EQ(error, nullptr) << c.what;
    } else {
      ASSERT_NE(error, nullptr) << c.what;
      // The error result has code 3 whatever code the reply held, be it 5, 8 or 26.
      EXPECT_EQ(error->getErrorCode(), 3) << c.what;
      EXPECT_EQ(error->outputText(), c.error) << c.what;
    }
  }
}

// The tree as one line: "key=value" per property, "label{...}" per child, ";" between them.
std::string flatten(const ObjectResult& result) {
  std::string text;
  for (auto it = result.propertiesBegin(); it != result.propertiesEnd(); ++it) {
    // A property's value can itself be an ObjectResult. It then prints like a child object, so the
    // text does not tell which of the two lists held it.
    const auto* child = dynamic_cast<const ObjectResult*>(it->second.get());
    text += it->first + (child ? "{" + flatten(*child) + "}" : "=" + it->second->outputText()) + ";";
  }
  // Child objects follow all properties, and expected strings have to keep that order.
  for (auto it = result.objectsBegin(); it != result.objectsEnd(); ++it) {
    text += (*it)->getRoot() + "{" + flatten(**it) + "}" + ";";
  }
  return text;
}

// The root gets a status of code 0 beside the output, so a nonzero result code in the tests that
// use this comes from the output itself.
std::string reply(const std::string& output) {
  return std::string(declaration) + "<Object>" + status("0", "0", "ok") + output + "</Object>";
}

// Only the first output object is converted, and the List inside it is skipped. A hidden name is
// dropped from the output object's own properties, yet Drive still shows its property of that
// name.
TEST(ReplyConverter, OutputObjectBecomesATree) {
  const std::string text = reply(
      R"(<Object category="Output" name="Drives">)"
      R"(<Property name="DriveCount" value="2"/>)"
      R"(<Property name="VendorUniqueIdentifyPayload" value="00FF"/>)"
      R"(<Property name="Temperature" description="Celsius" value="35"/>)"
      R"(<Property name="HealthScanStatusCode" value="0"/>)"
      R"(<Object name="Drive" key="0" description="Index" value="0">)"
      R"(<Property name="VendorUniqueIdentifyPayload" value="0A"/><Property name="VendorUniqueIdentifyPayload" value="0B"/>)"
      R"(<Object category="attributeList" key="Properties">)"
      R"(<Property category="attribute" name="Zeta" displayName="Z" type="string" value="z"/>)"
      R"(<Property category="attribute" name="alpha" displayName="a" type="uint32" value="7" description="units"/>)"
      R"(<Property category="attribute" name="Beta" displayName="B" type="boolean" value="true"/>)"
      R"(</Object>)"
      R"(<Object category="STATUS" name="Self-test"><Property name="Category" value="10"/>)"
      R"(<Property name="Message" value="passed"/><Property name="Message" description="d" value="dropped"/>)"
      R"(<Property name="Code" value="0"/></Object>)"
      R"(<List name="Ignored"><Object name="Item"/></List>)"
      R"(</Object>)"
      R"(<Object name="Firmware"/>)"
      R"(</Object>)"
      R"(<Object category="output" name="Second"><Property name="Never" value="shown"/></Object>)");
  const auto result = ReplyConverter::toResult({"VendorUniqueIdentifyPayload"}, text);
  EXPECT_EQ(result->getRoot(), "");
  EXPECT_EQ(result->getErrorCode(), 0);
  // Zeta, alpha, Beta come out as Beta, Zeta, alpha, since byte order puts capitals first. Of the
  // repeated values 0A and 0B the last stays. A description joins a plain property's name,
  // "Temperature - Celsius", but follows an attribute's value, "7 units". The nested status
  // shrinks to its message, and an object without content stays as an empty node.
  EXPECT_EQ(flatten(*result),
            "DriveCount=2;Temperature - Celsius=35;"
            "Drive 0{Index=0;VendorUniqueIdentifyPayload=0B;Properties{Beta=True;Zeta=z;alpha=7 units;};"
            "Self-test{Status=passed;};};"
            "Firmware{};");
}

struct CodeCase {
  const char* what;
  std::string output;
  std::int32_t code;
};

// The last nonzero code wins: 5 then 0 stays 5, 5 then 7 becomes 7, and a health scan code of 12
// gives way to a child's 4. A nested status code that is empty or hexadecimal becomes 3, while a
// hexadecimal health scan value is passed over. 99999999999 is capped at 2147483647, the largest
// signed 32-bit value.
TEST(ReplyConverter, DeviceCodesInTheOutputBecomeTheResultCode) {
  // Puts the status one object further down, so the code has to travel up from a child of the
  // output object.
  const auto child = [](const std::string& code) {
    return R"(<Object name="c"><Object category="status">)" + property("Code", code) + "</Object></Object>";
  };
  const CodeCase cases[] = {
      {"nested status code", R"(<Object category="status">)" + property("Code", "5") + "</Object>", 5},
      {"nested status code in hexadecimal", R"(<Object category="status">)" + property("Code", "0x1A") + "</Object>", 3},
      {"nested status code empty", R"(<Object category="status">)" + property("Code", "") + "</Object>", 3},
      {"children 5 then 0", child("5") + child("0"), 5},
      {"children 5 then 7", child("5") + child("7"), 7},
      {"health scan digits", property("HealthScanStatusCode", "12"), 12},
      {"health scan in capitals", property("HEALTHSCANSTATUSCODE", "9"), 9},
      {"health scan not decimal", property("HealthScanStatusCode", "0x12"), 0},
      {"health scan then child", property("HealthScanStatusCode", "12") + child("4"), 4},
      {"code beyond 32 bits", R"(<Object category="status">)" + property("Code", "99999999999") + "</Object>",
       2147483647},
      {"attribute lists set no code",
       R"(<Object category="attributeList" key="k"><Property category="attribute" name="Code" type="string")"
       R"( value="5"/></Object>)",
       0},
  };
  for (const auto& c : cases) {
    const auto result = ReplyConverter::toResult({}, reply(R"(<Object category="output">)" + c.output + "</Object>"));
    EXPECT_EQ(result->getErrorCode(), c.code) << c.what;
    EXPECT_EQ(flatten(*result).find("HealthScan"), std::string::npos) << c.what;
  }
}

// A parsed document without an output object directly below its root is an empty success with code
// 0. Text that cannot be parsed gives code 3 and the message as a property named Error.
TEST(ReplyConverter, RepliesWithoutAnOutputObject) {
  const struct {
    const char* what;
    std::string text;
    std::int32_t code;
    std::string shown;
  } cases[] = {
      {"no output object", reply(R"(<Object category="other"><Property name="a" value="b"/></Object>)"), 0, ""},
      {"output one level deeper", reply(R"(<Object><Object category="output"/></Object>)"), 0, ""},
      {"a list as root", std::string(declaration) + R"(<List name="x"></List>)", 0, ""},
      {"not XML", "<Object><Property", 3, std::string("Error=") + unreadableReplyMessage + ";"},
      {"empty text", "", 3, std::string("Error=") + unreadableReplyMessage + ";"},
  };
  for (const auto& c : cases) {
    const auto result = ReplyConverter::toResult({"a"}, c.text);
    // Even unparsable text has to yield a result object, and the checks below dereference it.
    ASSERT_NE(result, nullptr) << c.what;
    EXPECT_EQ(result->getErrorCode(), c.code) << c.what;
    EXPECT_EQ(flatten(*result), c.shown) << c.what;
  }
}

}  // namespace
}  // namespace cli
