/*
 * Filters typed messages and passes those that survive to stderr and then to the registered sinks.
 * The switches, the filter level and the sink table live in one process-wide state shared by the
 * EngineLog calls. LogCapture is a sink bound to an object's lifetime, and CaughtException turns a
 * caught exception into an ordinary Exception entry.
 */
#include "engine/log/log.h"

#include <cstdio>
#include <exception>
#include <map>

namespace engine {
namespace {
struct LogState {
  bool enabled = true;
  // Until a game sets its own level, everything is written: an engine with no
  // settings should not hide its warnings.
  LogType filter = LogType::Log;
  bool stderrEnabled = true;
  int nextSinkId = 1;
  std::map<int, EngineLog::Sink> sinks;
};
LogState& State() {
  static LogState* state = new LogState;  // never freed: outlives every static that may touch it
  return *state;
}
}  // namespace

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Unknown";
}

// Lower numbers are stricter: a filter of Warning (2) passes Error (0), Assert (1) and Warning but
// stops Log (3). Exception (4) stands outside that order, passing under every filter while logging
// is enabled, and as a filter it stops all other types.
bool LogFilterPasses(bool enabled, LogType filter, LogType type) {
  if (!enabled) return false;
  if (type == LogType::Exception) return true;
  return filter != LogType::Exception && static_cast<int>(type) <= static_cast<int>(filter);
}

bool EngineLog::IsWritten(LogType type) { return LogFilterPasses(State().enabled, State().filter, type); }

void EngineLog::Write(LogType type, std::string message) {
  auto& s = State();
  if (!LogFilterPasses(s.enabled, s.filter, type)) return;
  LogEntry entry{type, std::move(message)};
  if (s.stderrEnabled) {
    std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(LogTypeName(type).size()), LogTypeName(type).data(),
                 entry.message.c_str());
  }
  // Copy: a sink may add or remove sinks.
  auto sinks = s.sinks;
  // The map is ordered by id, so sinks run in the order they were added. A sink added during this
  // loop first sees the next entry.
  for (auto& [id, sink] : sinks) sink(entry);
}

bool EngineLog::Enabled() { return State().enabled; }
void EngineLog::SetEnabled(bool enabled) { State().enabled = enabled; }
LogType EngineLog::FilterLogType() { return State().filter; }
void EngineLog::SetFilterLogType(LogType type) { State().filter = type; }
void EngineLog::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }

int EngineLog::AddSink(Sink sink) {
  // Ids only count up, so a removed sink's id is not handed out again and removing it twice erases
  // nothing.
  int id = State().nextSinkId++;
  State().sinks[id] = std::move(sink);
  return id;
}
void EngineLog::RemoveSink(int id) { State().sinks.erase(id); }

LogCapture::LogCapture() {
  // The sink captures this, so the object must stay at its address and unregister before it dies.
  sinkId_ = EngineLog::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}
LogCapture::~LogCapture() { EngineLog::RemoveSink(sinkId_); }

bool LogCapture::Contains(std::string_view message) const {
  for (auto& e : entries_)
    if (e.message == message) return true;
  return false;
}
bool LogCapture::Contains(LogType type, std::string_view message) const {
  for (auto& e : entries_)
    if (e.type == type && e.message == message) return true;
  return false;
}
int LogCapture::Count(std::string_view fragment) const {
  int n = 0;
  for (auto& e : entries_)
    if (e.message.find(fragment) != std::string::npos) ++n;
  return n;
}
int LogCapture::CountOfType(LogType type) const {
  int n = 0;
  for (auto& e : entries_)
    if (e.type == type) ++n;
  return n;
}

namespace log {
void CaughtException(std::string_view where, std::exception_ptr error) {
  std::string what = "unknown exception";
  try {
    // Rethrowing recovers the exception's type; a null pointer or a type outside std::exception
    // keeps the default text.
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  EngineLog::Write(LogType::Exception, fmt::format("{}: {}", where, what));
}
}  // namespace log
}  // namespace engine
