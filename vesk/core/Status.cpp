/*
 * Sets a result value's category, code and message, and turns them into text; a default-made
 * status is the success value, category 0 and code 0.
 */
#include "vesk/core/Status.h"

#include <utility>

namespace vesk::core {

Status::Status() : code(0), message("Completed successfully."), category(StatusCategory::kit) {}

Status::Status(std::int32_t category, std::int32_t code, std::string message)
    : code(code), message(std::move(message)), category(category) {}

// The message is kept, so text from an earlier status remains until it is replaced.
void Status::set(std::int32_t newCategory, std::int32_t newCode) {
  category = newCategory;
  code = newCode;
}

void Status::set(std::int32_t newCategory, std::int32_t newCode, const std::string& newMessage) {
  set(newCategory, newCode);
  message = newMessage;
}

bool Status::is(std::int32_t expectedCategory, std::int32_t expectedCode) const {
  return category == expectedCategory && code == expectedCode;
}

std::string Status::toString() const {
  return "Category: " + std::to_string(category) + "\nCode: " + std::to_string(code) + "\nMessage: " + message;
}

}  // namespace vesk::core
