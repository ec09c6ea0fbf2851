#pragma once
// A wall-clock reading of the device's local time (no time zone attached). Date arithmetic is plain
// calendar arithmetic on the reading, the way the game's day counting and notification times are
// defined; daylight-saving jumps are the platform's business when it fires a notification.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  double second = 0.0;  // may carry a fraction

  // Seconds of the wall clock since 1970-01-01 00:00 (negative before it).
  double WallSeconds() const;
  static LocalDateTime FromWallSeconds(double s);
  // Calendar day number since 1970-01-01 (days_from_civil).
  static int64_t DaysFromCivil(int y, int m, int d);

  LocalDateTime Date() const;  // the same day at 00:00
  LocalDateTime AddDays(double days) const;
  LocalDateTime AddHours(double hours) const;
  // To the nearest whole millisecond: the resolution of the platform's clock and of notification
  // fire times (so 20:00 - 0.3 h in single precision is 19:42:00.000, not 19:41:59.99996).
  LocalDateTime RoundedToMilliseconds() const;

  // "2024-05-01 19:42:00"
  std::string ToString() const;
  // "2024-05-01" and "19:42": the short forms used in log lines.
  std::string ShortDate() const;
  std::string ShortTime() const;
  // Reads the ToString form (seconds may carry a fraction); nothing on malformed text.
  static std::optional<LocalDateTime> Parse(const std::string& text);

  // The device clock now, in local time.
  static LocalDateTime SystemNow();

  bool operator==(const LocalDateTime& o) const { return WallSeconds() == o.WallSeconds(); }
  bool operator<(const LocalDateTime& o) const { return WallSeconds() < o.WallSeconds(); }
};

}  // namespace engine
