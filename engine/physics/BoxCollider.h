/*
 * Box-shaped collider whose centre and full edge lengths are kept unscaled; the setters go through
 * ShapeChanged, so a new value also reaches a shape already in the world.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vector3 Center() const { return center_; }
  void SetCenter(const Vector3& c);
  Vector3 Size() const { return size_; }
  void SetSize(const Vector3& s);

 protected:
  btCollisionShape* CreateShape(const Vector3& scale, Vector3& offset) const override;
  Vector3 LocalHalfExtents(const Vector3& scale) const override;
  Vector3 LocalCenter() const override { return center_; }

 private:
  Vector3 center_{0, 0, 0};
  Vector3 size_{1, 1, 1};
};

}  // namespace engine
