#pragma once

// Checks for tests of the result classes.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "support/ParserCheck.h"
#include "vesk/interfaces/cli/cliframework/SimpleResult.h"

namespace quillon::test {

// The rendering a result gives when its output type is type.
inline std::string rendered(cli::framework::ResultBase& result, cli::framework::OutputType type) {
  result.setOutputType(type);
  return result.output();
}

struct FormCase {
  cli::framework::OutputType type;
  std::string output;
};

// Each rendering is exactly as expected, and the JSON and XML ones, when not empty, parse.
inline void expectForms(cli::framework::ResultBase& result, std::initializer_list<FormCase> cases) {
  using cli::framework::OutputType;
  for (const FormCase& c : cases) {
    const std::string output = rendered(result, c.type);
    EXPECT_EQ(output, c.output) << "as output type " << static_cast<int>(c.type);
    if (output.empty()) continue;
    if (c.type == OutputType::json) {
      EXPECT_TRUE(parsesAsJson(output)) << output;
    } else if (c.type == OutputType::xml || c.type == OutputType::esxXml) {
      EXPECT_TRUE(parsesAsXml(output)) << output;
    }
  }
}

// A value result that counts its own destruction, to show who owns it.
class DestructionProbe : public cli::framework::SimpleResult {
 public:
  explicit DestructionProbe(int& destroyed) : SimpleResult("probe"), destroyed(destroyed) {}
  ~DestructionProbe() override { ++destroyed; }
  DestructionProbe(const DestructionProbe&) = delete;
  DestructionProbe& operator=(const DestructionProbe&) = delete;

 private:
  int& destroyed;
};

}  // namespace quillon::test
