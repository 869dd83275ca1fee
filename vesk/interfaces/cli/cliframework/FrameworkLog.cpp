/*
 * Turns inserted text and direct messages into records and passes on those the log accepts. The
 * stream route, ended by flush, and the log overloads meet in dispatch, the one place here that
 * calls a channel, so without a channel records are dropped silently. TraceScope reports through
 * the shared instance from frameworkLog.
 */
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"

namespace cli::framework {

void StreamChannel::write(const LogRecord& record) {
  *stream << record.getLevel() << ": " << record.getMessage() << "\n";
}

void LogStream::dispatch(const LogRecord& record) {
  if (accepts(record.getLevel())) channel->write(record);
}

void LogStream::flush() {
  dispatch(LogRecord(level, text.str()));
  // clear resets only the stream's error state; the str call after it removes the text, which
  // would otherwise be repeated in the next record.
  text.clear();
  text.str(std::string());
}

void LogStream::writeLine(const std::string& line) {
  text << line << std::endl;
  flush();
}

void LogStream::log(std::int32_t recordLevel, const std::string& message) {
  dispatch(LogRecord(recordLevel, message));
}

void LogStream::log(const std::string& message) { log(LogLevel::trace, message); }

void LogStream::log(const std::string& message, const std::string& file, std::uint32_t line) {
  LogRecord record(LogLevel::trace, message);
  record.setLocation(file);
  record.setLine(line);
  dispatch(record);
}

LogStream& frameworkLog() {
  static LogStream log;
  return log;
}

// The default threshold of 2 refuses trace records, which are level 3, so attaching a channel is
// not enough to see scopes.
TraceScope::TraceScope(const char* file, const char* function, std::uint32_t line) : function(function) {
  LogStream& log = frameworkLog();
  // Most runs have no channel; skip building the texts then.
  if (log.accepts(LogLevel::trace)) log.log(std::string("Entering ") + this->function, file, line);
}

TraceScope::~TraceScope() {
  LogStream& log = frameworkLog();
  if (log.accepts(LogLevel::trace)) log.log(std::string("Exiting ") + function);
}

}  // namespace cli::framework
