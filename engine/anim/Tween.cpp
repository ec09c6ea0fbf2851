#include "engine/anim/Tween.h"

#include <algorithm>

namespace engine {

float Tween::ElapsedPercentage() const {
  if (duration_ > 0.0f) return std::clamp(elapsed_ / duration_, 0.0f, 1.0f);
  return completed_ ? 1.0f : 0.0f;
}

bool Tween::Matches(const TweenId& id) const {
  if (id.IsEmpty()) return false;
  if (id_ == id) return true;
  return id.GetKind() == TweenId::Kind::Owner && target_ != 0 && target_ == id.Owner();
}

void Tween::Goto(double t) {
  for (;;) {
    if (!IsActive()) return;
    if (LostLink()) {
      MarkKilled();
      return;
    }
    if (t > total_) total_ = t;
    if (total_ < delay_) return;
    if (!started_) {
      started_ = true;
      Startup();
      if (!IsActive()) return;
    }
    double into = total_ - delay_;
    bool reachedEnd = into >= duration_;
    float time = reachedEnd ? duration_ : static_cast<float>(into);
    busy_ = true;
    Apply(time);
    bool cutShort = completeRequested_;  // asked for by a part while Apply ran: parts left over
    elapsed_ = time;
    if (IsActive() && !completeRequested_ && onUpdate_) onUpdate_();
    busy_ = false;
    if (!IsActive()) return;
    if (completeRequested_) {
      // Kill(true) from one of our own callbacks: finish now that the callback has returned.
      completeRequested_ = false;
      if (cutShort || !reachedEnd) {
        finishing_ = true;
        t = static_cast<double>(delay_) + duration_;
        continue;
      }
    }
    if (reachedEnd) {
      completed_ = true;
      if (onComplete_) onComplete_();
    }
    return;
  }
}

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  if (complete && !LostLink()) {
    if (busy_) {
      // Already on the way to the end: nothing more to do.
      if (!finishing_) completeRequested_ = true;
      return;
    }
    Goto(static_cast<double>(delay_) + duration_);
  }
  if (IsActive()) MarkKilled();
}

void Tween::MarkKilled() {
  if (killed_) return;
  killed_ = true;
  OnKilled();
}

}  // namespace engine
