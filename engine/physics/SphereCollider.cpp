/*
 * Turns a centre, a radius and the object's scale into a Bullet sphere, with the collision shape
 * and the half extents taking their size from the same scaled radius.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float MaxAbs(const Vector3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }
}  // namespace

void SphereCollider::SetCenter(const Vector3& c) {
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

Vector3 SphereCollider::LocalHalfExtents(const Vector3& scale) const {
  float r = std::fabs(radius_) * MaxAbs(scale);
  return {r, r, r};
}

btCollisionShape* SphereCollider::CreateShape(const Vector3& scale, Vector3& offset) const {
  // Radius -0.5 under scale (1, -3, 2) gives 1.5; a zero radius or scale still gives 1e-4.
  float r = std::max(1e-4f, std::fabs(radius_) * MaxAbs(scale));
  offset = Vector3::Scale(center_, scale);
  return new btSphereShape(r);
}

}  // namespace engine
