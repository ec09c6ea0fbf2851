/*
 * Builds the timed offsets of a punch or a shake and finds which segment a time falls in. Both
 * factories get n from SegmentCount, let Plan lay out the segment lengths and their running ends,
 * then push one offset per segment. The three vectors therefore have equal length and share one
 * index, which Sample relies on when it reads them together.
 */
#include "engine/anim/Oscillation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine {

int Oscillation::SegmentCount(float duration, int vibrato) {
  float k = static_cast<float>(std::max(vibrato, 0));
  float d = std::max(duration, 0.0f);
  return std::max(2, static_cast<int>(std::floor(k * d)));
}

size_t Oscillation::SegmentAt(float time) const {
  // The first end strictly after time wins, so a time exactly on a boundary belongs to the next
  // segment; a time past the last end falls back to the last segment.
  auto it = std::upper_bound(ends_.begin(), ends_.end(), time);
  size_t i = static_cast<size_t>(it - ends_.begin());
  return i < ends_.size() ? i : ends_.size() - 1;
}

void Oscillation::Plan(float duration, int n, bool growing) {
  duration_ = std::max(duration, 0.0f);
  durations_.assign(static_cast<size_t>(n), 0.0f);
  ends_.assign(static_cast<size_t>(n), 0.0f);
  // The weights 1..n add up to n(n+1)/2: n = 4 over 1 s makes 10 parts, so segments of 0.1, 0.2,
  // 0.3 and 0.4 s.
  float parts = growing ? static_cast<float>(n) * static_cast<float>(n + 1) * 0.5f : static_cast<float>(n);
  float at = 0.0f;
  for (int i = 0; i < n; ++i) {
    float weight = growing ? static_cast<float>(i + 1) : 1.0f;
    durations_[static_cast<size_t>(i)] = duration_ * weight / parts;
    at += durations_[static_cast<size_t>(i)];
    ends_[static_cast<size_t>(i)] = at;
  }
  // Rounding must not leave a sliver after the last segment.
  ends_.back() = duration_;
}

Oscillation Oscillation::Punch(const Vector3& punch, float duration, int vibrato, float elasticity) {
  Oscillation o;
  int n = SegmentCount(duration, vibrato);
  o.Plan(duration, n, true);
  float e = Mathf::Clamp01(elasticity);
  float length = punch.Magnitude();
  float step = length / static_cast<float>(n);
  float s = length;
  o.offsets_.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    if (i == n - 1) {
      o.offsets_.push_back(Vector3::Zero());
    } else if (i == 0) {
      o.offsets_.push_back(punch);
    } else if (i % 2 == 1) {
      // With |punch| = 10, n = 5 and e = 0.5, s runs 10, 8, 6, 4, 2 and the offsets have lengths
      // 10, 4 (back), 6, 2 (back), 0.
      o.offsets_.push_back(Vector3::ClampMagnitude(-punch, s * e));
    } else {
      o.offsets_.push_back(Vector3::ClampMagnitude(punch, s));
    }
    s -= step;
  }
  return o;
}

namespace {
// The reverse of `dir` turned by a random angle in [-spread, spread] degrees about a random axis
// square to it.
Vector3 RoughlyOpposite(const Vector3& dir, float spread, Random& random) {
  Vector3 axis;
  // A random vector parallel to dir has no usable cross product, so draw again; after 8 failures
  // the plain reverse is used.
  for (int tries = 0; tries < 8; ++tries) {
    axis = Vector3::Cross(dir, random.OnUnitSphere()).Normalized();
    if (axis != Vector3::Zero()) break;
  }
  if (axis == Vector3::Zero()) return -dir;
  float angle = random.Range(-spread, spread);
  return (Quaternion::AngleAxis(angle, axis) * -dir).Normalized();
}
}  // namespace

Oscillation Oscillation::Shake(const Vector3& strength, float duration, int vibrato, float randomness, bool fadeOut,
                               Random& random) {
  Oscillation o;
  int n = SegmentCount(duration, vibrato);
  o.Plan(duration, n, fadeOut);
  float spread = std::clamp(randomness, 0.0f, 180.0f);
  Vector3 dir = random.OnUnitSphere();
  o.offsets_.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    if (i == n - 1) {
      o.offsets_.push_back(Vector3::Zero());
      break;
    }
    if (i > 0) dir = RoughlyOpposite(dir, spread, random);
    // For n = 4 the factors are 1, 0.75 and 0.5; the fourth segment has already ended the loop
    // with zero.
    float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(n) : 1.0f;
    o.offsets_.push_back(Vector3::Scale(dir, strength) * fade);
  }
  return o;
}

}  // namespace engine
