/*
 * Keeps a named, typed value as raw bytes and converts it to and from text according to the type's
 * name. The setValue overloads choose the layout from the argument alone: numbers low byte first,
 * strings with their closing zero, lists joined into one string. They do not check it against the
 * type, so a caller must pass what the type expects for getValueAsString() to read it properly.
 * setValueFromString() does go by the type: it checks the text, stores it through those same
 * setters and empties the value when it refuses. Comparisons look at name and type, not at the
 * value.
 */
#include "vesk/core/Attribute.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "vesk/core/KitStatus.h"
#include "vesk/core/Memory.h"
#include "vesk/core/Strings.h"

namespace vesk::core {

namespace ValueType {
// These texts are what an attribute's type is compared with at run time. A type spelled
// differently matches no branch: it reads as an empty string and refuses to be set from text.
std::string string() { return "string"; }
std::string sint8() { return "sint8"; }
std::string sint16() { return "sint16"; }
std::string sint32() { return "sint32"; }
std::string sint64() { return "sint64"; }
std::string uint8() { return "uint8"; }
std::string uint16() { return "uint16"; }
std::string uint32() { return "uint32"; }
std::string uint64() { return "uint64"; }
std::string uint128() { return "uint128"; }
std::string ulong() { return "ulong"; }
std::string double_() { return "double"; }
std::string boolean() { return "boolean"; }
std::string bytepointer() { return "bytepointer"; }
std::string list_uint64() { return "list_uint64"; }
std::string vectorOfStrings() { return "vectorOfStrings"; }
std::string hexValue() { return "hexValue"; }
std::string vectorOfPayloads() { return "vectorOfPayloads"; }
}  // namespace ValueType

namespace {

// Nothing here escapes the separator, so an item must not contain it: {"a~b", "c"} and {"a", "b",
// "c"} are both stored as "a~b~c".
const char listSeparator[] = "~";

// A value is a few bytes, read and written in place and never handed to a device as a command
// buffer: the page alignment of those would give every value a page-aligned block of its own.
constexpr std::uint32_t valueAlignment = alignof(std::max_align_t);

// Null data skips the copy and leaves the bytes for the caller to fill, as setLittleEndian() does.
// The copy is bounded by the size the buffer really has, not by the size asked for.
Payload valueBuffer(const void* data, std::uint32_t size) {
  Payload buffer(size, valueAlignment);
  if (data != nullptr) memCopy(buffer.getData(), buffer.getSize(), data, buffer.getSize());
  return buffer;
}

// The value's first bytes, at most width of them, as the low end of an unsigned number; a value
// whose buffer could not be made reads as empty.
template <class Number>
Number readLittleEndian(const Payload& value, std::uint32_t width) {
  Number number = 0;
  if (value.getData() == nullptr) return number;
  // A short value is extended with zero bits and bytes past width are ignored. Bytes 34 12 read
  // with width 2 give 0x34 | 0x12 << 8 = 0x1234. The width must not exceed the size of Number, or
  // the shift would run past its bits.
  const std::uint32_t count = std::min(value.getSize(), width);
  for (std::uint32_t i = 0; i < count; ++i) number |= static_cast<Number>(Number(value.getData()[i]) << (8 * i));
  return number;
}

// An empty value reads as "-1". Otherwise the bytes are gathered unsigned and then reinterpreted:
// FE as sint8 is 254, which becomes -2. A value shorter than the type is not sign-extended, so a
// single FF read as sint16 is 255.
template <class Signed>
std::string signedText(const Payload& value) {
  if (value.getSize() == 0) return "-1";
  using Unsigned = std::make_unsigned_t<Signed>;
  const auto bits = readLittleEndian<Unsigned>(value, sizeof(Signed));
  return toString(static_cast<std::int64_t>(static_cast<Signed>(bits)));
}

// Reads the bytes in stored order, first byte highest, unlike the integer types. Leading zero
// bytes are dropped whole, so 00 00 12 30 leaves 12 30 to print. A buffer of zeros gives "0x0", a
// missing one an empty string.
std::string hexValueText(const Payload& value) {
  if (value.getData() == nullptr) return std::string();
  const std::uint8_t* begin = value.getData();
  const std::uint8_t* end = begin + value.getSize();
  const std::uint8_t* first = std::find_if(begin, end, [](std::uint8_t byte) { return byte != 0; });
  if (first == end) return "0x0";
  return "0x" + bytesToHex(first, static_cast<std::uint32_t>(end - first));
}

}  // namespace

// With this type the value reads as a hex dump and cannot be set from text.
Attribute::Attribute() : type(ValueType::bytepointer()) {}

Attribute::Attribute(const std::string& name, const std::string& displayName, const std::string& type)
    : name(name), displayName(displayName), type(type) {}

// Each of these constructors copies the definition first and then replaces its value. The type
// stays that of the definition, while the argument's C++ type decides how many bytes are stored: a
// std::uint8_t given to a uint32 definition stores one byte.
Attribute::Attribute(const Attribute& definition, const std::string& value) : Attribute(definition) { setValue(value); }
// Without this overload a string literal would pick the bool one, since pointer to bool is a
// built-in conversion and std::string needs a user-defined one.
Attribute::Attribute(const Attribute& definition, const char* value) : Attribute(definition) { setValue(value); }
Attribute::Attribute(const Attribute& definition, std::uint8_t value) : Attribute(definition) { setValue(value); }
Attribute::Attribute(const Attribute& definition, std::int8_t value) : Attribute(definition) { setValue(value); }
Attribute::Attribute(const Attribute& definition, bool value) : Attribute(definition) { setValue(value); }
Attribute::Attribute(const Attribute& definition, std::uint16_t value) : Attribute(definition) { setValue(value); }
Attribute::Attribute(const Attribute& definition, std::int16_t value) : Attribute(definition) { setValue(value); }
Attribute::Attribute(const Attribute& definition, std::uint32_t value) : Attribute(definition) { setValue(value); }
Attribute::Attribute(const Attribute& definition, std::int32_t value) : Attribute(definition) { setValue(value); }
// unsigned long long and unsigned long are distinct types even where both have 64 bits. With an
// overload for each, std::uint64_t finds an exact match whichever of them it names.
Attribute::Attribute(const Attribute& definition, unsigned long long value) : Attribute(definition) { setValue(value); }
Attribute::Attribute(const Attribute& definition, std::int64_t value) : Attribute(definition) { setValue(value); }
Attribute::Attribute(const Attribute& definition, unsigned long value) : Attribute(definition) { setValue(value); }
Attribute::Attribute(const Attribute& definition, const UInt128& value) : Attribute(definition) { setValue(value); }
Attribute::Attribute(const Attribute& definition, double value) : Attribute(definition) { setValue(value); }
Attribute::Attribute(const Attribute& definition, const void* data, std::uint32_t size) : Attribute(definition) {
  setValue(data, size);
}
Attribute::Attribute(const Attribute& definition, const std::vector<std::string>& value) : Attribute(definition) {
  setValue(value);
}
Attribute::Attribute(const Attribute& definition, const std::vector<std::uint64_t>& value) : Attribute(definition) {
  setValue(value);
}
Attribute::Attribute(const Attribute& definition, const std::vector<Payload>& value) : Attribute(definition) {
  setValue(value);
}
Attribute::Attribute(const Attribute& definition, const Payload& value) : Attribute(definition) {
  setPayload(value);
}

template <class Number>
void Attribute::setLittleEndian(Number number) {
  // The width comes from the argument's type, not from its magnitude: 5 as std::uint32_t is stored
  // as 05 00 00 00. Shifting instead of copying memory keeps this order on any host.
  constexpr std::uint32_t width = sizeof(Number);
  value = valueBuffer(nullptr, width);
  std::uint8_t* bytes = value.getData();
  if (bytes == nullptr) return;  // the allocation failure has been logged
  for (std::uint32_t i = 0; i < width; ++i) bytes[i] = static_cast<std::uint8_t>((number >> (8 * i)) & 0xFF);
}

void Attribute::setValue(const std::string& text) {
  // c_str() ends in the zero byte that the stored value keeps.
  value = valueBuffer(text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
}
void Attribute::setValue(const char* text) { setValue(std::string(text == nullptr ? "" : text)); }
void Attribute::setValue(std::uint8_t number) { setLittleEndian(number); }
// Signed numbers pass through the unsigned type of the same width, which keeps their two's
// complement pattern: -2 is stored as FE, the byte that signedText() turns back into -2.
void Attribute::setValue(std::int8_t number) { setLittleEndian(static_cast<std::uint8_t>(number)); }
void Attribute::setValue(bool truth) { setLittleEndian(static_cast<std::uint8_t>(truth ? 1 : 0)); }
void Attribute::setValue(std::uint16_t number) { setLittleEndian(number); }
void Attribute::setValue(std::int16_t number) { setLittleEndian(static_cast<std::uint16_t>(number)); }
void Attribute::setValue(std::uint32_t number) { setLittleEndian(number); }
void Attribute::setValue(std::int32_t number) { setLittleEndian(static_cast<std::uint32_t>(number)); }
void Attribute::setValue(unsigned long long number) { setLittleEndian(static_cast<std::uint64_t>(number)); }
void Attribute::setValue(std::int64_t number) { setLittleEndian(static_cast<std::uint64_t>(number)); }
// Widened first, so the value takes eight bytes even where unsigned long has only four.
void Attribute::setValue(unsigned long number) { setLittleEndian(static_cast<std::uint64_t>(number)); }
void Attribute::setValue(const UInt128& number) { setLittleEndian(number); }

void Attribute::setValue(double number) {
  std::uint64_t bits = 0;
  static_assert(sizeof(bits) == sizeof(number));
  // memcpy is the well-defined way to get at the bits of a double; a pointer cast would break the
  // aliasing rules.
  std::memcpy(&bits, &number, sizeof(bits));
  setLittleEndian(bits);
}

void Attribute::setValue(const void* data, std::uint32_t size) { value = valueBuffer(data, size); }

void Attribute::setValue(const std::vector<std::string>& items) { setValue(join(items, listSeparator)); }

// The numbers are stored as decimal text, not in binary: {1, 20} becomes "1~20" and a closing
// zero.
void Attribute::setValue(const std::vector<std::uint64_t>& numbers) {
  std::vector<std::string> texts;
  texts.reserve(numbers.size());
  for (const std::uint64_t number : numbers) texts.push_back(toString(number));
  setValue(texts);
}

void Attribute::setValue(const std::vector<Payload>& parts) {
  Payload joined;
  for (const Payload& part : parts) {
    std::uint8_t size[4];
    // Each part is preceded by its length in four bytes, low byte first, so a part of three bytes
    // starts with 03 00 00 00. The parts can therefore hold any bytes without a separator.
    for (int i = 0; i < 4; ++i) size[i] = static_cast<std::uint8_t>(part.getSize() >> (8 * i));
    // Parts beyond what one buffer holds leave no value rather than a cut one.
    if (!joined.append(size, sizeof(size)) || !joined.append(part)) {
      value = Payload();
      return;
    }
  }
  value = joined;
}

std::string Attribute::storedText() const {
  // The size test also protects the subtraction below: 0 - 1 would wrap to the largest 32-bit
  // length. The last byte is dropped unseen, so the value must have been stored with its closing
  // zero.
  if (value.getData() == nullptr || value.getSize() == 0) return std::string();
  return std::string(reinterpret_cast<const char*>(value.getData()), value.getSize() - 1);
}

std::string Attribute::getValueAsString() const {
  if (type == ValueType::boolean()) {
    // True only when the first byte is exactly 1; an empty value or any other byte reads as false.
    return boolToString(value.getSize() > 0 && readLittleEndian<std::uint8_t>(value, 1) == 1);
  }
  if (type == ValueType::bytepointer() || type == ValueType::list_uint64()) {
    // For list_uint64 this dumps the characters of the stored text, not the numbers: {1, 20} is
    // held as 31 7E 32 30 00.
    return bytesToHex(value);
  }
  if (type == ValueType::sint8()) return signedText<std::int8_t>(value);
  if (type == ValueType::sint16()) return signedText<std::int16_t>(value);
  if (type == ValueType::sint32()) return signedText<std::int32_t>(value);
  if (type == ValueType::sint64()) return signedText<std::int64_t>(value);
  if (type == ValueType::uint8() || type == ValueType::uint16() || type == ValueType::uint32() ||
      type == ValueType::uint64() || type == ValueType::ulong()) {
    // Up to eight bytes are read whatever the type's own width, so a value stored wider than its
    // type shows in full. An empty value gives 0 here, where the signed types give -1.
    return toString(readLittleEndian<std::uint64_t>(value, 8));
  }
  if (type == ValueType::uint128()) return readLittleEndian<UInt128>(value, 16).str();
  if (type == ValueType::string()) return storedText();
  if (type == ValueType::vectorOfStrings()) return join(getValueAsStrings(), listSeparator);
  if (type == ValueType::hexValue()) return hexValueText(value);
  return std::string();
}

Status Attribute::setValueFromString(const std::string& text) {
  const Status refused = KitStatus::invalidValueTypeProvidedForAttribute();
  Status result;
  const bool number = isNumeric(text) || isHexString(text);
  const bool integerType = type == ValueType::sint16() || type == ValueType::sint32() ||
                           type == ValueType::sint64() || type == ValueType::uint16() ||
                           type == ValueType::uint32() || type == ValueType::uint64() ||
                           type == ValueType::uint128() || type == ValueType::uint8() ||
                           type == ValueType::ulong();
  // Integers are read as unsigned 64-bit patterns, so a text beyond 64 bits is refused rather
  // than clamped; the signed types take the low bits of the pattern.
  const bool fits = number && type != ValueType::uint128() && fitsIn64Bits(text);
  // The 0 is only a placeholder: the integer branches that use it come after the one that refuses
  // a text that does not fit.
  const std::uint64_t bits = fits ? stringToInt<std::uint64_t>(text) : 0;

  if (integerType && !number) {
    result = refused;
  } else if (type == ValueType::boolean() && !isBoolean(text)) {
    result = refused;
  } else if (type == ValueType::list_uint64() || type == ValueType::vectorOfStrings() ||
             type == ValueType::bytepointer() || type == ValueType::vectorOfPayloads()) {
    result = refused;
  } else if (type == ValueType::string()) {
    setValue(text);
  } else if (type == ValueType::boolean()) {
    // isBoolean() has already been checked, so whatever is neither "0" nor "false" in any case
    // counts as true.
    setValue(!(text == "0" || equals(text, "false", true)));
  } else if (type == ValueType::uint128()) {
    // This branch has to stay ahead of the general range test below: fits is false for each
    // uint128 text, so that test would refuse them all.
    try {
      // The checked type refuses a text beyond 128 bits instead of dropping its high bits.
      setValue(UInt128(boost::multiprecision::checked_uint128_t(text)));
    } catch (const std::runtime_error&) {  // a bad digit or more than 128 bits
      result = refused;
    }
  } else if (type == ValueType::double_()) {
    try {
      setValue(std::stod(text));
    } catch (const std::logic_error&) {  // std::invalid_argument and std::out_of_range
      result = refused;
    }
  } else if (integerType && !fits) {
    result = refused;
  } else if (type == ValueType::sint16()) {
    // Only the low 16 bits are kept: the text "65535" has the pattern 0xFFFF and is stored as -1.
    setValue(static_cast<std::int16_t>(static_cast<std::uint16_t>(bits)));
  } else if (type == ValueType::sint32()) {
    setValue(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
  } else if (type == ValueType::sint64()) {
    setValue(static_cast<std::int64_t>(bits));
  } else if (type == ValueType::uint16()) {
    // Compared at 64 bits before narrowing; after the cast 65536 would already have become 0 and
    // passed.
    if (bits > std::numeric_limits<std::uint16_t>::max()) result = refused;
    else setValue(static_cast<std::uint16_t>(bits));
  } else if (type == ValueType::uint32()) {
    if (bits > std::numeric_limits<std::uint32_t>::max()) result = refused;
    else setValue(static_cast<std::uint32_t>(bits));
  } else if (type == ValueType::uint64()) {
    setValue(static_cast<unsigned long long>(bits));
  } else if (type == ValueType::uint8()) {
    if (bits > std::numeric_limits<std::uint8_t>::max()) result = refused;
    else setValue(static_cast<std::uint8_t>(bits));
  } else if (type == ValueType::ulong()) {
    // Limited to 32 bits although the setter stores eight bytes, so the accepted range is the same
    // whether unsigned long has 32 or 64 bits: 4294967295 is taken, 4294967296 refused.
    if (bits > std::numeric_limits<std::uint32_t>::max()) result = refused;
    else setValue(static_cast<unsigned long>(bits));
  } else {
    result = refused;
  }

  // Refusals meet here, so a failed call leaves no value at all rather than the previous one. A
  // caller that wants to keep the old value must save it first.
  if (result == refused) value = Payload();
  return result;
}

std::vector<std::string> Attribute::getValueAsStrings() const {
  const std::string text = storedText();
  // An empty text means no items, so a list holding a single empty string reads back as an empty
  // list.
  if (text.empty()) return {};
  return splitString(text, listSeparator);
}

bool Attribute::operator==(const Attribute& other) const {
  // The name is matched without regard to case, the type exactly.
  return equals(name, other.name, true) && type == other.type;
}

bool Attribute::operator<(const Attribute& other) const {
  // Only ASCII letters are folded, independent of the locale. Folding upwards matters for the
  // characters between the two cases: '_' is 95 and 'A' is 65, so "aab" sorts before "a_b".
  const auto upper = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; };
  // The type plays no part in the order. An ordered container using it treats names that differ
  // only in case as one key, even when their types differ and operator== calls them unequal.
  return std::lexicographical_compare(name.begin(), name.end(), other.name.begin(), other.name.end(),
                                      [&](char a, char b) {
                                        // Without the cast, bytes above 0x7F would be negative
                                        // where char is signed and sort ahead of the letters.
                                        return upper(static_cast<unsigned char>(a)) <
                                               upper(static_cast<unsigned char>(b));
                                      });
}

}  // namespace vesk::core
