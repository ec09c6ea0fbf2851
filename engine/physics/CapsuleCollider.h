#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// Height is the full length tip to tip (at least 2 * radius) along `direction` (0 = X, 1 = Y, 2 = Z).
class CapsuleCollider : public Collider {
 public:
  Vector3 Center() const { return center_; }
  void SetCenter(const Vector3& c);
  float Radius() const { return radius_; }
  void SetRadius(float r);
  float Height() const { return height_; }
  void SetHeight(float h);
  int Direction() const { return direction_; }
  void SetDirection(int axis);

 protected:
  btCollisionShape* CreateShape(const Vector3& scale, Vector3& offset) const override;
  Vector3 LocalHalfExtents(const Vector3& scale) const override;
  Vector3 LocalCenter() const override { return center_; }

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace engine
