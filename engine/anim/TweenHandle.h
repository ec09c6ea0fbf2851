#pragma once
// Handle to a value tween (move, rotation, scale, punch, shake, getter/setter, float counter).
#include "engine/anim/BasicTweenHandle.h"
#include "engine/anim/Tweener.h"

namespace engine {

class TweenHandle : public BasicTweenHandle<TweenHandle, Tweener> {
 public:
  using BasicTweenHandle::BasicTweenHandle;

  TweenHandle SetEase(Ease e) const { return With([&](Tweener& t) { t.SetEase(e); }); }
  // A custom curve, e.g. [&curve](float t) { return curve.Evaluate(t); }.
  TweenHandle SetEase(EaseFunction f) const { return With([&](Tweener& t) { t.SetEase(std::move(f)); }); }
  // The end given is an offset from the start value.
  TweenHandle SetRelative(bool relative = true) const { return With([&](Tweener& t) { t.SetRelative(relative); }); }
};

}  // namespace engine
