/*
 * Serves the local time through one replaceable source function.
 */
#include "services/Clock.h"

namespace {
std::function<engine::LocalDateTime()>& Source() {
  // Created on first use, so a call made during another file's static initialisation finds it
  // ready.
  static std::function<engine::LocalDateTime()> source;
  return source;
}
}  // namespace

engine::LocalDateTime Clock::Now() { return Source() ? Source()() : engine::LocalDateTime::SystemNow(); }

void Clock::SetSource(std::function<engine::LocalDateTime()> source) { Source() = std::move(source); }

void Clock::SetFixed(const engine::LocalDateTime& now) {
  Source() = [now] { return now; };
}
