#pragma once
// A value read and written through a getter and setter: from the value at start to `end`.
// Supported values: float, Vector2, Vector3, Color (component-wise) and Quaternion (the shortest
// turn). Relative: end = start + end (for a rotation: start turned further by end).
#include <functional>

#include "engine/anim/Tweener.h"
#include "engine/core/Math.h"

namespace engine {

namespace tweenvalue {
// Exact at 0 and 1, so a finished tween holds its end value bit for bit.
template <class T>
T Mix(const T& a, const T& b, float t) {
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  return a + (b - a) * t;
}
inline Color Mix(const Color& a, const Color& b, float t) {
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Quaternion Mix(const Quaternion& a, const Quaternion& b, float t) {
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  return Quaternion::SlerpUnclamped(a, b, t);
}
template <class T>
T Offset(const T& start, const T& by) {
  return start + by;
}
inline Quaternion Offset(const Quaternion& start, const Quaternion& by) { return start * by; }
}  // namespace tweenvalue

template <class T>
class ValueTweener : public Tweener {
 public:
  ValueTweener(std::function<T()> getter, std::function<void(const T&)> setter, const T& end, float duration)
      : Tweener(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

  const T& StartValue() const { return start_; }
  const T& EndValue() const { return to_; }

 protected:
  void Startup() override {
    start_ = getter_ ? getter_() : T{};
    to_ = IsRelative() ? tweenvalue::Offset(start_, end_) : end_;
  }
  void Apply(float time) override {
    if (setter_) setter_(tweenvalue::Mix(start_, to_, EaseValue(Progress(time))));
  }

 private:
  std::function<T()> getter_;
  std::function<void(const T&)> setter_;
  T end_;
  T start_{};
  T to_{};
};

}  // namespace engine
