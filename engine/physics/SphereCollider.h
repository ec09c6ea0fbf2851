#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// The radius scales with the largest axis of the lossy scale.
class SphereCollider : public Collider {
 public:
  Vector3 Center() const { return center_; }
  void SetCenter(const Vector3& c);
  float Radius() const { return radius_; }
  void SetRadius(float r);

 protected:
  btCollisionShape* CreateShape(const Vector3& scale, Vector3& offset) const override;
  Vector3 LocalHalfExtents(const Vector3& scale) const override;
  Vector3 LocalCenter() const override { return center_; }

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
};

}  // namespace engine
