#pragma once
// The one debug log: three levels, written to stderr and kept in a bounded in-memory ring
// that tests and the on-device log viewer read.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Message = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel level;
  std::string text;
  long long sequence;  // increases by one per entry since start-up
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  static void Message(std::string_view text) { Write(LogLevel::Message, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  // The newest entries, oldest first (at most RingCapacity).
  static std::vector<LogEntry> Entries();
  // Whether any kept entry contains `needle` (optionally only at `level`).
  static bool Contains(std::string_view needle);
  static bool Contains(LogLevel level, std::string_view needle);
  static size_t Count(std::string_view needle);
  static void ClearRing();
  // Minimum level echoed to stderr; the ring keeps everything.
  static void SetEchoLevel(LogLevel level);
  static void SetEcho(bool on);

  static constexpr size_t RingCapacity = 4096;
};

}  // namespace engine
