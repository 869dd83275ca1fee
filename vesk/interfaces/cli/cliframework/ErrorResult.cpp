/*
 * Renders one failure in each output form. outputText joins prefix, label and message, and the
 * other forms escape or wrap that string, so a change to it shows in all of them. The calls
 * qualified with ErrorResult:: bypass a derived class's override, which keeps its additions out of
 * the XML, JSON and CSV forms.
 */
#include "vesk/interfaces/cli/cliframework/ErrorResult.h"

#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/OutputCsv.h"
#include "vesk/interfaces/cli/cliframework/OutputText.h"
#include "vesk/interfaces/cli/cliframework/OutputXml.h"
#include "vesk/interfaces/cli/cliframework/Utf8.h"

namespace cli::framework {

ErrorResult::ErrorResult(std::int32_t code, const std::string& message, const std::string& prefix,
                         TextLayout layout)
    : SimpleResult(message, layout), prefix(prefix) {
  CLI_TRACE_SCOPE();
  setErrorCode(code);
}

// The message starts out empty; a derived class can fill it later through setMessage.
ErrorResult::ErrorResult(const std::string& prefix) : ErrorResult(ErrorCode::genericError, "", prefix) {}

std::string ErrorResult::getErrorString() const {
  CLI_TRACE_SCOPE();
  switch (getErrorCode()) {
    case ErrorCode::outOfMemory: return "Out of Memory";
    case ErrorCode::syntaxError: return "Syntax Error";
    default: return "Error";
  }
}

std::string ErrorResult::outputText() const {
  CLI_TRACE_SCOPE();
  const std::string label = getErrorString();
  LogStream& log = frameworkLog();
  log.setLevel(LogLevel::error);
  log.writeLine(label + getMessage());
  // With the prefix "X", code 201 and the message "bad" this gives "X: Syntax Error: bad"; without
  // a prefix it starts at the label.
  return (prefix.empty() ? std::string() : prefix + ": ") + label + ": " + getMessage();
}

std::string ErrorResult::printedText() const { return escapeText(ErrorResult::outputText(), getLayout()); }

std::string ErrorResult::outputXml() const {
  CLI_TRACE_SCOPE();
  return "<" + ERROR_TAG + " " + TYPE_TAG + "=\"" + std::to_string(getErrorCode()) + "\">" +
         escapeXmlContent(ErrorResult::outputText()) + "</" + ERROR_TAG + ">\n";
}

std::string ErrorResult::outputEsxXml() const {
  CLI_TRACE_SCOPE();
  // This call is virtual, unlike the qualified ones, so a class that overrides printedText changes
  // this form as well.
  return "ERROR: " + withValidUtf8(printedText());
}

std::string ErrorResult::outputJson() const {
  CLI_TRACE_SCOPE();
  return jsonObject({{ERROR_TAG + "_" + TYPE_TAG, std::to_string(getErrorCode())},
                     {ERROR_DESCRIPTION_TAG, jsonString(ErrorResult::outputText())}},
                    "\t", "") +
         "\n";
}

std::string ErrorResult::outputCSV() const {
  CLI_TRACE_SCOPE();
  // Only the description goes through csvField, because it is free text; the code is just a
  // number.
  return ERROR_TAG + "_" + TYPE_TAG + "," + std::to_string(getErrorCode()) + ",\n" + ERROR_DESCRIPTION_TAG + "," +
         csvField(ErrorResult::outputText(), getLayout()) + ",\n";
}

}  // namespace cli::framework
