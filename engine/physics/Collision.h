#pragma once
// What a collision callback receives. Delivered during the physics step to the components of each
// collider's own game object; `collider` / `rigidbody` describe the OTHER side.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  Vector3 point;       // world point, midway between the two surfaces
  Vector3 normal;      // unit, pointing from the other collider towards this one
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  float separation = 0;  // negative while penetrating
};

struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body; null for a static collider
  std::vector<ContactPoint> contacts;
  // Total impulse the contact applied to THIS side during the last physics step (N·s, world).
  Vector3 impulse;
  // Velocity of the other side relative to this one just before they touched (enter) or before
  // the last step (stay), linear only.
  Vector3 relativeVelocity;

  // The other collider's game object and transform.
  GameObject& GetGameObject() const;
  Transform& GetTransform() const;
  int ContactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace engine
