#pragma once

#include <cstdint>
#include <string>

namespace vesk::core {

// Families of status codes.
namespace StatusCategory {
constexpr std::int32_t kit = 0;
constexpr std::int32_t system = 1;
constexpr std::int32_t feature = 10;
constexpr std::int32_t job = 11;
}  // namespace StatusCategory

// The kit's result value. Equality looks at category and code only, so a status received
// from outside matches a catalogue entry whatever its message says.
class Status {
 public:
  Status();
  Status(std::int32_t category, std::int32_t code, std::string message);

  bool operator==(const Status& other) const { return code == other.code && category == other.category; }
  bool operator!=(const Status& other) const { return !(*this == other); }

  std::int32_t getCode() const { return code; }
  std::int32_t getCategory() const { return category; }
  std::string getMessage() const { return message; }

  void setCode(std::int32_t value) { code = value; }
  void setCategory(std::int32_t value) { category = value; }
  void setMessage(const std::string& value) { message = value; }

  void set(std::int32_t newCategory, std::int32_t newCode);
  void set(std::int32_t newCategory, std::int32_t newCode, const std::string& newMessage);
  bool is(std::int32_t expectedCategory, std::int32_t expectedCode) const;

  // "Category: c\nCode: n\nMessage: m", no line feed at the end.
  std::string toString() const;

 private:
  std::int32_t code;
  std::string message;
  std::int32_t category;
};

}  // namespace vesk::core
