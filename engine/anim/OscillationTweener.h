#pragma once
// A punch or shake of a transform's local position, rotation (offsets are Euler degrees about the
// object's own axes) or scale, around the value it has when the tween starts.
#include <functional>

#include "engine/anim/Oscillation.h"
#include "engine/anim/Tweener.h"
#include "engine/core/Transform.h"

namespace engine {

class OscillationTweener : public Tweener {
 public:
  enum class Property { Position, Rotation, Scale };

  // `plan` is called at start (a shake draws its random directions then).
  OscillationTweener(Transform& target, Property property, float duration, std::function<Oscillation()> plan);

  // Empty before the start.
  const Oscillation& Path() const { return path_; }

 protected:
  void Startup() override;
  void Apply(float time) override;

 private:
  Transform& transform_;
  Property property_;
  std::function<Oscillation()> plan_;
  Oscillation path_;
  Vector3 rest_;
  Quaternion restRotation_;
};

}  // namespace engine
