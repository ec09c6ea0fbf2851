/*
 * Places a primitive mesh in the world and measures the axis-aligned box around it there, both
 * worked out from the current transform on every call.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

Matrix4x4 MeshRenderer::LocalToWorld() const {
  Matrix4x4 m = GetTransform().LocalToWorldMatrix();
  if (offset == Vector3::Zero() && rotation == Quaternion::Identity()) return m;
  return m * Matrix4x4::TRS(offset, rotation, Vector3::One());
}

Bounds MeshRenderer::WorldBounds() const {
  Bounds local = shape.LocalBounds();
  Matrix4x4 m = LocalToWorld();
  Vector3 mn = local.Min(), mx = local.Max();
  // Corner 0 starts the box; the bits of i pick the others, so 5 means max x, min y, max z.
  Bounds out(m.MultiplyPoint(mn), {});
  for (int i = 1; i < 8; ++i)
    out.Encapsulate(m.MultiplyPoint({(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z}));
  return out;
}

}  // namespace engine
