/*
 * Swings the target's scale out from a cached rest scale and back, one frame at a time.
 */
#include "ui/Pulser.h"

#include "engine/core/Transform.h"

namespace Corvane {

void Pulser::Begin() {
  cached_ = Target().LocalScale();
  t_ = 0;
}

void Pulser::Revert() {
  if (cached_) Target().SetLocalScale(*cached_);
  cached_.reset();
}

void Pulser::DoAnim(float dt) {
  if (!cached_) Begin();
  // With time 0.8, t_ 0.4 gives cycle 1, the far end, and t_ 0.8 gives cycle 2, which folds back
  // to 0.
  const float cycle = time > 0 ? t_ / time * 2.0f : 0.0f;
  const float p = engine::Mathf::Clamp01(Curve(engine::Mathf::PingPong(cycle, 1.0f)));
  Target().SetLocalScale(*cached_ + scale * p);
  t_ += dt;
}

}  // namespace Corvane
