/*
 * Reads the rest value and builds the path once at start, then writes rest plus the sampled offset
 * on each Apply. Offsets are added to that stored rest, never to the current value, so they do not
 * pile up.
 */
#include "engine/anim/OscillationTweener.h"

namespace engine {

OscillationTweener::OscillationTweener(Transform& target, Property property, float duration,
                                       std::function<Oscillation()> plan)
    : Tweener(duration), transform_(target), property_(property), plan_(std::move(plan)) {}

void OscillationTweener::Startup() {
  switch (property_) {
    case Property::Position: rest_ = transform_.LocalPosition(); break;
    case Property::Rotation: restRotation_ = transform_.LocalRotation(); break;
    case Property::Scale: rest_ = transform_.LocalScale(); break;
  }
  // Without a plan the path stays empty and samples as zero, which holds the property at rest.
  if (plan_) path_ = plan_();
}

void OscillationTweener::Apply(float time) {
  bool atEnd = !(time < duration_);
  Vector3 offset = atEnd ? Vector3::Zero() : path_.Sample(time, [this](float f) { return EaseValue(f); });
  switch (property_) {
    // At the end the stored rest value itself is written, so no arithmetic can leave it slightly
    // off.
    case Property::Position: transform_.SetLocalPosition(atEnd ? rest_ : rest_ + offset); break;
    case Property::Scale: transform_.SetLocalScale(atEnd ? rest_ : rest_ + offset); break;
    case Property::Rotation:
      transform_.SetLocalRotation(atEnd ? restRotation_ : restRotation_ * Quaternion::Euler(offset));
      break;
  }
}

}  // namespace engine
