#pragma once
// Bullet-side state behind Rigidbody and Collider (internal to the physics module).
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

// User pointer of every Bullet collision object the world creates.
struct ObjectInfo {
  Rigidbody* body = nullptr;  // the body it moves with (null: static)
  Collider* single = nullptr; // set for a collider's own object; null for a body's compound
  bool trigger = false;
  bool kinematic = false;     // body is kinematic (or the object is static)
  bool hasSolid = true;       // false for a body compound with no solid collider
};

struct BodyState {
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  ObjectInfo info;
  btTransform principal = btTransform::getIdentity();     // centre-of-mass frame in the object frame
  btTransform principalInv = btTransform::getIdentity();
  btVector3 localInertia{1, 1, 1};
  std::vector<Collider*> solids;  // compound children, in order
  bool registered = false;        // active and enabled: wants to be in the world
  bool inWorld = false;
  bool shapeDirty = true;
  bool flagsDirty = true;         // kinematic / filter changes: remove and add again
  unsigned generation = 0;        // bumped whenever the centre-of-mass frame may have moved

  // Kinematic motion over the coming step (centre-of-mass frames).
  btTransform kinFrom = btTransform::getIdentity();
  btTransform kinTo = btTransform::getIdentity();
  bool kinTeleport = true;
  btVector3 kinLinVel{0, 0, 0}, kinAngVel{0, 0, 0};
  // The last step's motion was none (from == to), for this world pose and step length.
  bool kinStill = false;
  unsigned long long kinWorldVersion = 0;
  float kinStep = 0;
  bool kinAsleep = false;  // Bullet's sleeping state set while it stays still
  // While still, every pose between from and to is the same one: worked out once, not every substep.
  btTransform kinBetween = btTransform::getIdentity();
  bool kinBetweenValid = false;

  // Continuous forces of the coming step (world).
  btVector3 force{0, 0, 0}, torque{0, 0, 0};
  btVector3 accel{0, 0, 0}, angAccel{0, 0, 0};

  // Transform change detection: the transform's world version after our last write.
  unsigned long long chainKey = 0;
  bool chainKeyValid = false;
  btTransform lastWritten = btTransform::getIdentity();
  bool hasWritten = false;
  btVector3 preVel{0, 0, 0};      // linear velocity before the current substep
  btScalar dampingStep = -1;      // substep length the Bullet damping was computed for
  int depth = 0;
};

struct ColliderState {
  std::unique_ptr<btCollisionShape> shape;  // user pointer = the Collider
  Vector3 offset;                           // scaled local centre in the collider's object frame
  Vector3 builtScale{1, 1, 1};
  float volume = 0;
  bool shapeDirty = true;
  bool registered = false;
  Rigidbody* attached = nullptr;            // current body (null: static)
  bool placed = false;                      // placement (compound or own object) up to date
  bool inCompound = false;
  unsigned long long relKey = 0;            // transform chain key up to the body (or the root)
  bool relKeyValid = false;
  btTransform relToBody = btTransform::getIdentity();  // shape frame in the body's object frame

  // Own collision object: static colliders and triggers.
  std::unique_ptr<btCompoundShape> wrapper;
  std::unique_ptr<btCollisionObject> object;
  ObjectInfo info;
  bool objectInWorld = false;
};

}  // namespace engine
