#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

#include "vesk/core/Payload.h"
#include "vesk/core/Status.h"

namespace vesk::core {

// The names of the value types; the type name of an Attribute says how its bytes are read.
namespace ValueType {
std::string string();
std::string sint8();
std::string sint16();
std::string sint32();
std::string sint64();
std::string uint8();
std::string uint16();
std::string uint32();
std::string uint64();
std::string uint128();
std::string ulong();
std::string double_();
std::string boolean();
std::string bytepointer();
std::string list_uint64();
std::string vectorOfStrings();
std::string hexValue();
std::string vectorOfPayloads();
}  // namespace ValueType

using UInt128 = boost::multiprecision::uint128_t;

// One named, typed property value. The value is raw little-endian bytes; copies share them until
// a setter gives one of them a new buffer. Without a value an Attribute is a definition.
class Attribute {
 public:
  Attribute();
  Attribute(const std::string& name, const std::string& displayName, const std::string& type);

  // A copy of the definition with the value set as the matching setValue sets it.
  Attribute(const Attribute& definition, const std::string& value);
  Attribute(const Attribute& definition, const char* value);
  Attribute(const Attribute& definition, std::uint8_t value);
  Attribute(const Attribute& definition, std::int8_t value);
  Attribute(const Attribute& definition, bool value);
  Attribute(const Attribute& definition, std::uint16_t value);
  Attribute(const Attribute& definition, std::int16_t value);
  Attribute(const Attribute& definition, std::uint32_t value);
  Attribute(const Attribute& definition, std::int32_t value);
  Attribute(const Attribute& definition, unsigned long long value);
  Attribute(const Attribute& definition, std::int64_t value);
  Attribute(const Attribute& definition, unsigned long value);
  Attribute(const Attribute& definition, const UInt128& value);
  Attribute(const Attribute& definition, double value);
  Attribute(const Attribute& definition, const void* data, std::uint32_t size);
  Attribute(const Attribute& definition, const std::vector<std::string>& value);
  Attribute(const Attribute& definition, const std::vector<std::uint64_t>& value);
  Attribute(const Attribute& definition, const std::vector<Payload>& value);
  Attribute(const Attribute& definition, const Payload& value);  // shares the payload

  std::string getName() const { return name; }
  std::string getDisplayName() const { return displayName; }
  std::string getDescription() const { return description; }
  std::string getType() const { return type; }
  std::uint32_t getSize() const { return value.getSize(); }
  // The stored buffer itself: writes through it are seen by every copy that shares it.
  Payload& getPayload() { return value; }
  const Payload& getPayload() const { return value; }

  void setDescription(const std::string& text) { description = text; }
  void setPayload(const Payload& payload) { value = payload; }

  void setValue(const std::string& text);
  void setValue(const char* text);
  void setValue(std::uint8_t number);
  void setValue(std::int8_t number);
  void setValue(bool truth);
  void setValue(std::uint16_t number);
  void setValue(std::int16_t number);
  void setValue(std::uint32_t number);
  void setValue(std::int32_t number);
  void setValue(unsigned long long number);  // "uint64"
  void setValue(std::int64_t number);
  void setValue(unsigned long number);  // "ulong"
  void setValue(const UInt128& number);
  void setValue(double number);
  void setValue(const void* data, std::uint32_t size);
  void setValue(const std::vector<std::string>& items);
  void setValue(const std::vector<std::uint64_t>& numbers);
  void setValue(const std::vector<Payload>& parts);

  // Text forms by the type name; see Attribute.cpp for the rules of each direction.
  std::string getValueAsString() const;
  Status setValueFromString(const std::string& text);
  std::vector<std::string> getValueAsStrings() const;

  // Names compare ignoring ASCII case; the type name compares exactly.
  bool operator==(const Attribute& other) const;
  bool operator!=(const Attribute& other) const { return !(*this == other); }
  bool operator<(const Attribute& other) const;

 private:
  template <class Number>
  void setLittleEndian(Number number);
  // The stored text: every byte but the last, which is the string setter's terminating zero.
  std::string storedText() const;

  std::string name;
  std::string displayName;
  std::string description;
  Payload value;
  std::string type;
};

}  // namespace vesk::core
