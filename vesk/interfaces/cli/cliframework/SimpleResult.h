#pragma once

// A result of one text: a confirmation, and the value of every property of the composite results.

#include <string>

#include "vesk/interfaces/cli/cliframework/OutputText.h"
#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace cli::framework {

class SimpleResult : public ResultBase {
 public:
  // A text is one line unless the tool lays it out itself: most hold what drives, the features
  // library or the user gave.
  explicit SimpleResult(const std::string& text, TextLayout layout = TextLayout::oneLine);

  std::string outputText() const override;
  std::string printedText() const override;
  std::string outputXml() const override;
  std::string outputEsxXml() const override;
  std::string outputJson() const override;
  std::string outputCSV() const override;

 protected:
  const std::string& getText() const { return text; }
  void setText(const std::string& value) { text = value; }
  TextLayout getLayout() const { return layout; }

 private:
  std::string text;
  TextLayout layout;
};

}  // namespace cli::framework
