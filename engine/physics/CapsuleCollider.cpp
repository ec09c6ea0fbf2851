/*
 * Builds a Bullet capsule along one local axis from a radius and a tip-to-tip height. Bounds and
 * shape both take their numbers from Scaled, so they agree on the final size.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider::SetCenter(const Vector3& c) {
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // The axis is used as a Vector3 index below, so it must stay within 0 to 2.
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

namespace {
// Scaled radius and full height of a capsule along `dir`.
void Scaled(float radius, float height, int dir, const Vector3& scale, float& r, float& h) {
  Vector3 s(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
  // The round part cannot become an ellipse, so the larger of the two cross scales wins. Radius
  // 0.5 and height 2 along Y at scale (2, 1, 3) give r = 1.5 and h = 3, which is a sphere.
  float across = dir == 0 ? std::max(s.y, s.z) : (dir == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
  r = std::max(1e-4f, std::fabs(radius) * across);
  h = std::max(2 * r, std::fabs(height) * s[dir]);
}
}  // namespace

Vector3 CapsuleCollider::LocalHalfExtents(const Vector3& scale) const {
  float r, h;
  Scaled(radius_, height_, direction_, scale, r, h);
  Vector3 he(r, r, r);
  he[direction_] = h * 0.5f;
  return he;
}

btCollisionShape* CapsuleCollider::CreateShape(const Vector3& scale, Vector3& offset) const {
  float r, h;
  Scaled(radius_, height_, direction_, scale, r, h);
  float cyl = h - 2 * r;  // Bullet's height is the distance between the two sphere centres
  offset = Vector3::Scale(center_, scale);
  switch (direction_) {
    case 0: return new btCapsuleShapeX(r, cyl);
    case 2: return new btCapsuleShapeZ(r, cyl);
    default: return new btCapsuleShape(r, cyl);
  }
}

}  // namespace engine
