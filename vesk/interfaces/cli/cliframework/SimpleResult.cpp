/*
 * Holds a single text and wraps it in the syntax of each output form, under the one tag RESULT_TAG
 * where the form needs a name. The raw text is stored unescaped, and each form applies its own
 * escaping when it renders.
 */
#include "vesk/interfaces/cli/cliframework/SimpleResult.h"

#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/OutputCsv.h"
#include "vesk/interfaces/cli/cliframework/OutputXml.h"

namespace cli::framework {

SimpleResult::SimpleResult(const std::string& text, TextLayout layout) : text(text), layout(layout) {}

std::string SimpleResult::outputText() const {
  CLI_TRACE_SCOPE();
  return text;
}

// The base would always keep the layout; here the layout given at construction decides whether
// line breaks are escaped too.
std::string SimpleResult::printedText() const { return escapeText(text, layout); }

std::string SimpleResult::outputXml() const {
  CLI_TRACE_SCOPE();
  return "<" + RESULT_TAG + ">" + escapeXmlContent(text) + "</" + RESULT_TAG + ">\n";
}

std::string SimpleResult::outputEsxXml() const {
  CLI_TRACE_SCOPE();
  return ESX_HEADER + ESX_STRING_START + escapeXmlContent(text) + ESX_STRING_END + ESX_FOOTER;
}

std::string SimpleResult::outputJson() const {
  CLI_TRACE_SCOPE();
  return jsonObject({{RESULT_TAG, jsonString(text)}}, "\t", "");
}

std::string SimpleResult::outputCSV() const {
  CLI_TRACE_SCOPE();
  std::string oneLine = text;
  // Line feeds become spaces first, so the record stays on one line: "a", line feed, "b" gives "a
  // b".
  vesk::core::replaceAll(oneLine, "\n", " ");
  return RESULT_TAG + "," + csvField(oneLine, layout) + ",\n";
}

}  // namespace cli::framework
