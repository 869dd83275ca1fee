#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace vesk::core {

// Severity values of the kit log; the numbers are those of Boost.Log's trivial severities.
enum class Severity : int { trace = 0, debug = 1, info = 2, warning = 3, error = 4, fatal = 5 };

// Sets the log up, switched off. It takes records from the first set-up until exit begins: an
// object made after that set-up may still log from its destructor at exit, what runs later at
// exit is dropped.
void initLogging();
void enableLogging();
void disableLogging();
void setLogFile(const std::string& path, bool append);
void openLogFile();
void closeLogFile();
void attachConsoleLog();
void detachConsoleLog();
void enableMemoryLog();
void disableMemoryLog();
void clearMemoryLog();
std::shared_ptr<std::stringstream> getMemoryLog();
void setSeverityLevel(std::uint32_t level);
std::uint32_t getSeverityLevel();
bool isLogFileOpen();
bool isMemoryLogEnabled();
bool isConsoleLogEnabled();

std::string logFileName(const std::string& path);
std::string logFunctionName(const std::string& name);

// "File(line) function: message", the text of every kit log record.
std::string logSiteText(std::string_view sourcePath, std::uint32_t line, std::string_view function,
                        std::string_view message);

namespace detail {
bool loggingEnabled();
// Builds the text of a record; context is the site's own state.
using RecordText = std::string (*)(const void* context);
// Writes one record when the log accepts its severity, building the text only then. The written
// text is handed back in written when that is not null. Boost.Log stays behind this call, so the
// units that log do not depend on how the logging library is linked.
bool writeRecord(Severity severity, RecordText text, const void* context, std::string* written);
void writeFatalLine(const std::string& siteText);
}  // namespace detail

// Writes one record of a log site. The message is only built once the record is accepted;
// fatal sites also write "[fatal] " and the site text to standard error, logging on or off.
template <class MessageFn>
void logSite(Severity severity, std::string_view sourcePath, std::uint32_t line, std::string_view function,
             MessageFn&& makeMessage) {
  const auto siteText = [&] { return logSiteText(sourcePath, line, function, makeMessage()); };
  using SiteText = decltype(siteText);
  std::string fatalText;
  if (detail::loggingEnabled()) {
    detail::writeRecord(
        severity, [](const void* context) { return (*static_cast<const SiteText*>(context))(); }, &siteText,
        severity == Severity::fatal ? &fatalText : nullptr);
  }
  if (severity == Severity::fatal) detail::writeFatalLine(fatalText.empty() ? siteText() : fatalText);
}

// Writes "F(line) function: Entering" when made and "F function: Exiting" when destroyed.
class FunctionTrace {
 public:
  FunctionTrace(std::string file, std::uint32_t line, std::string function);
  ~FunctionTrace();
  FunctionTrace(const FunctionTrace&) = delete;
  FunctionTrace& operator=(const FunctionTrace&) = delete;

 private:
  std::string file;
  std::string function;
};

}  // namespace vesk::core

// A log site at a line fixed by the log's readers (a named constant) or at the current line.
#define VESK_LOG_AT(severity, line, message)                                                              \
  ::vesk::core::logSite((severity), __FILE__, (line), __func__, [&]() -> std::string { return (message); })
#define VESK_LOG(severity, message) VESK_LOG_AT(severity, __LINE__, message)
#define VESK_TRACE_FUNCTION() \
  ::vesk::core::FunctionTrace veskFunctionTrace_(::vesk::core::logFileName(__FILE__), __LINE__, __func__)
