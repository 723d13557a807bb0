#pragma once
// Engine log: typed messages, a filter level, and pluggable sinks (stderr, in-memory capture).
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Message types; the numbers matter for the filter rule.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

std::string_view LogTypeName(LogType type);

struct LogEntry {
  LogType type;
  std::string message;
};

class EngineLog {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  // Whether a message of this type is written under the current enabled flag and filter.
  static bool IsWritten(LogType type);
  static void Write(LogType type, std::string message);

  static bool Enabled();
  static void SetEnabled(bool enabled);
  static LogType FilterLogType();
  static void SetFilterLogType(LogType type);

  // Sinks receive every written entry. The stderr sink is installed by default.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  static void SetStderrEnabled(bool enabled);
};

// The filter rule on its own, so it can be tested as a table.
bool LogFilterPasses(bool enabled, LogType filter, LogType type);

// Records every written entry while alive; tests read it.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  bool Contains(std::string_view message) const;
  bool Contains(LogType type, std::string_view message) const;
  // Entries whose message contains the fragment.
  int Count(std::string_view fragment) const;
  int CountOfType(LogType type) const;
  void Clear() { entries_.clear(); }

 private:
  int sinkId_;
  std::vector<LogEntry> entries_;
};

namespace log {
template <typename... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
  if (EngineLog::IsWritten(LogType::Log)) EngineLog::Write(LogType::Log, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args) {
  if (EngineLog::IsWritten(LogType::Warning))
    EngineLog::Write(LogType::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
  if (EngineLog::IsWritten(LogType::Error)) EngineLog::Write(LogType::Error, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Assert(fmt::format_string<Args...> f, Args&&... args) {
  if (EngineLog::IsWritten(LogType::Assert)) EngineLog::Write(LogType::Assert, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Exception(fmt::format_string<Args...> f, Args&&... args) {
  if (EngineLog::IsWritten(LogType::Exception))
    EngineLog::Write(LogType::Exception, fmt::format(f, std::forward<Args>(args)...));
}
// Logs a caught exception with where it was caught.
void CaughtException(std::string_view where, std::exception_ptr error);
}  // namespace log

// Runs fn; an exception escaping it is logged as an Exception naming `where`. Returns false if one escaped.
template <typename Fn>
bool Guarded(std::string_view where, Fn&& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    log::CaughtException(where, std::current_exception());
    return false;
  }
}

}  // namespace engine
