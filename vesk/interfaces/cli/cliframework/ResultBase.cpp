/*
 * Turns one stored output type into a call of the matching virtual renderer, so that callers need
 * not know the concrete result. A command sets the type directly or through setOutputOption, then
 * calls output() for the raw rendering or printedOutput() for the terminal. The base supplies
 * defaults for the table and printed forms, which lead back to outputText().
 */
#include "vesk/interfaces/cli/cliframework/ResultBase.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "vesk/interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/OutputText.h"

namespace cli::framework {

ResultBase::ResultBase() : errorCode(ErrorCode::success), outputType(OutputType::text) { CLI_TRACE_SCOPE(); }

std::string ResultBase::outputTextTable() const { return outputText(); }

// The finished text is escaped in one go, its layout kept. A class that embeds foreign text
// overrides this to escape the parts before joining them.
std::string ResultBase::printedText() const { return escapeText(outputText(), TextLayout::own); }

std::string ResultBase::printedTextTable() const { return printedText(); }

void ResultBase::setOutputType(OutputType type) {
  CLI_TRACE_SCOPE();
  outputType = type;
}

OutputType ResultBase::getOutputType() const {
  CLI_TRACE_SCOPE();
  return outputType;
}

void ResultBase::setErrorCode(std::int32_t code) {
  CLI_TRACE_SCOPE();
  errorCode = code;
}

std::int32_t ResultBase::getErrorCode() const {
  CLI_TRACE_SCOPE();
  return errorCode;
}

std::string ResultBase::output() const {
  CLI_TRACE_SCOPE();
  switch (outputType) {
    case OutputType::text: return outputText();
    case OutputType::xml: return outputXml();
    case OutputType::esxXml: return outputEsxXml();
    case OutputType::textTable: return outputTextTable();
    case OutputType::json: return outputJson();
    case OutputType::csv: return outputCSV();
  }
  // A cast can give the enum a value without a name, and such a value ends up here.
  return std::string();
}

std::string ResultBase::printedOutput() const {
  if (outputType == OutputType::text) return printedText();
  if (outputType == OutputType::textTable) return printedTextTable();
  return output();
}

bool ResultBase::setOutputOption(const std::map<std::string, std::string>& options) {
  CLI_TRACE_SCOPE();
  const auto entry = options.find(OUTPUT_OPTION.name);
  if (entry == options.end()) return true;
  // Pointers to the option names are paired with types; textTable has no entry, so no option value
  // can choose it.
  static const std::pair<const std::string*, OutputType> names[] = {
      {&OUTPUT_NVMXML, OutputType::xml}, {&OUTPUT_TEXT, OutputType::text}, {&OUTPUT_ESX, OutputType::esxXml},
      {&OUTPUT_JSON, OutputType::json},  {&OUTPUT_CSV, OutputType::csv},
  };
  for (const auto& [name, type] : names) {
    if (stringsIEqual(entry->second, *name)) {
      setOutputType(type);
      return true;
    }
  }
  return false;
}

std::string formatString(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // The first vsnprintf only measures and uses up its argument list, so it gets a copy and the
  // second call still has the original.
  va_list measuring;
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  std::string text;
  // Zero means an empty text and a negative length a formatting error; both return "".
  if (length > 0) {
    // One more byte holds the terminating null: a text of 5 characters needs 6.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    text = buffer.data();
  }
  va_end(arguments);
  return text;
}

}  // namespace cli::framework
