#pragma once
// The path of a punch or a shake: segments of time, each ending at an offset from the rest value;
// the last offset is zero, so the value settles exactly at rest.
//
// Punch (vector v, duration d, vibrato k, elasticity e in 0..1): n = max(2, floor(k*d)) segments
// lasting 1, 2, ..., n parts of d (the swing slows as it dies). Offsets: v first, then alternately
// -v cut to length s*e and +v cut to length s, where s starts at |v| and loses |v|/n per segment.
//
// Shake (strength per axis, duration, vibrato, randomness in degrees, fade out): n segments as
// above (growing when fading out, equal otherwise). A random first direction, each next one the
// opposite of the previous turned by up to `randomness` degrees; the offset is the direction
// scaled by strength, shrinking by strength/n per segment when fading out.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Random;

class Oscillation {
 public:
  static Oscillation Punch(const Vector3& punch, float duration, int vibrato, float elasticity);
  static Oscillation Shake(const Vector3& strength, float duration, int vibrato, float randomness, bool fadeOut,
                           Random& random);

  // max(2, floor(vibrato * duration)).
  static int SegmentCount(float duration, int vibrato);

  int Segments() const { return static_cast<int>(durations_.size()); }
  float Duration() const { return duration_; }
  // Length of each segment.
  const std::vector<float>& Durations() const { return durations_; }
  // Offset from rest at the end of each segment (the last is zero).
  const std::vector<Vector3>& Offsets() const { return offsets_; }

  // Offset at `time` (0..Duration()); each segment runs 0..1 through `ease` on its own.
  template <class EaseFn>
  Vector3 Sample(float time, const EaseFn& ease) const {
    if (durations_.empty() || !(time < duration_)) return Vector3::Zero();
    size_t i = SegmentAt(time);
    float segStart = i > 0 ? ends_[i - 1] : 0.0f;
    Vector3 from = i > 0 ? offsets_[i - 1] : Vector3::Zero();
    float f = durations_[i] > 0.0f ? (time - segStart) / durations_[i] : 1.0f;
    float e = ease(f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f));
    if (e == 1.0f) return offsets_[i];
    return from + (offsets_[i] - from) * e;
  }

 private:
  // The segment that `time` falls in (the first one ending after it).
  size_t SegmentAt(float time) const;
  // Segment lengths for n segments over d: growing 1..n, or all equal.
  void Plan(float duration, int n, bool growing);

  float duration_ = 0.0f;
  std::vector<float> durations_;
  std::vector<float> ends_;  // cumulative
  std::vector<Vector3> offsets_;
};

}  // namespace engine
