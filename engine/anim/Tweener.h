#pragma once
// A tween of one value over its duration, shaped by an easing curve (Easing::Default unless set).
#include "engine/anim/Easing.h"
#include "engine/anim/Tween.h"

namespace engine {

class Tweener : public Tween {
 public:
  explicit Tweener(float duration) { duration_ = duration > 0.0f ? duration : 0.0f; }

  void SetEase(Ease e) {
    ease_ = e;
    custom_ = nullptr;
  }
  // A custom curve; an empty function restores the default ease.
  void SetEase(EaseFunction f) {
    ease_ = Easing::Default;
    custom_ = std::move(f);
  }
  // The end given is an offset from the start value, not the value itself.
  void SetRelative(bool relative) { relative_ = relative; }
  bool IsRelative() const { return relative_; }

  float EaseValue(float t) const { return custom_ ? custom_(t) : Easing::Evaluate(ease_, t); }

 protected:
  // 0..1 of the duration (1 for a zero-length tween).
  float Progress(float time) const { return duration_ > 0.0f ? time / duration_ : 1.0f; }

 private:
  Ease ease_ = Easing::Default;
  EaseFunction custom_;
  bool relative_ = false;
};

}  // namespace engine
