#include "engine/platform/HapticRumble.h"

#include <algorithm>
#include <array>

namespace engine {

const std::vector<RumblePulse>& HapticRumble::Pulses(HapticPattern pattern) {
  // Motors need some 20 ms to be felt at all; the shortest pulses sit just above that.
  static const std::array<std::vector<RumblePulse>, HapticPatternCount> table = [] {
    std::array<std::vector<RumblePulse>, HapticPatternCount> t;
    t[static_cast<size_t>(HapticPattern::LightImpact)] = {{0.25f, 0.45f, 0.0f, 0.03f}};
    t[static_cast<size_t>(HapticPattern::MediumImpact)] = {{0.55f, 0.6f, 0.0f, 0.04f}};
    t[static_cast<size_t>(HapticPattern::HeavyImpact)] = {{1.0f, 0.8f, 0.0f, 0.06f}};
    // Two short taps, the second a little firmer: "done".
    t[static_cast<size_t>(HapticPattern::Success)] = {{0.45f, 0.6f, 0.0f, 0.04f}, {0.6f, 0.8f, 0.11f, 0.05f}};
    // Two heavier taps, the second fading: "careful".
    t[static_cast<size_t>(HapticPattern::Warning)] = {{0.7f, 0.4f, 0.0f, 0.07f}, {0.45f, 0.25f, 0.13f, 0.06f}};
    // One long buzz that dies away: "lost".
    t[static_cast<size_t>(HapticPattern::Failure)] = {
        {0.9f, 0.5f, 0.0f, 0.18f}, {0.6f, 0.35f, 0.18f, 0.14f}, {0.35f, 0.2f, 0.32f, 0.12f}};
    // A faint tick on the light motor only.
    t[static_cast<size_t>(HapticPattern::Selection)] = {{0.0f, 0.35f, 0.0f, 0.025f}};
    return t;
  }();
  static const std::vector<RumblePulse> none;
  auto i = static_cast<size_t>(pattern);
  return i < table.size() ? table[i] : none;
}

float HapticRumble::Length(HapticPattern pattern) {
  float end = 0;
  for (const RumblePulse& p : Pulses(pattern)) end = std::max(end, p.start + p.length);
  return end;
}

void HapticRumble::Start(HapticPattern pattern, double now) {
  pulses_ = Pulses(pattern);
  next_ = 0;
  startedAt_ = now;
}

std::optional<RumblePulse> HapticRumble::TakeDue(double now) {
  const double elapsed = now - startedAt_;
  std::optional<RumblePulse> due;
  while (next_ < pulses_.size() && pulses_[next_].start <= elapsed) due = pulses_[next_++];
  if (!due) return std::nullopt;
  const double left = static_cast<double>(due->start) + due->length - elapsed;
  if (left <= 0) return std::nullopt;
  due->start = 0;
  due->length = static_cast<float>(left);
  return due;
}

void HapticRumble::Clear() {
  pulses_.clear();
  next_ = 0;
}

}  // namespace engine
