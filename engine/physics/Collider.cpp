/*
 * Ties a collider's life to the physics world: enabling adds it, while disabling, destroying or
 * deleting it takes it out. The world is looked up on the first enable and kept in world_, so
 * setters used before that only store their values. Later changes set flags in the shared
 * ColliderState and tell the world through ColliderChanged.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() : state_(std::make_unique<ColliderState>()), serial_(PhysicsWorld::NextSerial()) {}

Collider::~Collider() {
  // As for bodies: never leave our shape or object behind in the world.
  if (world_ && state_->registered) world_->RemoveCollider(this);
}

void Collider::OnEnable() {
  if (!world_) world_ = &Engine::Current().GetSystem<PhysicsWorld>();
  world_->AddCollider(this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(this);
}

void Collider::OnDestroy() {
  if (world_ && state_->registered) world_->RemoveCollider(this);
}

void Collider::SetTrigger(bool on) {
  if (on == isTrigger_) return;
  isTrigger_ = on;
  // Until the collider is placed again, AttachedRigidbody searches the hierarchy instead of using
  // the stored body.
  state_->placed = false;
  if (world_) world_->ColliderChanged(this);
}

void Collider::SetFriction(float f) { friction_ = std::max(0.0f, f); }
void Collider::SetBounciness(float b) { bounciness_ = std::clamp(b, 0.0f, 1.0f); }

Rigidbody* Collider::AttachedRigidbody() const {
  if (state_->registered && state_->placed) return state_->attached;
  if (!GetGameObject().ActiveInHierarchy()) return nullptr;
  // Not placed yet: the body it will belong to.
  for (GameObject* g = &GetGameObject(); g; g = g->Parent())
    if (Rigidbody* rb = g->GetComponent<Rigidbody>())
      if (rb->IsActiveAndEnabled()) return rb;
  return nullptr;
}

// Each world extent sums the rotated half extents by absolute value, which encloses the turned
// box. Half extents (1, 1, 1) turned 45 degrees about Z give about (1.41, 1.41, 1).
engine::Bounds Collider::Bounds() const {
  const Transform& t = GetTransform();
  Vector3 he = LocalHalfExtents(t.LossyScale());
  Vector3 c = t.TransformPoint(LocalCenter());
  Quaternion q = t.Rotation();
  Vector3 ax = q * Vector3(1, 0, 0), ay = q * Vector3(0, 1, 0), az = q * Vector3(0, 0, 1);
  Vector3 ext(std::fabs(ax.x) * he.x + std::fabs(ay.x) * he.y + std::fabs(az.x) * he.z,
              std::fabs(ax.y) * he.x + std::fabs(ay.y) * he.y + std::fabs(az.y) * he.z,
              std::fabs(ax.z) * he.x + std::fabs(ay.z) * he.y + std::fabs(az.z) * he.z);
  return engine::Bounds(c, ext * 2.0f);
}

void Collider::ShapeChanged() {
  state_->shapeDirty = true;
  if (world_) world_->ColliderChanged(this);
}

}  // namespace engine
