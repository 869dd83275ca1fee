#pragma once

// The base of every result: the error code that becomes the exit code, the output type chosen
// with -output, and one rendering per output form.

#include <cstdint>
#include <map>
#include <string>

#include "vesk/interfaces/cli/cliframework/OutputJson.h"

namespace cli::framework {

// The renderings; a result may hold any 32-bit value, and output() renders nothing for the
// values beyond csv.
enum class OutputType : std::int32_t {
  text = 0,       // "text"
  xml = 1,        // "nvmxml"
  esxXml = 2,     // "esx"
  textTable = 3,  // no -output value selects it
  json = 4,       // "json"
  csv = 5,        // "csv"
};

// The codes the framework itself gives; features add their own and device codes pass unchanged.
namespace ErrorCode {
constexpr std::int32_t success = 0;
constexpr std::int32_t genericError = 1;
constexpr std::int32_t outOfMemory = 2;
constexpr std::int32_t notSupported = 3;
constexpr std::int32_t syntaxError = 201;
}  // namespace ErrorCode

class ResultBase {
 public:
  ResultBase();
  virtual ~ResultBase() = default;

  virtual std::string outputText() const = 0;
  virtual std::string outputXml() const = 0;
  virtual std::string outputEsxXml() const = 0;
  virtual std::string outputTextTable() const;
  virtual std::string outputJson() const = 0;
  virtual std::string outputCSV() const = 0;
  // The text forms as the terminal shows them: every key, name, value and message with its
  // control characters escaped (escapeText), a line feed, carriage return and tab of one that
  // the writer places on one line too, so that only the writer's own line breaks and tabs lay
  // them out. By default the whole text form is the tool's own text; the table is the text.
  virtual std::string printedText() const;
  virtual std::string printedTextTable() const;

  void setOutputType(OutputType type);
  OutputType getOutputType() const;
  void setErrorCode(std::int32_t code);
  std::int32_t getErrorCode() const;

  // The rendering of the current output type; "" for a type beyond csv. No line break is added.
  std::string output() const;
  // The rendering as the program prints it: printedText or printedTextTable for the text forms.
  // The other forms escape their values themselves: a value rendered into a parent keeps its text.
  std::string printedOutput() const;
  // Sets the output type from the "-output" entry, its value compared ignoring case. True when
  // the entry is absent or names a type; false, with the type unchanged, otherwise.
  bool setOutputOption(const std::map<std::string, std::string>& options);

 protected:
  ResultBase(const ResultBase&) = default;
  ResultBase& operator=(const ResultBase&) = default;

 private:
  std::int32_t errorCode;
  OutputType outputType;
};

// printf-style formatting into a new string of whatever length the text needs.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace cli::framework
