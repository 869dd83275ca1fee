/*
 * Checks the option rules that features share through FeatureBase::validate. Each case fills the
 * options of a parsed command and expects either null, meaning accepted, or a syntax error with
 * one exact message. Targets and properties are the same in each case.
 */
#include <gtest/gtest.h>

#include "vesk/interfaces/cli/cliframework/FeatureBase.h"

namespace cli::framework {
namespace {

// Adds no behaviour to the base class, so the results come from the shared validation alone.
class PlainFeature : public FeatureBase {
 public:
  std::unique_ptr<ResultBase> run(const CommandSpec&, const ParsedCommand&) override { return nullptr; }
  void getPaths(std::vector<CommandSpec>&) override {}
};

TEST(FeatureBase, CommonOptionChecks) {
  const std::string outputMessage = "Syntax Error: Option 'output' expects 'text', 'nvmxml' or 'json'.";
  struct Case {
    PartValues options;
    std::string error;  // "" when the options pass
  };
  // Values of -output match in any case, but "csv" and "xml" are refused although output types of
  // those names exist. An empty value is refused with the same message as an unknown one.
  const Case cases[] = {
      {{}, ""},
      {{{"-all", ""}}, ""},
      {{{"-display", "Name,Size"}}, ""},
      {{{"-help", ""}}, ""},
      {{{"-all", ""}, {"-display", "Name"}},
       "Syntax Error: Options 'all' and 'display' cannot be used together."},
      {{{"-all", "x"}}, "Syntax Error: Option 'all' does not accept a value."},
      {{{"-display", ""}}, "Syntax Error: A value is required for the option 'display'."},
      {{{"-help", "x"}}, "Syntax Error: Option 'help' does not accept a value."},
      {{{"-output", "JSON"}}, ""},
      {{{"-output", "esx"}}, ""},
      {{{"-output", "NvmXml"}}, ""},
      {{{"-output", "Text"}}, ""},
      {{{"-output", "csv"}}, outputMessage},
      {{{"-output", "xml"}}, outputMessage},
      {{{"-output", ""}}, outputMessage},
      // Checks stop at the first failure.
      {{{"-all", "x"}, {"-output", "bad"}}, "Syntax Error: Option 'all' does not accept a value."},
      // Names are exact: other cases are not these options.
      {{{"-ALL", "x"}, {"-Output", "bad"}}, ""},
  };
  PlainFeature feature;
  for (const Case& c : cases) {
    ParsedCommand parsed;
    parsed.options = c.options;
    // A target and a property with empty values are present even in the accepted cases: these
    // checks look at the options only.
    parsed.targets = {{"-korvossd", ""}};
    parsed.properties = {{"Name", ""}};
    const std::unique_ptr<ResultBase> result = feature.validate(parsed);
    if (c.error.empty()) {
      EXPECT_EQ(result, nullptr) << (result ? result->outputText() : "");
    } else {
      ASSERT_NE(result, nullptr) << c.error;
      EXPECT_EQ(result->getErrorCode(), ErrorCode::syntaxError);
      EXPECT_EQ(result->outputText(), c.error);
    }
  }
}

}  // namespace
}  // namespace cli::framework
