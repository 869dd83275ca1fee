#pragma once

// A result of one text: a confirmation, and the value of every property of the composite results.

#include <string>

#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace cli::framework {

class SimpleResult : public ResultBase {
 public:
  explicit SimpleResult(const std::string& text);

  std::string outputText() const override;
  std::string outputXml() const override;
  std::string outputEsxXml() const override;
  std::string outputJson() const override;
  std::string outputCSV() const override;

 protected:
  const std::string& getText() const { return text; }
  void setText(const std::string& value) { text = value; }

 private:
  std::string text;
};

}  // namespace cli::framework
