// The README's examples: every line of its fenced code blocks that begins with "quillon " (or
// "$ quillon "), run as typed, in the README's order, on the built program against the stand-in,
// in one working folder and one drive state. Each must end with the code its comment gives
// ("# exit 8"), 0 when it gives none; "answer n" in the comment is what standard input holds,
// "y" otherwise. The lines that follow a "$ quillon " line in its block, up to the next "$ " line,
// are what it prints on standard output, exactly. The files the examples name are made here, as
// the README describes them.

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "CLI/DeviceCommands.h"

namespace quillon::test {
namespace {

struct Example {
  std::size_t lineNumber;  // in the README
  std::string line;        // after "quillon "
  int status;
  std::string input;
  std::optional<std::string> output;  // what it prints, when the README shows it
};

// Characters a shell would read differently from the blank-separated words the test runs.
constexpr char shellCharacters[] = "'\"\\|&;<>()$`*?[]{}!";

std::string readmeText() { return vesk::core::File::readText(QUILLON_README); }

// The example a README line holds, or false when it holds none.
bool readExample(const std::string& text, std::size_t lineNumber, Example& example) {
  static const std::regex form(R"(^(?:\$ )?quillon ([^#]*?)\s*(?:#(.*))?$)");
  static const std::regex exitCode(R"(\bexit (\d+)\b)");
  static const std::regex answer(R"(\banswer ([^\s:,;]+))");
  std::smatch match;
  if (!std::regex_match(text, match, form)) return false;
  const std::string comment = match[2].str();
  std::smatch detail;
  example = {lineNumber, match[1].str(), 0, "y\n", std::nullopt};
  if (std::regex_search(comment, detail, exitCode)) example.status = std::stoi(detail[1].str());
  if (std::regex_search(comment, detail, answer)) example.input = detail[1].str() + "\n";
  return true;
}

std::vector<Example> readmeExamples(const std::string& readme) {
  std::vector<Example> examples;
  bool fenced = false;
  bool shown = false;  // the lines now read are the output of the last example
  std::size_t lineNumber = 0;
  for (const auto& text : textLines(readme)) {
    ++lineNumber;
    if (text.rfind("```", 0) == 0) {
      fenced = !fenced;
      shown = false;
      continue;
    }
    if (!fenced) continue;
    Example example;
    if (readExample(text, lineNumber, example)) {
      examples.push_back(example);
      shown = text.rfind("$ ", 0) == 0;
    } else if (text.rfind("$ ", 0) == 0) {
      shown = false;
    } else if (shown) {
      examples.back().output = examples.back().output.value_or("") + text + "\n";
    }
  }
  return examples;
}

// The entry file the README shows: its first fenced block marked "xml".
std::string readmeEntryFile(const std::string& readme) {
  static const std::regex block("```xml\n([^`]*)```");
  std::smatch match;
  return std::regex_search(readme, match, block) ? match[1].str() : std::string();
}

TEST(ReadmeExampleLines, AreReadWithTheirCodesAndAnswers) {
  const struct {
    const char* text;
    bool example;
    const char* line;
    int status;
    const char* input;
  } cases[] = {
      {"quillon show -korvossd", true, "show -korvossd", 0, "y\n"},
      {"$ quillon show -korvossd 9      # exit 3: no such drive", true, "show -korvossd 9", 3, "y\n"},
      {"quillon delete -korvossd 1   # answer n: Cancelled, exit 0", true, "delete -korvossd 1", 0, "n\n"},
      {"quillon load -help -korvossd # exit 201", true, "load -help -korvossd", 201, "y\n"},
      {"bash scripts/demo.sh", false, "", 0, ""},
      {"  quillon version", false, "", 0, ""},
      {"quillonx version", false, "", 0, ""},
  };
  for (const auto& c : cases) {
    Example example;
    ASSERT_EQ(readExample(c.text, 1, example), c.example) << c.text;
    if (!c.example) continue;
    EXPECT_EQ(example.line, c.line) << c.text;
    EXPECT_EQ(example.status, c.status) << c.text;
    EXPECT_EQ(example.input, c.input) << c.text;
  }
  const auto examples = readmeExamples(
      "quillon a\n```\nquillon b\ntext\n```\nquillon c\n```sh\n$ quillon d\n```\n"
      "```\n$ quillon e\n{\n\t\"x\":1\n}\n$ quillon f   # exit 3\n$ ls\nfile\n```\n```\n$ quillon g\n\n```\n");
  ASSERT_EQ(examples.size(), 5u);
  EXPECT_EQ(examples[0].line, "b");
  EXPECT_EQ(examples[0].lineNumber, 3u);
  EXPECT_FALSE(examples[0].output);  // a line without "$ " shows no output
  EXPECT_EQ(examples[1].line, "d");
  EXPECT_FALSE(examples[1].output);
  EXPECT_EQ(examples[2].output, std::optional<std::string>("{\n\t\"x\":1\n}\n"));
  EXPECT_FALSE(examples[3].output);  // what another command prints is not its output
  EXPECT_EQ(examples[4].output, std::optional<std::string>("\n"));
}

class ReadmeExamples : public DeviceCommandTest {
 protected:
  // What the examples expect in the folder they run in.
  void makeExampleFiles(const std::string& readme) const {
    const std::string work = workFolder() + "/";
    ASSERT_TRUE(vesk::core::File::writeText(work + "fw.bin", "KORVO-SIM-FIRMWARE SIM10180\n", false));
    boost::filesystem::create_directories(work + "firmware");
    ASSERT_TRUE(vesk::core::File::writeText(work + "firmware/fw-190.bin", "KORVO-SIM-FIRMWARE SIM10190\n", false));
    const std::string entries = readmeEntryFile(readme);
    ASSERT_FALSE(entries.empty()) << "the README shows no entry file";
    ASSERT_TRUE(vesk::core::File::writeText(work + "entries.xml", entries, false));
  }
};

TEST_F(ReadmeExamples, EveryExampleEndsWithTheCodeTheReadmeGives) {
  const std::string readme = readmeText();
  ASSERT_FALSE(readme.empty()) << QUILLON_README;
  makeExampleFiles(readme);
  const auto examples = readmeExamples(readme);
  std::set<std::string> verbs;
  for (const Example& example : examples) {
    const std::string where = "README.md:" + std::to_string(example.lineNumber) + ": quillon " + example.line;
    EXPECT_EQ(example.line.find_first_of(shellCharacters), std::string::npos) << where << ": not typed as it stands";
    const ProgramRun result = run(example.line, example.input);
    EXPECT_EQ(result.status, example.status) << where << "\n" << result.out << result.err;
    if (example.output) {
      EXPECT_EQ(result.out, *example.output) << where;
    }
    verbs.insert(example.line.substr(0, example.line.find(' ')));
  }
  std::cout << "ran " << examples.size() << " README examples\n";
  for (const char* verb : {"show", "set", "load", "start", "stop", "reset", "dump", "delete", "create", "attach",
                           "detach"}) {
    EXPECT_EQ(verbs.count(verb), 1u) << "no README example of " << verb;
  }
}

}  // namespace
}  // namespace quillon::test
