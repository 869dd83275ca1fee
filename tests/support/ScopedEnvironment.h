/*
 * Swaps in a process-wide value and puts the old one back on destruction, so overlapping objects
 * for one variable must end in reverse order.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace quillon::test {

// Sets an environment variable for one test, restoring the old value afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::string& value) : name(std::move(name)) {
    // The parameter is already moved from, hence this->name; the old text is copied before setenv
    // can invalidate the pointer.
    if (const char* old = std::getenv(this->name.c_str())) previous = old;
    setenv(this->name.c_str(), value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    // Without a value the variable was unset; one set to an empty string comes back empty.
    if (previous) {
      setenv(name.c_str(), previous->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name;
  std::optional<std::string> previous;
};

}  // namespace quillon::test
