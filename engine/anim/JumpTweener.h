#pragma once
// Hops a transform's world position to `end` in `jumps` arcs of `height` above the straight path.
// The travel follows the ease; the arcs follow plain time, so each hop is a parabola.
#include "engine/anim/Tweener.h"
#include "engine/core/Transform.h"

namespace engine {

class JumpTweener : public Tweener {
 public:
  JumpTweener(Transform& target, const Vector3& end, float height, int jumps, float duration);

 protected:
  void Startup() override;
  void Apply(float time) override;

 private:
  Transform& transform_;
  Vector3 end_;
  float height_;
  int jumps_;
  Vector3 start_;
  Vector3 to_;
};

}  // namespace engine
