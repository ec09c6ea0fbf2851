#pragma once
// Easing curves: progress 0..1 in, eased progress out. Every curve gives exactly 0 at 0 and
// exactly 1 at 1, so a tween lands on its end value; the back curves leave 0..1 in between.
#include <functional>

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,  // the default of every tween: quick start, soft landing
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuint,
  OutQuint,
  InBack,   // pulls back below 0 before going
  OutBack,  // overshoots past 1 before settling
};

// A user curve, e.g. a keyframed curve's Evaluate: eased progress for progress 0..1.
using EaseFunction = std::function<float(float)>;

class Easing {
 public:
  static constexpr Ease Default = Ease::OutQuad;
  // How far the back curves overshoot (about 10% past the end).
  static constexpr float BackOvershoot = 1.70158f;

  // t outside 0..1 is clamped.
  static float Evaluate(Ease ease, float t);
};

}  // namespace engine
