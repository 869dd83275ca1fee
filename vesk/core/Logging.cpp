#include "vesk/core/Logging.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <boost/core/null_deleter.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/support/date_time.hpp>
#include <boost/log/trivial.hpp>
#include <boost/log/utility/setup/common_attributes.hpp>

namespace vesk::core {
namespace {

namespace logging = boost::log;
using Backend = logging::sinks::text_ostream_backend;
using Sink = logging::sinks::synchronous_sink<Backend>;

struct LoggingState {
  boost::shared_ptr<Backend> backend;
  boost::shared_ptr<std::ostream> consoleStream;
  std::shared_ptr<std::stringstream> memoryStream;
  boost::shared_ptr<std::stringstream> memoryStreamHandle;  // the same stream, as the backend holds it
  std::string logFilePath = "vesk.log";
  boost::shared_ptr<std::ofstream> logFileStream;
  bool append = true;
  bool logFileOpen = false;
  bool memoryLog = false;
  bool consoleLog = false;
  std::uint32_t severityLevel = 0;
  boost::shared_ptr<logging::sinks::sink> sink;
};

LoggingState& state() {
  static LoggingState instance;
  return instance;
}

// The log takes records only between its first set-up and the start of exit, and only while it
// is switched on. Constant-initialised atomics are never destroyed, so a log site may read them
// whenever it runs, static destruction included.
std::atomic<bool> logOpen{false};
std::atomic<bool> switchedOn{false};

// Compared in 64 bits: a level above the largest int must pass nothing, not everything.
void installFilter(std::uint32_t level) {
  logging::core::get()->set_filter([level](const logging::attribute_value_set& values) {
    auto severity = values["Severity"].extract<logging::trivial::severity_level>();
    return severity && static_cast<std::int64_t>(*severity) >= std::int64_t{level};
  });
}

void formatLine(const logging::record_view& record, logging::formatting_ostream& out) {
  static const auto timeStamp =
      logging::expressions::stream << logging::expressions::format_date_time<boost::posix_time::ptime>(
          "TimeStamp", "%H:%M:%S:%f");
  timeStamp(record, out);
  out << " [";
  if (auto severity = record["Severity"].extract<logging::trivial::severity_level>()) {
    const char* name = logging::trivial::to_string(*severity);
    if (name != nullptr) {
      out << name;
    } else {
      out << static_cast<int>(*severity);
    }
  }
  out << "] " << record[logging::expressions::smessage];
}

logging::record openRecord(Severity severity) {
  return logging::trivial::logger::get().open_record(
      logging::keywords::severity = static_cast<logging::trivial::severity_level>(severity));
}

void pushRecord(logging::record&& record, const std::string& text) {
  {
    logging::record_ostream stream(record);
    stream << text;
    stream.flush();
  }
  logging::trivial::logger::get().push_record(std::move(record));
}

// Writes one record when the log takes it, building its text only then. A record that cannot be
// written is dropped: logging never ends a run, and log sites stand in destructors too.
template <class MakeText>
bool writeAccepted(Severity severity, MakeText&& makeText, std::string* written) noexcept {
  if (!detail::loggingEnabled()) return false;
  try {
    logging::record record = openRecord(severity);
    if (!record) return false;
    std::string line = makeText();
    pushRecord(std::move(record), line);
    if (written != nullptr) *written = std::move(line);
    return true;
  } catch (...) {
    return false;
  }
}

void closeAtExit() { logOpen = false; }

// Boost.Log makes much of what a record passes through on its first use and destroys it at exit
// in reverse order of making. One record through the whole path (no stream is attached yet) makes
// all of it now, so the close registered after it comes first at exit: objects made after the
// first set-up still log from their destructors, those made before it log nothing at exit.
bool openUntilExit() {
  if (auto record = openRecord(Severity::trace)) pushRecord(std::move(record), std::string());
  logOpen = std::atexit(&closeAtExit) == 0;
  return true;
}

}  // namespace

void initLogging() {
  LoggingState& s = state();
  switchedOn = false;
  auto core = logging::core::get();
  core->set_logging_enabled(true);  // switchedOn is the switch
  if (s.sink) {
    // A second set-up replaces the first instead of doubling records. The old backend's streams
    // go with it, so the flags must no longer say they are attached.
    core->remove_sink(s.sink);
    closeLogFile();
    s.memoryLog = false;
    s.consoleLog = false;
  }
  installFilter(0);
  logging::add_common_attributes();
  s.backend = boost::make_shared<Backend>();
  s.backend->auto_flush(true);
  s.consoleStream = boost::shared_ptr<std::ostream>(&std::clog, boost::null_deleter());
  s.memoryStream = std::make_shared<std::stringstream>();
  s.memoryStreamHandle = boost::shared_ptr<std::stringstream>(s.memoryStream.get(), boost::null_deleter());
  auto sink = boost::make_shared<Sink>(s.backend);
  sink->set_formatter(&formatLine);
  core->add_sink(sink);
  s.sink = sink;
  static const bool opened = openUntilExit();
  static_cast<void>(opened);
}

void enableLogging() { switchedOn = true; }

void disableLogging() { switchedOn = false; }

void setLogFile(const std::string& path, bool append) {
  LoggingState& s = state();
  if (s.logFileOpen) {
    closeLogFile();
    s.logFilePath = path;
    s.append = append;
    openLogFile();
    return;
  }
  s.logFilePath = path;
  s.append = append;
}

void openLogFile() {
  LoggingState& s = state();
  if (s.logFilePath.empty()) return;
  if (s.logFileStream) closeLogFile();
  const auto mode = std::ios::out | (s.append ? std::ios::app : std::ios::trunc);
  s.logFileStream = boost::make_shared<std::ofstream>(s.logFilePath, mode);
  if (s.backend) s.backend->add_stream(s.logFileStream);
  s.logFileOpen = true;
}

void closeLogFile() {
  LoggingState& s = state();
  if (!s.logFileStream) return;
  if (s.backend) s.backend->remove_stream(s.logFileStream);
  s.logFileStream->close();
  s.logFileOpen = false;
}

void attachConsoleLog() {
  LoggingState& s = state();
  if (s.backend) s.backend->add_stream(s.consoleStream);
  s.consoleLog = true;
}

void detachConsoleLog() {
  LoggingState& s = state();
  if (s.backend) s.backend->remove_stream(s.consoleStream);
  s.consoleLog = false;
}

void enableMemoryLog() {
  LoggingState& s = state();
  if (s.backend) s.backend->add_stream(s.memoryStreamHandle);
  s.memoryLog = true;
}

void disableMemoryLog() {
  LoggingState& s = state();
  if (s.backend) s.backend->remove_stream(s.memoryStreamHandle);
  s.memoryLog = false;
}

void clearMemoryLog() {
  LoggingState& s = state();
  if (!s.memoryStream) return;
  s.memoryStream->str(std::string());
  s.memoryStream->clear();
}

std::shared_ptr<std::stringstream> getMemoryLog() { return state().memoryStream; }

void setSeverityLevel(std::uint32_t level) {
  state().severityLevel = level;
  logging::core::get()->reset_filter();
  installFilter(level);
}

std::uint32_t getSeverityLevel() { return state().severityLevel; }
bool isLogFileOpen() { return state().logFileOpen; }
bool isMemoryLogEnabled() { return state().memoryLog; }
bool isConsoleLogEnabled() { return state().consoleLog; }

std::string logFileName(const std::string& path) { return boost::filesystem::path(path).filename().string(); }

std::string logFunctionName(const std::string& name) {
  const auto colon = name.rfind(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

std::string logSiteText(std::string_view sourcePath, std::uint32_t line, std::string_view function,
                        std::string_view message) {
  std::string text = logFileName(std::string(sourcePath));
  text += '(';
  text += std::to_string(line);
  text += ") ";
  text += logFunctionName(std::string(function));
  text += ": ";
  text += message;
  return text;
}

namespace detail {

bool loggingEnabled() { return logOpen && switchedOn; }

bool writeRecord(Severity severity, RecordText text, const void* context, std::string* written) {
  return writeAccepted(severity, [&] { return text(context); }, written);
}

void writeFatalLine(const std::string& siteText) {
  std::cerr << "[fatal] " << siteText;
  std::cerr.flush();
}

}  // namespace detail

FunctionTrace::FunctionTrace(std::string file, std::uint32_t line, std::string function)
    : file(std::move(file)), function(std::move(function)) {
  writeAccepted(
      Severity::debug, [&] { return this->file + "(" + std::to_string(line) + ") " + this->function + ": Entering"; },
      nullptr);
}

FunctionTrace::~FunctionTrace() {
  writeAccepted(Severity::debug, [this] { return file + " " + function + ": Exiting"; }, nullptr);
}

}  // namespace vesk::core
