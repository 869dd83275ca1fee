/*
 * Checks that the prompt prints its question once for each line it reads and answers with null for
 * consent or a "Cancelled" result for refusal. Two tests pass streams to ask() and also look at
 * what it leaves unread; the last calls ask() without arguments in a child process whose standard
 * descriptors point at files. The expected screen text is one prompt repeated as often as the
 * question should appear.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>

#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "vesk/core/File.h"
#include "vesk/interfaces/cli/cliframework/ConfirmationPrompt.h"

namespace cli::framework {
namespace {

const ConfirmationPrompt prompt("WARNING! You have selected to delete the namespace!", "Proceed with the delete?", true);
const std::string oncePrompted = "WARNING! You have selected to delete the namespace!\nProceed with the delete? (Y|N): ";

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

TEST(ConfirmationPrompt, Answers) {
  struct Case {
    const char* input;
    bool confirmed;
    int prompts;
    const char* rest;  // what a later read gets
  };
  // The first character of a line decides: "yes please" confirms, while " y" and "\r\n" refuse
  // because a space or a carriage return is an answer too. Only an empty line asks again, and the
  // end of input refuses. So "\n" prompts twice: once for the empty line and once more before the
  // end is met.
  const Case cases[] = {
      {"y\n", true, 1, ""},
      {"Y\nnext\n", true, 1, "next\n"},
      {"yes please\nnext\n", true, 1, "next\n"},
      {"y", true, 1, ""},
      {"N\n", false, 1, ""},
      {"no\nnext\n", false, 1, "next\n"},
      {" y\n", false, 1, ""},
      {"\r\n", false, 1, ""},
      {"\ny\n", true, 2, ""},
      {"\n\nn\n", false, 3, ""},
      {"", false, 1, ""},
      {"\n", false, 2, ""},
  };
  for (const Case& c : cases) {
    std::istringstream answers(c.input);
    std::ostringstream prompts;
    const auto result = prompt.ask(answers, prompts);
    EXPECT_EQ(result == nullptr, c.confirmed) << c.input;
    if (result != nullptr) {
      EXPECT_EQ(result->output(), "Cancelled");
      EXPECT_EQ(result->getErrorCode(), ErrorCode::success);
    }
    EXPECT_EQ(prompts.str(), repeated(oncePrompted, c.prompts)) << c.input;
    // Iterating over the buffer works even when the stream has its eof bit set, and shows that
    // exactly one answer line was consumed: "Y\nnext\n" leaves "next\n".
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(answers), {}), c.rest) << c.input;
    EXPECT_TRUE(answers.good() || answers.eof()) << c.input;
  }
  EXPECT_EQ(prompt.getMessage(), "WARNING! You have selected to delete the namespace!");
  EXPECT_TRUE(prompt.getFlag());
}

// Input that ends once, as a terminal does on Ctrl-D, with a line typed later behind it.
class TerminalInput : public std::streambuf {
 public:
  int reads = 0;

 protected:
  // The first call reports the end of input, the second exposes the typed line. The get area
  // points into the member string, so no copy is made.
  int_type underflow() override {
    if (++reads == 1) return traits_type::eof();
    setg(later.data(), later.data(), later.data() + later.size());
    return traits_type::to_int_type(later[0]);
  }

 private:
  std::string later = "late line\n";
};

TEST(ConfirmationPrompt, EndOfInputRefusesWithoutWaitingForAnotherLine) {
  TerminalInput terminal;
  std::istream answers(&terminal);
  std::ostringstream prompts;
  EXPECT_NE(prompt.ask(answers, prompts), nullptr);
  EXPECT_EQ(terminal.reads, 1);
  EXPECT_EQ(prompts.str(), oncePrompted);
  std::string line;
  // getline fails at once on a stream whose eof or fail bit is set, so success here shows that
  // ask() left the stream usable.
  EXPECT_TRUE(std::getline(answers, line));
  EXPECT_EQ(line, "late line");
}

TEST(ConfirmationPrompt, UsesStandardErrorAndStandardInput) {
  struct Case {
    std::string input;
    int exitCode;  // 0 confirmed, 1 cancelled
    int prompts;
  };
  const Case cases[] = {{"\ny\n", 0, 2}, {"N\n", 1, 1}, {"", 1, 1}};
  for (const Case& c : cases) {
    quillon::test::TempDir folder;
    const std::string in = folder.file("in"), out = folder.file("out"), err = folder.file("err");
    ASSERT_TRUE(vesk::core::File::writeText(in, c.input, false));
    // The descriptors are replaced in the child, so the test runner keeps its own. Exit codes 2
    // (wrong result) and 3 (failed setup) match no case and cannot pass for an answer.
    const int code = quillon::test::runInChild([&] {
      const int input = open(in.c_str(), O_RDONLY);
      const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int error = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (input < 0 || output < 0 || error < 0) return 3;
      if (dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(error, 2) < 0) return 3;
      const auto result = prompt.ask();
      if (result == nullptr) return 0;
      return result->output() == "Cancelled" && result->getErrorCode() == 0 ? 1 : 2;
    });
    EXPECT_EQ(code, c.exitCode) << c.input;
    EXPECT_EQ(vesk::core::File::readText(err), repeated(oncePrompted, c.prompts)) << c.input;
    EXPECT_EQ(vesk::core::File::readText(out), "") << c.input;
  }
}

}  // namespace
}  // namespace cli::framework
