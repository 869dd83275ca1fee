#pragma once

// The framework's own debug log. Records reach the outside only through an attached channel;
// none is attached by default, so the log costs a little work and writes nothing.

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

namespace cli::framework {

// Record levels: larger means more detail.
namespace LogLevel {
constexpr std::int32_t error = 0;
constexpr std::int32_t info = 2;
constexpr std::int32_t trace = 3;
}  // namespace LogLevel

class LogRecord {
 public:
  LogRecord() = default;
  LogRecord(std::int32_t level, const std::string& message) : level(level), message(message) {}

  std::int32_t getLevel() const { return level; }
  std::int32_t setLevel(std::int32_t value) { return level = value; }
  std::string getMessage() const { return message; }
  void setMessage(const std::string& value) { message = value; }
  std::string getLocation() const { return location; }
  void setLocation(const std::string& value) { location = value; }
  std::uint32_t getLine() const { return line; }
  void setLine(std::uint32_t value) { line = value; }

 private:
  std::int32_t level = LogLevel::trace;
  std::string message;
  std::string location;
  std::uint32_t line = 0;
};

class LogChannelBase {
 public:
  virtual ~LogChannelBase() = default;
  virtual void write(const LogRecord& record) = 0;
};

// Writes "level: message\n" to a stream it does not own; location and line are not written.
class StreamChannel : public LogChannelBase {
 public:
  explicit StreamChannel(std::ostream& stream) : stream(&stream) {}
  void write(const LogRecord& record) override;

 private:
  std::ostream* stream;
};

class LogStream {
 public:
  // Text inserted here becomes one record at the next flush().
  template <class T>
  LogStream& operator<<(const T& value) {
    text << value;
    return *this;
  }
  LogStream& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    text << manipulator;
    return *this;
  }

  // Turns the text inserted since the last flush into one record at the current level.
  void flush();
  // One framework line: the text and a line break, flushed as one record.
  void writeLine(const std::string& line);

  void log(std::int32_t recordLevel, const std::string& message);
  void log(const std::string& message);
  void log(const std::string& message, const std::string& file, std::uint32_t line);

  void setChannel(LogChannelBase* value) { channel = value; }
  LogChannelBase* getChannel() const { return channel; }
  std::int32_t setThreshold(std::int32_t value) { return threshold = value; }
  std::int32_t getThreshold() const { return threshold; }
  // The level of records made from the text stream. Error lines set it to 0 and nothing sets it
  // back, so the rest of the run is recorded at 0 as well.
  std::int32_t getLevel() const { return level; }
  void setLevel(std::int32_t value) { level = value; }

  // Whether a record of this level would reach a channel now.
  bool accepts(std::int32_t recordLevel) const { return channel != nullptr && recordLevel <= threshold; }

 private:
  void dispatch(const LogRecord& record);

  std::stringstream text;
  LogChannelBase* channel = nullptr;
  std::int32_t level = LogLevel::info;
  std::int32_t threshold = LogLevel::info;
};

// The one process-wide framework log.
LogStream& frameworkLog();

// Records "Entering <function>" when made and "Exiting <function>" when destroyed, at the trace
// level; only the entering record carries the file and line.
class TraceScope {
 public:
  TraceScope(const char* file, const char* function, std::uint32_t line);
  ~TraceScope();
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

 private:
  // The compiler's own name of the function: nothing to copy for the runs without a channel.
  const char* function;
};

}  // namespace cli::framework

// Brackets the enclosing function with trace records named after it.
#define CLI_TRACE_SCOPE() ::cli::framework::TraceScope cliTraceScope_(__FILE__, __func__, __LINE__)
