#pragma once
// Haptic patterns as game-controller rumble: each pattern is one or more pulses (the two motors'
// strengths in [0, 1], start and length in seconds), and a player that hands each pulse out when it
// comes due, so a two-pulse pattern needs no timer thread: call TakeDue once a frame.
//
// A new pattern replaces what is left of the one before (the newest event is the one felt). Pulses
// of one pattern never overlap, so at most one runs at a time; a pulse handed out late is shortened
// to end on time, and one whose time has passed entirely is dropped.
#include <optional>
#include <vector>

#include "engine/platform/HapticsService.h"

namespace engine {

struct RumblePulse {
  float low = 0;     // the heavy, low-frequency motor
  float high = 0;    // the light, high-frequency motor
  float start = 0;   // seconds after the pattern starts
  float length = 0;  // seconds
};

class HapticRumble {
 public:
  static const std::vector<RumblePulse>& Pulses(HapticPattern pattern);
  // Seconds from the start of the pattern to the end of its last pulse.
  static float Length(HapticPattern pattern);

  // Starts the pattern at `now` (seconds on any steady clock).
  void Start(HapticPattern pattern, double now);
  // The pulse to run from `now` on, its start and length made relative to now; nothing when no new
  // pulse has come due.
  std::optional<RumblePulse> TakeDue(double now);
  bool HasPending() const { return next_ < pulses_.size(); }
  void Clear();

 private:
  std::vector<RumblePulse> pulses_;
  size_t next_ = 0;
  double startedAt_ = 0;
};

}  // namespace engine
