#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillon::test {

// An argc/argv pair over copies of the given words, as a program receives its arguments.
class ArgumentVector {
 public:
  explicit ArgumentVector(std::vector<std::string> words) : words(std::move(words)) {
    for (std::string& word : this->words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
  }
  ArgumentVector(const ArgumentVector&) = delete;
  ArgumentVector& operator=(const ArgumentVector&) = delete;

  int argc() const { return static_cast<int>(words.size()); }
  char** argv() { return pointers.data(); }

 private:
  std::vector<std::string> words;
  std::vector<char*> pointers;
};

// The words each followed by one blank, to name a command line in a failure message.
inline std::string joinWords(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += word + " ";
  return text;
}

}  // namespace quillon::test
