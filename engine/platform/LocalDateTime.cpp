/*
 * Converts between calendar fields and one count of seconds since 1970-01-01 00:00, so that
 * adding, rounding and comparing work on a single number. AddDays, AddHours and
 * RoundedToMilliseconds go out through WallSeconds and back through FromWallSeconds, which must
 * agree on the same day count. The text forms and the device clock read or fill the fields
 * directly.
 */
#include "engine/platform/LocalDateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

int64_t LocalDateTime::DaysFromCivil(int y, int m, int d) {
  // January and February count as the end of the year before, which puts the leap day last:
  // 2024-02-29 is handled as year 2023, month index 11.
  y -= m <= 2;
  // The 399 makes the division round down for negative years, so the year within the era stays in
  // 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The 153 term gives the days before the month, counted from March: April has index 1, and (153
  // + 2) / 5 = 31.
  const unsigned doy = (153u * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2u) / 5u + static_cast<unsigned>(d) - 1u;
  const unsigned doe = yoe * 365u + yoe / 4u - yoe / 100u + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

double LocalDateTime::WallSeconds() const {
  return static_cast<double>(DaysFromCivil(year, month, day)) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
}

LocalDateTime LocalDateTime::FromWallSeconds(double s) {
  // Floor rather than truncation, so times before 1970 fall on the earlier day: -1 s is day -1
  // with 86399 s left, 1969-12-31 23:59:59.
  double daysF = std::floor(s / 86400.0);
  int64_t z = static_cast<int64_t>(daysF);
  double rem = s - daysF * 86400.0;
  if (rem < 0) rem = 0;
  if (rem >= 86400.0) {  // rounding at the day's edge
    rem -= 86400.0;
    ++z;
  }
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days already passed, so the last day of an era, 146096, gives 145999 / 365
  // = 399 and not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  LocalDateTime t;
  t.year = static_cast<int>(y + (m <= 2));
  t.month = static_cast<int>(m);
  t.day = static_cast<int>(d);
  int whole = static_cast<int>(std::floor(rem));
  t.hour = whole / 3600;
  t.minute = (whole % 3600) / 60;
  t.second = rem - t.hour * 3600.0 - t.minute * 60.0;
  return t;
}

LocalDateTime LocalDateTime::Date() const {
  LocalDateTime t = *this;
  t.hour = 0;
  t.minute = 0;
  t.second = 0;
  return t;
}

LocalDateTime LocalDateTime::AddDays(double days) const { return FromWallSeconds(WallSeconds() + days * 86400.0); }
LocalDateTime LocalDateTime::AddHours(double hours) const { return FromWallSeconds(WallSeconds() + hours * 3600.0); }
LocalDateTime LocalDateTime::RoundedToMilliseconds() const {
  return FromWallSeconds(std::round(WallSeconds() * 1000.0) / 1000.0);
}

std::string LocalDateTime::ToString() const {
  char buf[64];
  double s = second;
  if (s == std::floor(s)) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, static_cast<int>(s));
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%06.3f", year, month, day, hour, minute, s);
  }
  return buf;
}

std::string LocalDateTime::ShortDate() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

std::string LocalDateTime::ShortTime() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", hour, minute);
  return buf;
}

std::optional<LocalDateTime> LocalDateTime::Parse(const std::string& text) {
  LocalDateTime t;
  double s = 0;
  int consumed = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%lf%n", &t.year, &t.month, &t.day, &t.hour, &t.minute, &s,
                  &consumed) != 6)
    return std::nullopt;
  // The count from %n shows where reading stopped; text left after the seconds is refused.
  if (static_cast<size_t>(consumed) != text.size()) return std::nullopt;
  // A second of 60 is let through, because ToString prints 59.9996 as 60.000.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || s < 0 || s >= 61)
    return std::nullopt;
  t.second = s;
  return t;
}

LocalDateTime LocalDateTime::SystemNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t tt = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&tt, &tm);
  auto sinceSecond = now - std::chrono::system_clock::from_time_t(tt);
  double frac = std::chrono::duration<double>(sinceSecond).count();
  // to_time_t may round up instead of down, which would make the fraction negative.
  if (frac < 0 || frac >= 1) frac = 0;
  LocalDateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec + frac;
  return t;
}

}  // namespace engine
