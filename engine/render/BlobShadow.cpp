#include "engine/render/BlobShadow.h"

#include "engine/core/Transform.h"

namespace engine {

BlobShadow::Placement BlobShadow::Compute() const {
  Vector3 p = GetTransform().Position();
  Placement out;
  float h = p.y - groundHeight;
  out.center = {p.x, groundHeight, p.z};
  if (h < -0.05f) return out;  // below its ground (fell off an edge): no shadow
  float t = fadeHeight > 0 ? Mathf::Clamp01(h / fadeHeight) : 0.0f;
  out.diameter = size * (1.0f - 0.5f * t);
  out.alpha = opacity * (1.0f - t);
  return out;
}

}  // namespace engine
