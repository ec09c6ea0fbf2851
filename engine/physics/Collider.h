#pragma once
// A collision shape on a game object. It belongs to the nearest Rigidbody on its object or an
// ancestor (AttachedRigidbody); without one it is static (ground, walls, track triggers).
// Sizes are scaled by the object's lossy scale.
//
// Contacts are reported to the components of the collider's OWN game object (OnCollision* for
// solid pairs where at least one side is simulated, OnTrigger* when either side is a trigger and at
// least one side has a body). Disabling or deactivating the collider takes it out of every contact
// (the other side gets its Exit); a destroyed collider is never reported again.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderState;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool on);
  // Surface material: friction (0..1, default 0.6) and bounciness (0..1, default 0). A pair uses the
  // average of both sides.
  float Friction() const { return friction_; }
  void SetFriction(float f);
  float Bounciness() const { return bounciness_; }
  void SetBounciness(float b);

  // The body this collider moves with; null for a static collider (or while inactive).
  Rigidbody* AttachedRigidbody() const;
  // World axis-aligned bounds of the shape (from the transform when not in the world).
  engine::Bounds Bounds() const;
  // The nearest point of the shape to `worldPoint` is left for later; Raycast lives on PhysicsWorld.

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Shape in the collider's own unscaled frame, with `scale` (the lossy scale) applied to its sizes;
  // `offset` gets the local position of the shape's centre (scaled).
  virtual btCollisionShape* CreateShape(const Vector3& scale, Vector3& offset) const = 0;
  // Local axis-aligned half extents of the shape before rotation (scaled), for Bounds().
  virtual Vector3 LocalHalfExtents(const Vector3& scale) const = 0;
  virtual Vector3 LocalCenter() const = 0;
  // Call after a size or centre changed.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<ColliderState> state_;
  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0;
  unsigned long long serial_ = 0;  // creation order: a stable sort key
};

}  // namespace engine
