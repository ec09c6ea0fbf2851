#pragma once
// The game's one source of the local date and time ("now"), so day counting and notification
// planning can be driven by a settable clock in tests and in the headless runner.
#include <functional>

#include "engine/platform/LocalDateTime.h"

class Clock {
 public:
  Clock() = delete;
  // The device's local time, or what the installed source returns.
  static engine::LocalDateTime Now();
  // Replaces the source; an empty function goes back to the device clock.
  static void SetSource(std::function<engine::LocalDateTime()> source);
  // Shorthand for tests: a fixed reading.
  static void SetFixed(const engine::LocalDateTime& now);
};
