#pragma once

// A failure: an error code, a message and an optional prefix, printed with a label that follows
// the code ("Out of Memory" for 2, "Syntax Error" for 201, "Error" otherwise).

#include <cstdint>
#include <string>

#include "vesk/interfaces/cli/cliframework/SimpleResult.h"

namespace cli::framework {

class ErrorResult : public SimpleResult {
 public:
  // The message is one line unless the layout says it is the tool's own (SimpleResult).
  ErrorResult(std::int32_t code, const std::string& message, const std::string& prefix,
              TextLayout layout = TextLayout::oneLine);
  // Code 1 and an empty message; the argument is the prefix, not the message.
  explicit ErrorResult(const std::string& prefix);

  std::string getErrorString() const;

  // "prefix: " when there is a prefix, then "Label: message". Every call logs "Labelmessage"
  // as an error line of the framework log.
  std::string outputText() const override;
  // The text form escaped as the message's layout says.
  std::string printedText() const override;
  // The error element around the text form; the candidates of a syntax error are never in it.
  std::string outputXml() const override;
  // "ERROR: " and this object's own text form (plain text, not XML) as printed, in well-formed
  // UTF-8.
  std::string outputEsxXml() const override;
  std::string outputJson() const override;
  std::string outputCSV() const override;

 protected:
  const std::string& getMessage() const { return getText(); }
  void setMessage(const std::string& message) { setText(message); }

 private:
  std::string prefix;
};

}  // namespace cli::framework
