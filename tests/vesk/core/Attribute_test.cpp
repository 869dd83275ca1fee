/*
 * Pins down how an attribute, a named and typed definition with an optional value, stores that
 * value as raw bytes and turns it into text and back. The setters write a fixed little-endian
 * layout without regard to the declared type, while the text conversions are driven by the type
 * name, so both sides are tested apart and then together in a round trip. Copies share one byte
 * buffer until a setter replaces it, and several tests depend on that. Tables of cases hold the
 * edge values, and their loops mostly name the failing case.
 */
#include "vesk/core/Attribute.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/AttributeBytes.h"

namespace {

using vesk::core::Attribute;
using vesk::core::Payload;
using vesk::core::UInt128;
using Bytes = std::vector<std::uint8_t>;
using quillon::test::bytesOf;

// Has no value set, which is a different state from a value of zero bytes: as a hexValue the first
// reads as "" and the second as "0x0".
Attribute withType(const std::string& type) { return Attribute("Name", "Display", type); }

// Stores the bytes exactly as given and bypasses the typed setters, so the readers can be shown
// values that are too short, too long or unterminated for their type.
Attribute holding(const std::string& type, const Bytes& bytes) {
  Attribute attribute = withType(type);
  attribute.setValue(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return attribute;
}

TEST(Attribute, DefaultIsAnEmptyBytePointer) {
  const Attribute attribute;
  EXPECT_EQ(attribute.getName(), "");
  EXPECT_EQ(attribute.getDisplayName(), "");
  EXPECT_EQ(attribute.getDescription(), "");
  EXPECT_EQ(attribute.getType(), "bytepointer");
  EXPECT_EQ(attribute.getSize(), 0u);
}

// A definition alone carries no value, so its size is 0 although uint16 suggests two bytes.
TEST(Attribute, DefinitionHasItsTextsAndNoValue) {
  const Attribute definition("Temperature", "Temp", "uint16");
  EXPECT_EQ(definition.getName(), "Temperature");
  EXPECT_EQ(definition.getDisplayName(), "Temp");
  EXPECT_EQ(definition.getType(), "uint16");
  EXPECT_EQ(definition.getDescription(), "");
  EXPECT_EQ(definition.getSize(), 0u);
}

TEST(Attribute, ValueTypeNames) {
  namespace ValueType = vesk::core::ValueType;
  // These names select the text conversion and are compared with case, so a changed spelling would
  // cut attributes off from their conversion. The expected list below has to keep the same order.
  const std::vector<std::string> names{
      ValueType::string(),      ValueType::sint8(),           ValueType::sint16(),
      ValueType::sint32(),      ValueType::sint64(),          ValueType::uint8(),
      ValueType::uint16(),      ValueType::uint32(),          ValueType::uint64(),
      ValueType::uint128(),     ValueType::ulong(),           ValueType::double_(),
      ValueType::boolean(),     ValueType::bytepointer(),     ValueType::list_uint64(),
      ValueType::vectorOfStrings(), ValueType::hexValue(),    ValueType::vectorOfPayloads()};
  const std::vector<std::string> expected{"string",      "sint8",       "sint16",         "sint32",
                                          "sint64",      "uint8",       "uint16",         "uint32",
                                          "uint64",      "uint128",     "ulong",          "double",
                                          "boolean",     "bytepointer", "list_uint64",    "vectorOfStrings",
                                          "hexValue",    "vectorOfPayloads"};
  EXPECT_EQ(names, expected);
}

// The argument's C++ type alone decides the layout. Text gets a closing zero byte, lists of
// strings or numbers are joined with '~' (0x7E) into one such text, and payloads follow one
// another, each behind a 4-byte length.
TEST(Attribute, EverySetterWritesItsLittleEndianLayout) {
  // The table captures this array by reference, so it has to outlive the cases.
  const std::uint8_t raw[] = {0xDE, 0xAD};
  struct Case {
    const char* what;
    std::function<void(Attribute&)> set;
    Bytes bytes;
  };
  // The numbers 1 and 255 become the text 1~255, stored as 31 7E 32 35 35 00. An empty list of
  // strings still leaves the closing zero, while an empty list of payloads leaves no bytes at all.
  const std::vector<Case> cases{
      {"string", [](Attribute& a) { a.setValue(std::string("abc")); }, {0x61, 0x62, 0x63, 0x00}},
      {"literal text", [](Attribute& a) { a.setValue("abc"); }, {0x61, 0x62, 0x63, 0x00}},
      {"empty string", [](Attribute& a) { a.setValue(std::string()); }, {0x00}},
      {"string with a zero inside", [](Attribute& a) { a.setValue(std::string("a\0b", 3)); }, {0x61, 0x00, 0x62, 0x00}},
      {"uint8", [](Attribute& a) { a.setValue(std::uint8_t{0xAB}); }, {0xAB}},
      {"sint8", [](Attribute& a) { a.setValue(std::int8_t{-1}); }, {0xFF}},
      {"boolean true", [](Attribute& a) { a.setValue(true); }, {0x01}},
      {"boolean false", [](Attribute& a) { a.setValue(false); }, {0x00}},
      {"uint16", [](Attribute& a) { a.setValue(std::uint16_t{0x1234}); }, {0x34, 0x12}},
      {"sint16", [](Attribute& a) { a.setValue(std::int16_t{-2}); }, {0xFE, 0xFF}},
      {"uint32", [](Attribute& a) { a.setValue(std::uint32_t{0x12345678}); }, {0x78, 0x56, 0x34, 0x12}},
      {"sint32", [](Attribute& a) { a.setValue(std::int32_t{-1}); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"uint64", [](Attribute& a) { a.setValue(1ULL); }, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"sint64", [](Attribute& a) { a.setValue(std::int64_t{-2}); }, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"ulong", [](Attribute& a) { a.setValue(0x0102030405060708UL); }, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"uint128 one", [](Attribute& a) { a.setValue(UInt128(1)); }, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"uint128 2^64", [](Attribute& a) { a.setValue(UInt128(1) << 64); },
       {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"double", [](Attribute& a) { a.setValue(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"bytes", [&raw](Attribute& a) { a.setValue(raw, 2); }, {0xDE, 0xAD}},
      {"strings", [](Attribute& a) { a.setValue(std::vector<std::string>{"a", "b"}); }, {0x61, 0x7E, 0x62, 0x00}},
      {"no strings", [](Attribute& a) { a.setValue(std::vector<std::string>{}); }, {0x00}},
      {"numbers", [](Attribute& a) { a.setValue(std::vector<std::uint64_t>{1, 255}); },
       {0x31, 0x7E, 0x32, 0x35, 0x35, 0x00}},
      {"payloads",
       [](Attribute& a) {
         // The first payload is written as length 1, 0, 0, 0 and then AA. The empty one is just a
         // length of zero, so it still counts as an item.
         const std::uint8_t aa = 0xAA;
         a.setValue(std::vector<Payload>{Payload(&aa, 1), Payload()});
       },
       {1, 0, 0, 0, 0xAA, 0, 0, 0, 0}},
      {"no payloads", [](Attribute& a) { a.setValue(std::vector<Payload>{}); }, {}},
  };
  for (const Case& c : cases) {
    // Declared uint32 in every case, so a setter that adapted the type to its argument would be
    // caught.
    Attribute attribute("Name", "Display", "uint32");
    attribute.setDescription("kept");
    c.set(attribute);
    EXPECT_EQ(bytesOf(attribute), c.bytes) << c.what;
    EXPECT_EQ(attribute.getSize(), c.bytes.size()) << c.what;
    EXPECT_EQ(attribute.getType(), "uint32") << c.what;  // setters never change the type name
    EXPECT_EQ(attribute.getDescription(), "kept") << c.what;
  }
}

// The constructors that take a definition and a value have to keep its name, texts and type, store
// the value just as the matching setter does, and leave the definition itself unchanged.
TEST(Attribute, DefinitionPlusValueCopiesTheDefinition) {
  const std::uint8_t raw[] = {0xDE, 0xAD};
  const std::uint8_t aa = 0xAA;
  const Payload shared(raw, 2);
  struct Case {
    const char* what;
    std::function<Attribute(const Attribute&)> make;
    Bytes bytes;
  };
  // Arguments carry their exact C++ types, because the chosen overload fixes the number of bytes.
  // The literal is worth its own case: in C++ a character pointer converts to bool in preference
  // to std::string, so without a fitting overload "x" would be stored as the single byte 1.
  const std::vector<Case> cases{
      {"uint16", [](const Attribute& d) { return Attribute(d, std::uint16_t{35}); }, {35, 0}},
      {"int32", [](const Attribute& d) { return Attribute(d, std::int32_t{-1}); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"int64", [](const Attribute& d) { return Attribute(d, std::int64_t{7}); }, {7, 0, 0, 0, 0, 0, 0, 0}},
      {"uint64", [](const Attribute& d) { return Attribute(d, 7ULL); }, {7, 0, 0, 0, 0, 0, 0, 0}},
      {"string", [](const Attribute& d) { return Attribute(d, std::string("x")); }, {'x', 0}},
      {"literal", [](const Attribute& d) { return Attribute(d, "x"); }, {'x', 0}},
      {"uint8", [](const Attribute& d) { return Attribute(d, std::uint8_t{0xAB}); }, {0xAB}},
      {"int8", [](const Attribute& d) { return Attribute(d, std::int8_t{-2}); }, {0xFE}},
      {"bool", [](const Attribute& d) { return Attribute(d, true); }, {1}},
      {"int16", [](const Attribute& d) { return Attribute(d, std::int16_t{-2}); }, {0xFE, 0xFF}},
      {"uint32", [](const Attribute& d) { return Attribute(d, std::uint32_t{0x01020304}); }, {4, 3, 2, 1}},
      {"ulong", [](const Attribute& d) { return Attribute(d, 0x0102030405060708UL); }, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"uint128", [](const Attribute& d) { return Attribute(d, UInt128(1) << 64); },
       {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"double", [](const Attribute& d) { return Attribute(d, 1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"bytes", [&raw](const Attribute& d) { return Attribute(d, raw, 2); }, {0xDE, 0xAD}},
      {"strings", [](const Attribute& d) { return Attribute(d, std::vector<std::string>{"a", "b"}); },
       {0x61, 0x7E, 0x62, 0x00}},
      {"numbers", [](const Attribute& d) { return Attribute(d, std::vector<std::uint64_t>{1, 255}); },
       {0x31, 0x7E, 0x32, 0x35, 0x35, 0x00}},
      {"payloads", [&aa](const Attribute& d) { return Attribute(d, std::vector<Payload>{Payload(&aa, 1)}); },
       {1, 0, 0, 0, 0xAA}},
      {"payload", [&shared](const Attribute& d) { return Attribute(d, shared); }, {0xDE, 0xAD}},
  };
  Attribute definition("Temperature", "Shown", "uint16");
  definition.setDescription("Celsius");
  // A definition that already holds a value shares its buffer with the copy until the setter runs.
  Attribute valued = definition;
  // A value that none of the cases produces, so leftover bytes from the definition would show up
  // in the result.
  valued.setValue(std::uint16_t{0x7766});
  for (const Attribute* from : {&definition, &valued}) {
    // Taken before the cases run, to prove that a setter working on the copy does not write into
    // the buffer it shares with the source.
    const Bytes before = bytesOf(*from);
    for (const Case& c : cases) {
      const Attribute made = c.make(*from);
      EXPECT_EQ(made.getName(), "Temperature") << c.what;
      EXPECT_EQ(made.getDisplayName(), "Shown") << c.what;
      EXPECT_EQ(made.getDescription(), "Celsius") << c.what;
      EXPECT_EQ(made.getType(), "uint16") << c.what;
      EXPECT_EQ(bytesOf(made), c.bytes) << c.what;
      EXPECT_EQ(bytesOf(*from), before) << c.what;
    }
  }
  // Setting a value on the copy made from it did not give the definition itself one.
  EXPECT_EQ(definition.getSize(), 0u);
  // A payload handed over whole is shared, not duplicated: both sides point at the same bytes.
  // This differs from the typed values, which are laid out anew.
  EXPECT_EQ(Attribute(definition, shared).getPayload().getData(), shared.getData());
}

// Sharing is visible only to code that writes through the payload's pointer. A setter gives its
// own attribute new bytes and leaves the other holders with the old ones.
TEST(Attribute, CopiesShareBytesUntilASetterReplacesThem) {
  Attribute source = withType("uint16");
  source.setValue(std::uint16_t{0x1234});
  Attribute copy = source;
  copy.getPayload().getData()[0] = 0x99;  // written through the shared buffer
  // 0x1234 was stored as 34 12; overwriting the first byte through the copy makes it 99 12 for the
  // source as well.
  EXPECT_EQ(bytesOf(source), (Bytes{0x99, 0x12}));
  copy.setValue(std::uint16_t{1});
  EXPECT_EQ(bytesOf(source), (Bytes{0x99, 0x12}));
  EXPECT_EQ(bytesOf(copy), (Bytes{1, 0}));

  Attribute shared = withType("bytepointer");
  // setPayload joins the existing buffer instead of copying it, so later writes through either
  // pointer would be seen by both.
  shared.setPayload(source.getPayload());
  EXPECT_EQ(shared.getPayload().getData(), source.getPayload().getData());
}

// Equality compares the name without case and the type with case. Order looks at the name alone,
// again without case, so two attributes can be neither equal nor ordered: Temperature as uint16
// and as uint32 is such a pair.
TEST(Attribute, EqualityAndOrder) {
  struct Case {
    Attribute left;
    Attribute right;
    bool equal;
    bool less;
  };
  // Differs from its partner in display name, description and value, and still has to compare
  // equal, since none of these take part.
  Attribute described("Temperature", "Other", "uint16");
  described.setDescription("Celsius");
  described.setValue(std::uint16_t{5});
  // The last row shows which way case is folded: '_' is 0x5F, above 'B' (0x42) but below 'b'
  // (0x62), so folding to lower case would reverse the result. In the row before it, a name that
  // is a prefix of the other sorts first.
  const std::vector<Case> cases{
      {Attribute("Temperature", "T", "uint16"), Attribute("TEMPERATURE", "T", "uint16"), true, false},
      {Attribute("Temperature", "T", "uint16"), Attribute("Temperature", "T", "uint32"), false, false},
      {Attribute("Temperature", "T", "uint16"), Attribute("Temperature", "T", "UINT16"), false, false},
      {Attribute("Temperature", "T", "uint16"), described, true, false},
      {Attribute("abc", "", "string"), Attribute("ABD", "", "string"), false, true},
      {Attribute("ABC", "", "string"), Attribute("abc", "", "string"), true, false},
      {Attribute("AB", "", "string"), Attribute("abc", "", "string"), false, true},
      {Attribute("a_", "", "string"), Attribute("AB", "", "string"), false, false},  // '_' sorts after 'B'
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.left == c.right, c.equal) << c.left.getName() << " " << c.right.getName();
    EXPECT_EQ(c.left != c.right, !c.equal) << c.left.getName() << " " << c.right.getName();
    EXPECT_EQ(c.left < c.right, c.less) << c.left.getName() << " " << c.right.getName();
    if (c.less) {
      // Ordered containers and sorting need a strict order, so both directions must not hold at
      // once.
      EXPECT_FALSE(c.right < c.left) << c.left.getName();
    }
  }
}

// Reading never fails: a missing value gives a default that depends on the type, and a type
// without a text form gives an empty string. Unset sint8 and sint16 read as -1, but unset uint32
// and uint128 as 0.
TEST(Attribute, ValueAsString) {
  struct Case {
    std::string type;
    Bytes bytes;  // ignored when unset
    bool unset;
    std::string text;
  };
  // Sixteen bytes of FF are the largest 128-bit number, 2^128 - 1.
  const Bytes sixteenFF(16, 0xFF);
  // Short integers are filled up with zero bytes, so a lone FF read as sint16 is 255 and not -1.
  // Long ones may use the extra bytes: 34 12 read as uint8 is 0x1234 = 4660, while sint8 looks at
  // the first byte and ulong at the first eight. Text loses its last byte, taken as the
  // terminator. A hexValue drops leading zero bytes but keeps the zero digit in 0A, and bytes are
  // printed in stored order.
  const std::vector<Case> cases{
      {"boolean", {0x01}, false, "True"},
      {"boolean", {0x02}, false, "False"},
      {"boolean", {0x00}, false, "False"},
      {"boolean", {}, true, "False"},
      {"bytepointer", {0x00, 0xAB, 0x0F}, false, "00AB0F"},
      {"bytepointer", {}, true, ""},
      {"list_uint64", {0x31, 0x7E, 0x32, 0x35, 0x35, 0x00}, false, "317E32353500"},
      {"sint16", {}, true, "-1"},
      {"sint8", {}, true, "-1"},
      {"sint16", {0xFE, 0xFF}, false, "-2"},
      {"sint16", {0xFF}, false, "255"},
      {"sint8", {0x80, 0x01}, false, "-128"},
      {"sint32", {0xFF, 0xFF, 0xFF, 0xFF}, false, "-1"},
      {"sint64", {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, "-2"},
      {"uint8", {0x34, 0x12}, false, "4660"},
      {"uint32", {}, true, "0"},
      {"ulong", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, false, "18446744073709551615"},
      {"uint128", {0x05}, false, "5"},
      {"uint128", sixteenFF, false, "340282366920938463463374607431768211455"},
      {"uint128", {}, true, "0"},
      {"string", {0x61, 0x62, 0x63, 0x00}, false, "abc"},
      {"string", {0x61, 0x62, 0x63}, false, "ab"},
      {"string", {}, true, ""},
      {"hexValue", {0x00, 0x00}, false, "0x0"},
      {"hexValue", {0x00, 0x0A, 0x0B}, false, "0x0A0B"},
      {"hexValue", {0x00, 0x00, 0x12, 0x34}, false, "0x1234"},
      {"hexValue", {}, false, "0x0"},
      {"hexValue", {}, true, ""},
      {"vectorOfStrings", {'a', '~', 'b', 0}, false, "a~b"},
      {"double", {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, false, ""},
      {"vectorOfPayloads", {1, 0, 0, 0, 0xAA}, false, ""},
      {"UINT16", {0x01, 0x00}, false, ""},
  };
  for (const Case& c : cases) {
    // An empty byte list is ambiguous, so the flag decides between never set and set to zero
    // bytes.
    const Attribute attribute = c.unset ? withType(c.type) : holding(c.type, c.bytes);
    EXPECT_EQ(attribute.getValueAsString(), c.text) << c.type << " of " << c.bytes.size() << " bytes";
  }
}

// Text is parsed by the declared type and then stored in that type's width, so here, unlike with
// the setters, the type decides the layout. A refused text empties the attribute.
TEST(Attribute, ValueFromString) {
  struct Case {
    std::string type;
    std::string text;
    bool accepted;
    Bytes bytes;
  };
  // The largest 64-bit number, which is also the bit pattern of -1 in sint64.
  const Bytes max64(8, 0xFF);
  // Up to 64 bits, a hex letter is enough to make the text hexadecimal: "1A" gives 1A 00 as
  // uint16. uint128 needs the 0x prefix, so it refuses "1F", and it reads "010" as octal 8, where
  // uint64 just skips leading zeros. Signed types take the unsigned number of their bits: 65534 as
  // sint16 stores FE FF, which reads back as -2. ulong stores eight bytes but accepts values only
  // up to 4294967295. Empty text means zero for an integer but is refused for a double.
  const std::vector<Case> cases{
      {"string", "abc", true, {'a', 'b', 'c', 0}},
      {"string", "", true, {0}},
      {"boolean", "TRUE", true, {1}},
      {"boolean", "1", true, {1}},
      {"boolean", "False", true, {0}},
      {"boolean", "0", true, {0}},
      {"boolean", "yes", false, {}},
      {"uint16", "65535", true, {0xFF, 0xFF}},
      {"uint16", "65536", false, {}},
      {"uint16", "0x1F", true, {0x1F, 0x00}},
      {"uint16", "1A", true, {0x1A, 0x00}},
      {"uint16", "", true, {0, 0}},
      {"uint8", "255", true, {0xFF}},
      {"uint8", "256", false, {}},
      {"uint32", "4294967295", true, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"uint32", "4294967296", false, {}},
      {"ulong", "4294967295", true, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {"ulong", "4294967296", false, {}},
      {"ulong", "99999999999999999999", false, {}},
      {"uint64", "18446744073709551615", true, max64},
      {"uint64", "00018446744073709551615", true, max64},
      {"uint64", "0xFFFFFFFFFFFFFFFF", true, max64},
      {"uint64", "18446744073709551616", false, {}},
      {"uint64", "0x10000000000000000", false, {}},
      {"sint32", "-5", false, {}},
      {"sint32", "4294967295", true, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"sint16", "65534", true, {0xFE, 0xFF}},
      {"sint64", "18446744073709551615", true, max64},
      {"sint64", "42", true, {42, 0, 0, 0, 0, 0, 0, 0}},
      {"uint128", "0x10", true, {0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"uint128", "0X1f", true, {0x1F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // A leading zero makes the text octal, so 9 is no digit of it.
      {"uint128", "010", true, {0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"uint128", "089", false, {}},
      {"uint128", "18446744073709551616", true, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"uint128", "", true, Bytes(16, 0)},
      {"uint128", "340282366920938463463374607431768211455", true, Bytes(16, 0xFF)},
      {"uint128", "340282366920938463463374607431768211456", false, {}},
      {"uint128", "1F", false, {}},
      {"uint128", "-1", false, {}},
      {"double", "1.5", true, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      // Leading blanks are skipped and whatever follows the number is ignored.
      {"double", " 1.5 volts", true, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {"double", "-2", true, {0, 0, 0, 0, 0, 0, 0, 0xC0}},
      {"double", "", false, {}},
      {"double", "abc", false, {}},
      {"double", "1e999", false, {}},
  };
  // sint8 is absent on purpose: it takes no text at all and belongs to the group of refused types
  // further down.
  const std::vector<std::string> integerTypes{"sint16", "sint32", "sint64", "uint8", "uint16",
                                              "uint32", "uint64", "uint128", "ulong"};
  std::vector<Case> all = cases;
  // A sign with no digits has to be refused, not read as zero the way empty text is.
  for (const std::string& type : integerTypes) all.push_back({type, "-", false, {}});
  // A plain "5" would suit any number, so these refusals come from the type name itself. "UINT16"
  // is among them because names are matched with case.
  for (const char* type : {"sint8", "hexValue", "bytepointer", "list_uint64", "vectorOfStrings",
                                  "vectorOfPayloads", "UINT16", "unknown"}) {
    all.push_back({type, "5", false, {}});
  }
  for (const Case& c : all) {
    Attribute attribute = withType(c.type);
    // One byte of 77 matches none of the expected results, so a case that left the old value in
    // place would fail the byte comparison.
    attribute.setValue(std::uint8_t{0x77});  // a stale value that a refusal must not leave behind
    const vesk::core::Status status = attribute.setValueFromString(c.text);
    EXPECT_EQ(status.getCategory(), 0) << c.type << " " << c.text;
    // Refusals keep category 0 and differ from success by code 40 and the message.
    EXPECT_EQ(status.getCode(), c.accepted ? 0 : 40) << c.type << " " << c.text;
    EXPECT_EQ(status.getMessage(),
              c.accepted ? "Completed successfully." : "Invalid value type provided for the attribute.");
    // For refused text the expected bytes are empty, which proves that the stale value was
    // cleared.
    EXPECT_EQ(bytesOf(attribute), c.bytes) << c.type << " " << c.text;
    EXPECT_EQ(attribute.getType(), c.type);
  }
}

// Splitting works on the stored bytes whatever the declared type says, which is why the attributes
// here are plain uint8.
TEST(Attribute, ValueAsStringsSplitsTheStoredText) {
  struct Case {
    Bytes bytes;
    bool unset;
    std::vector<std::string> items;
  };
  // The last byte is dropped as the terminator before the split, so an unterminated "xy" gives
  // just "x". Each '~' separates two items, hence "a~~" gives "a" and two empty strings. Text that
  // is empty after the drop gives no items, not one empty item.
  const std::vector<Case> cases{
      {{'a', '~', 'b', 0}, false, {"a", "b"}},
      {{'a', '~', '~', 0}, false, {"a", "", ""}},
      {{0}, false, {}},
      {{}, true, {}},
      {{'x', 'y'}, false, {"x"}},
  };
  for (const Case& c : cases) {
    const Attribute attribute = c.unset ? withType("uint8") : holding("uint8", c.bytes);
    EXPECT_EQ(attribute.getValueAsStrings(), c.items) << c.bytes.size();
  }
}

// Joins the two halves tested above: what a typed setter stores has to come out as readable text,
// and for uint64 that text has to lead back to the same bytes.
TEST(Attribute, SetterAndTextFormRoundTrip) {
  Attribute list = withType("vectorOfStrings");
  list.setValue(std::vector<std::string>{"a", "b c", ""});
  // The trailing '~' stands for the empty last string; without it the list would read as two
  // items.
  EXPECT_EQ(list.getValueAsString(), "a~b c~");
  // The maximum shows that the value passes through text without being narrowed or read as signed.
  Attribute maximum = withType("uint64");
  maximum.setValue(18446744073709551615ULL);
  EXPECT_EQ(maximum.getValueAsString(), "18446744073709551615");
  Attribute back = withType("uint64");
  ASSERT_EQ(back.setValueFromString(maximum.getValueAsString()).getCode(), 0);
  // Compares bytes, since attribute equality leaves the value out and would pass even if the
  // parsed number were wrong.
  EXPECT_EQ(bytesOf(back), bytesOf(maximum));
}

}  // namespace
