/*
 * Keeps the process's log entries in one mutex-guarded state that writes fill and queries scan. A
 * write is numbered and stored first, then printed to stderr if echo is on and its level is high
 * enough. Both happen under one lock, so lines from different threads come out in sequence order.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>

namespace engine {
namespace {
struct LogState {
  std::mutex mutex;
  std::deque<LogEntry> ring;
  long long sequence = 0;
  bool echo = true;
  LogLevel echoLevel = LogLevel::Message;
};
LogState& State() {
  // Built on first use, so logging from another file's static initialiser works.
  static LogState s;
  return s;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "log";
  }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.ring.push_back({level, std::string(text), s.sequence++});
  if (s.ring.size() > RingCapacity) s.ring.pop_front();
  if (s.echo && level >= s.echoLevel) {
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  }
}

std::vector<LogEntry> Log::Entries() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return {s.ring.begin(), s.ring.end()};
}

// Takes no lock here: Count locks the mutex, and one thread must not lock a std::mutex twice.
bool Log::Contains(std::string_view needle) { return Count(needle) > 0; }

bool Log::Contains(LogLevel level, std::string_view needle) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const LogEntry& e : s.ring)
    if (e.level == level && e.text.find(needle) != std::string::npos) return true;
  return false;
}

size_t Log::Count(std::string_view needle) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  size_t n = 0;
  for (const LogEntry& e : s.ring)
    if (e.text.find(needle) != std::string::npos) ++n;
  return n;
}

void Log::ClearRing() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The sequence counter runs on, so entries stay ordered across a clear.
  s.ring.clear();
}

void Log::SetEchoLevel(LogLevel level) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.echoLevel = level;
}

void Log::SetEcho(bool on) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.echo = on;
}

}  // namespace engine
