/*
 * Takes both end points once at start and rebuilds the position from them on every Apply, so no
 * error builds up between frames.
 */
#include "engine/anim/JumpTweener.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ValueTweener.h"

namespace engine {

JumpTweener::JumpTweener(Transform& target, const Vector3& end, float height, int jumps, float duration)
    : Tweener(duration), transform_(target), end_(end), height_(height), jumps_(std::max(jumps, 1)) {}

void JumpTweener::Startup() {
  start_ = transform_.Position();
  to_ = IsRelative() ? start_ + end_ : end_;
}

void JumpTweener::Apply(float time) {
  float p = Progress(time);
  Vector3 at = tweenvalue::Mix(start_, to_, EaseValue(p));
  if (p > 0.0f && p < 1.0f) {
    float hops = p * static_cast<float>(jumps_);
    float u = hops - std::floor(hops);
    // u * (1 - u) peaks at 0.25, hence the 4: with 2 jumps, p = 0.25 gives u = 0.5 and the full
    // height_.
    at.y += height_ * 4.0f * u * (1.0f - u);
  }
  transform_.SetPosition(at);
}

}  // namespace engine
