/*
 * Checks that a result renders itself through one of its five form methods, chosen by the stored
 * output type, and that the type can be set directly or through a map of options. NamedForms
 * answers with the name of the form, so a wrong dispatch shows up as a wrong word. The error code
 * and formatString are checked on their own, and no test shares state with another.
 */
#include <gtest/gtest.h>

#include <string>

#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace cli::framework {
namespace {

// Each form names itself, so the dispatch can be seen.
class NamedForms : public ResultBase {
 public:
  std::string outputText() const override { return "text"; }
  std::string outputXml() const override { return "xml"; }
  std::string outputEsxXml() const override { return "esx"; }
  std::string outputJson() const override { return "json"; }
  std::string outputCSV() const override { return "csv"; }
};

TEST(ResultBase, StartsAsSuccessInText) {
  NamedForms result;
  EXPECT_EQ(result.getErrorCode(), ErrorCode::success);
  EXPECT_EQ(result.getOutputType(), OutputType::text);
  EXPECT_EQ(result.output(), "text");
}

TEST(ResultBase, OutputPicksTheFormOfTheType) {
  struct Case {
    // A plain number, so that the table can hold values outside the enumeration: 3 shares the text
    // form, while 6, -1 and 1000 must give an empty string.
    std::int32_t type;
    const char* rendered;
  };
  const Case cases[] = {
      {0, "text"}, {1, "xml"}, {2, "esx"}, {3, "text"}, {4, "json"}, {5, "csv"}, {6, ""}, {-1, ""}, {1000, ""},
  };
  for (const Case& c : cases) {
    NamedForms result;
    result.setOutputType(static_cast<OutputType>(c.type));
    EXPECT_EQ(result.output(), c.rendered) << "type " << c.type;
  }
}

TEST(ResultBase, OutputOption) {
  struct Case {
    std::map<std::string, std::string> options;
    bool accepted;
    OutputType type;
  };
  const Case cases[] = {
      {{}, true, OutputType::esxXml},
      {{{"-all", ""}}, true, OutputType::esxXml},
      {{{"-output", "JSON"}}, true, OutputType::json},
      {{{"-output", "Json"}}, true, OutputType::json},
      {{{"-output", "csv"}}, true, OutputType::csv},
      {{{"-output", "NvmXml"}}, true, OutputType::xml},
      {{{"-output", "text"}}, true, OutputType::text},
      {{{"-output", "esx"}}, true, OutputType::esxXml},
      {{{"-output", "table"}}, false, OutputType::esxXml},
      {{{"-output", ""}}, false, OutputType::esxXml},
      {{{"-OUTPUT", "json"}}, true, OutputType::esxXml},  // the key is exact
  };
  for (const Case& c : cases) {
    NamedForms result;
    // Starts from a type other than the default, to show when it is left alone. A missing key is
    // accepted and "table" is refused, yet both leave esxXml in place.
    result.setOutputType(OutputType::esxXml);
    EXPECT_EQ(result.setOutputOption(c.options), c.accepted);
    EXPECT_EQ(result.getOutputType(), c.type);
  }
}

TEST(ResultBase, ErrorCodeIsKept) {
  NamedForms result;
  result.setErrorCode(-7);
  EXPECT_EQ(result.getErrorCode(), -7);
}

TEST(FormatString, NeverTruncates) {
  // With 5000 characters in the middle, a result cut at a fixed buffer size would lose the closing
  // words of the message.
  const std::string name(5000, 'n');
  const std::string text = formatString("CommandSpecId %d of Feature %s is not supported in the current context.", 7,
                                        name.c_str());
  EXPECT_EQ(text, "CommandSpecId 7 of Feature " + name + " is not supported in the current context.");
  EXPECT_EQ(formatString("%s", ""), "");
  EXPECT_EQ(formatString("100%% %d", -3), "100% -3");
}

}  // namespace
}  // namespace cli::framework
