/*
 * Builds a Bullet box from a size and centre in local units, with the object's scale applied only
 * when the shape or its bounds are asked for.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

void BoxCollider::SetCenter(const Vector3& c) {
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
  size_ = s;
  ShapeChanged();
}

Vector3 BoxCollider::LocalHalfExtents(const Vector3& scale) const {
  return {std::fabs(size_.x * scale.x) * 0.5f, std::fabs(size_.y * scale.y) * 0.5f, std::fabs(size_.z * scale.z) * 0.5f};
}

btCollisionShape* BoxCollider::CreateShape(const Vector3& scale, Vector3& offset) const {
  Vector3 he = LocalHalfExtents(scale);
  // A zero size or scale would give a flat box, so each half extent has a small floor.
  he = Vector3::Max(he, Vector3(1e-4f, 1e-4f, 1e-4f));
  auto* box = new btBoxShape(btVector3(he.x, he.y, he.z));
  // Bullet keeps the margin inside the box; thin boxes need a thinner one.
  float minHe = std::min({he.x, he.y, he.z});
  // A smallest half extent of 0.05 gives a margin of 0.01; from 0.2 upwards it stays at 0.04.
  box->setMargin(std::min(0.04f, 0.2f * minHe));
  offset = Vector3::Scale(center_, scale);
  return box;
}

}  // namespace engine
