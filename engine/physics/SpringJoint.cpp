/*
 * Builds a SpringConstraint between this joint's body and a connected body or the world, and keeps
 * its settings current. Build fixes the connected anchor if it is automatic, creates the
 * constraint and hands it to the Bullet world; ApplyParams refreshes the constraint that exists.
 * Setters only store a value and mark it dirty, so they also work before Build.
 */
#include "engine/physics/SpringJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringConstraint.h"

namespace engine {

SpringJoint::SpringJoint() = default;
SpringJoint::~SpringJoint() = default;

void SpringJoint::SetSpring(float k) { spring_ = std::max(0.0f, k); MarkParamsDirty(); }
void SpringJoint::SetDamper(float d) { damper_ = std::max(0.0f, d); MarkParamsDirty(); }
void SpringJoint::SetMinDistance(float d) { minDistance_ = std::max(0.0f, d); MarkParamsDirty(); }
void SpringJoint::SetMaxDistance(float d) { maxDistance_ = std::max(0.0f, d); MarkParamsDirty(); }

void SpringJoint::Build(PhysicsWorld& w) {
  Rigidbody* body = builtBody_;
  Rigidbody* conn = builtConnected_;
  // Captured once: a later rebuild keeps the first anchor instead of taking a new one from
  // wherever the bodies have moved.
  if (autoConfigureConnectedAnchor_ && !anchorCaptured_) {
    Vector3 worldAnchor = GetTransform().TransformPoint(anchor_);
    connectedAnchor_ = conn ? conn->GetTransform().InverseTransformPoint(worldAnchor) : worldAnchor;
    anchorCaptured_ = true;
  }
  btRigidBody& rbB = *body->state_->body;
  // The joint's own body is B and the connected one A; with Bullet's fixed body as A, pivot A is a
  // world point.
  btRigidBody& rbA = conn ? *conn->state_->body : btTypedConstraint::getFixedBody();
  // The scale comes first, since the constraint's pivots are unscaled lengths in the
  // centre-of-mass frame.
  btVector3 pivotB = body->state_->principalInv * ToBt(Vector3::Scale(GetTransform().LossyScale(), anchor_));
  constraint_ = std::make_unique<SpringConstraint>(rbA, rbB, btVector3(0, 0, 0), pivotB);
  // Replaces the zero pivot A given above, before the world can solve the constraint.
  ApplyParams(w);
  // Bullet's flag disables collision between the linked bodies, hence the negation.
  w.BulletWorld()->addConstraint(constraint_.get(), !enableCollision_);
}

void SpringJoint::Release(PhysicsWorld& w) {
  if (!constraint_) return;
  // Bullet holds a raw pointer, so the constraint leaves the world before it is destroyed.
  w.BulletWorld()->removeConstraint(constraint_.get());
  constraint_.reset();
}

void SpringJoint::ApplyParams(PhysicsWorld&) {
  if (!constraint_) return;
  Rigidbody* conn = builtConnected_;
  btVector3 pivotA = conn ? conn->state_->principalInv * ToBt(Vector3::Scale(conn->GetTransform().LossyScale(), connectedAnchor_))
                          : ToBt(connectedAnchor_);
  constraint_->SetPivotA(pivotA);
  constraint_->SetParams(spring_, damper_, minDistance_, maxDistance_);
}

void SpringJoint::SetConstraintsEnabled(bool on) {
  if (constraint_) constraint_->setEnabled(on);
}

}  // namespace engine
