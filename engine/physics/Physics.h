/*
 * Forwards gravity and raycast calls to the physics world of whichever engine is current. The
 * world is looked up again on every call and nothing is cached here, so a change of current engine
 * takes effect at once. An engine must be current before any of these calls.
 */
#pragma once
// Static access to the current engine's physics world, plus every physics header.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/JointDrive.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"

namespace engine {

class Physics {
 public:
  static Vector3 Gravity() { return World().Gravity(); }
  static void SetGravity(const Vector3& g) { World().SetGravity(g); }
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit) {
    return World().Raycast(origin, direction, maxDistance, hit);
  }
  // Answers only whether something was hit. Three arguments select this overload, since the one
  // that fills a RaycastHit has no default distance.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 1e30f) {
    return World().Raycast(origin, direction, maxDistance);
  }
  static PhysicsWorld& World() { return Engine::Current().GetSystem<PhysicsWorld>(); }
};

}  // namespace engine
