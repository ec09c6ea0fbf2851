/*
 * Carries a body's settings and turns calls on them into changes of the Bullet body held in
 * state_. Most of the work lies with the PhysicsWorld: setters store the new value, then notify it
 * if it is known, which is the case from Awake on. Ready() is the gate for forces and teleports,
 * since it has a pending build done first. Lasting pushes are summed in state_, while sudden ones
 * change the Bullet body's velocity at once.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Kept above zero because Bullet takes a mass of 0 to mean a body that cannot be moved.
constexpr float MinMass = 1e-4f;
}

// The Bullet body exists from construction, so velocities and damping can be touched before Awake
// has found a world.
Rigidbody::Rigidbody() : state_(std::make_unique<BodyState>()), serial_(PhysicsWorld::NextSerial()) {
  state_->compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo ci(mass_, nullptr, state_->compound.get(), state_->localInertia * mass_);
  state_->body = std::make_unique<btRigidBody>(ci);
  state_->info.body = this;
  state_->info.hasSolid = false;
  // Leads from a Bullet object back to this component. The target lives in the heap-allocated
  // state_, so its address holds for as long as the body does.
  state_->body->setUserPointer(&state_->info);
}

Rigidbody::~Rigidbody() {
  // Freed without OnDisable/OnDestroy (a scene torn down wholesale): Bullet must not keep our body.
  if (world_ && state_->registered) world_->RemoveBody(this);
}

void Rigidbody::Awake() {
  if (!world_) world_ = &Engine::Current().GetSystem<PhysicsWorld>();
}

void Rigidbody::OnEnable() {
  Awake();
  world_->AddBody(this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnDestroy() {
  if (world_ && state_->registered) world_->RemoveBody(this);
}

void Rigidbody::SetMass(float m) {
  // Clamped before the comparison, so a second SetMass(0) finds the mass already at the minimum
  // and returns early.
  m = std::max(m, MinMass);
  if (m == mass_) return;
  mass_ = m;
  if (world_) world_->BodyMassChanged(this);
}

void Rigidbody::SetKinematic(bool on) {
  if (on == kinematic_) return;
  kinematic_ = on;
  if (world_) world_->BodyFlagsChanged(this);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  // A sleeping body would otherwise stay where it is when its gravity is switched on.
  WakeUp();
}

void Rigidbody::SetDrag(float d) {
  drag_ = std::max(0.0f, d);
  state_->dampingStep = -1;
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::max(0.0f, d);
  state_->dampingStep = -1;
}

void Rigidbody::SetMaxAngularVelocity(float w) { maxAngularVelocity_ = std::max(0.0f, w); }

Vector3 Rigidbody::Position() const { return GetTransform().Position(); }
Quaternion Rigidbody::Rotation() const { return GetTransform().Rotation(); }

void Rigidbody::SetPosition(const Vector3& p) {
  // The transform goes first because TeleportBody reads the pose from it. If the body is not
  // ready, the transform alone keeps the new pose.
  GetTransform().SetPosition(p);
  if (Ready()) world_->TeleportBody(this);
}

void Rigidbody::SetRotation(const Quaternion& q) {
  GetTransform().SetRotation(q);
  if (Ready()) world_->TeleportBody(this);
}

void Rigidbody::MovePosition(const Vector3& p) {
  if (kinematic_) {
    GetTransform().SetPosition(p);  // read before the next step and moved to with velocity
  } else {
    SetPosition(p);
  }
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (kinematic_) {
    GetTransform().SetRotation(q);
  } else {
    SetRotation(q);
  }
}

Vector3 Rigidbody::Velocity() const {
  if (kinematic_) return FromBt(state_->kinLinVel);
  return FromBt(state_->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (kinematic_) return;
  // Called to get a pending build done before the velocity is written; the result is not needed.
  Ready();
  // An axis with factor 0 loses its component: with factor (1, 0, 1), a velocity of (1, 2, 3)
  // becomes (1, 0, 3).
  state_->body->setLinearVelocity(ToBt(v) * state_->body->getLinearFactor());
  WakeUp();
}

Vector3 Rigidbody::AngularVelocity() const {
  if (kinematic_) return FromBt(state_->kinAngVel);
  return FromBt(state_->body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (kinematic_) return;
  Ready();
  btVector3 v = ToBt(w) * state_->body->getAngularFactor();
  btScalar len = v.length();
  // Scales the whole vector, so the spin axis is kept: with a cap of 50, (60, 80, 0) has length
  // 100 and becomes (30, 40, 0).
  if (len > maxAngularVelocity_ && len > 0) v *= maxAngularVelocity_ / len;
  state_->body->setAngularVelocity(v);
  WakeUp();
}

Vector3 Rigidbody::WorldCenterOfMass() const {
  if (state_->inWorld) return FromBt(state_->body->getCenterOfMassPosition());
  // Outside the world the Bullet pose may be out of date, so the centre is worked out from the
  // transform and the local offset.
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * FromBt(state_->principal.getOrigin());
}

Vector3 Rigidbody::CenterOfMass() const { return FromBt(state_->principal.getOrigin()); }

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  Vector3 r = worldPoint - WorldCenterOfMass();
  return Velocity() + Vector3::Cross(AngularVelocity(), r);
}

bool Rigidbody::Ready() {
  if (!world_ || !state_->registered) return false;
  // Syncs the whole world, not just this body.
  if (!state_->inWorld || state_->shapeDirty) world_->Sync();  // just added: build it now
  return state_->inWorld;
}

void Rigidbody::AddForce(const Vector3& v, ForceMode mode) {
  if (kinematic_ || !Ready()) return;
  btRigidBody& b = *state_->body;
  switch (mode) {
    case ForceMode::Force: state_->force += ToBt(v); break;
    case ForceMode::Acceleration: state_->accel += ToBt(v); break;
    case ForceMode::Impulse: b.applyCentralImpulse(ToBt(v)); break;
    // setLinearVelocity does not apply the linear factor by itself, whereas applyCentralImpulse
    // does.
    case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + ToBt(v) * b.getLinearFactor()); break;
  }
  b.activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& localV, ForceMode mode) { AddForce(Rotation() * localV, mode); }

void Rigidbody::AddTorque(const Vector3& v, ForceMode mode) {
  if (kinematic_ || !Ready()) return;
  btRigidBody& b = *state_->body;
  switch (mode) {
    case ForceMode::Force: state_->torque += ToBt(v); break;
    case ForceMode::Acceleration: state_->angAccel += ToBt(v); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(ToBt(v)); break;
    case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + ToBt(v) * b.getAngularFactor()); break;
  }
  b.activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
  if (kinematic_ || !Ready()) return;
  btRigidBody& b = *state_->body;
  btVector3 f = ToBt(force);
  btVector3 r = ToBt(worldPoint) - b.getCenterOfMassPosition();
  // The mass-independent modes act like the matching force on this body's mass.
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass_;
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
    state_->force += f;
    // With mass 2, an Acceleration of (0, 5, 0) at r = (1, 0, 0) gives f = (0, 10, 0) and adds a
    // torque of (0, 0, 10).
    state_->torque += r.cross(f);
  } else {
    b.applyImpulse(f, r);
  }
  b.activate(true);
}

void Rigidbody::SetConstraints(int flags) {
  // Bits outside the freeze flags are dropped: 127 is stored as 126.
  constraints_ = flags & RigidbodyConstraints::FreezeAll;
  if (world_) world_->BodyFlagsChanged(this);
}

void Rigidbody::SetSleepingAllowed(bool on) {
  if (on == sleepingAllowed_) return;
  sleepingAllowed_ = on;
  if (world_) world_->BodyFlagsChanged(this);
}

bool Rigidbody::IsSleeping() const {
  // A body that Bullet merely wants to deactivate still counts as awake.
  return state_->inWorld && !kinematic_ && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (!kinematic_) state_->body->activate(true);
}

void Rigidbody::Sleep() {
  if (kinematic_ || !sleepingAllowed_ || !state_->inWorld) return;
  // Velocities are cleared first, so the body does not resume its old motion when it wakes.
  state_->body->setLinearVelocity(btVector3(0, 0, 0));
  state_->body->setAngularVelocity(btVector3(0, 0, 0));
  state_->body->setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
