/*
 * Joins two bodies, or a body and the world, with up to two Bullet constraints: limits_ holds the
 * locked and limited axes, drive_ the angular spring and damper. Build captures the rest frames if
 * they are missing or out of date, creates the constraints and fills them through ApplyLimits and
 * ApplyDrives. ApplyParams runs those same two steps on existing constraints, so limit and drive
 * values can change without a new rest pose. Release takes down the constraints but keeps the
 * captured frames for the next Build.
 */
#include "engine/physics/ConfigurableJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/DriveConstraint.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Joint frame from the two axes: X = axis, Y = secondary made orthogonal, Z = X x Y.
Quaternion JointFrame(Vector3 axis, Vector3 secondary) {
  Vector3 x = axis.Normalized();
  // A zero axis has no direction to normalize, so X is used.
  if (x == Vector3::Zero()) x = Vector3::Right();
  Vector3 z = Vector3::Cross(x, secondary).Normalized();
  if (z == Vector3::Zero()) {
    // Parallel axes: any secondary at right angles will do.
    Vector3 other = std::fabs(x.y) < 0.9f ? Vector3::Up() : Vector3::Forward();
    z = Vector3::Cross(x, other).Normalized();
  }
  // z and x are unit length and at right angles, so y needs no normalizing.
  Vector3 y = Vector3::Cross(z, x);
  return Quaternion::LookRotation(z, y);
}

btScalar Rad(float deg) { return btScalar(deg) * SIMD_RADS_PER_DEG; }

// Negative values become 0, so a drive can never push away from its target or feed in energy
// through its damper.
DriveConstraint::Axis ToAxis(const JointDrive& d) {
  DriveConstraint::Axis a;
  a.spring = std::max(0.0f, d.positionSpring);
  a.damper = std::max(0.0f, d.positionDamper);
  a.maxForce = std::max(0.0f, d.maximumForce);
  return a;
}

}  // namespace

// Defined here because the unique_ptr members need the complete constraint types, which the header
// only declares.
ConfigurableJoint::ConfigurableJoint() = default;
ConfigurableJoint::~ConfigurableJoint() = default;

// The axes shape the captured frames, so changing them makes the pose at the next build the new
// rest pose.
void ConfigurableJoint::SetAxis(const Vector3& a) {
  axis_ = a;
  Recapture();
}
void ConfigurableJoint::SetSecondaryAxis(const Vector3& a) {
  secondaryAxis_ = a;
  Recapture();
}
void ConfigurableJoint::SetConfiguredInWorldSpace(bool on) {
  configuredInWorldSpace_ = on;
  Recapture();
}

// Motions decide in Build whether limits_ exists at all, so updating parameters alone would not be
// enough. The captured frames stay valid.
void ConfigurableJoint::SetXMotion(ConfigurableJointMotion m) { xMotion_ = m; MarkDirty(); }
void ConfigurableJoint::SetYMotion(ConfigurableJointMotion m) { yMotion_ = m; MarkDirty(); }
void ConfigurableJoint::SetZMotion(ConfigurableJointMotion m) { zMotion_ = m; MarkDirty(); }
void ConfigurableJoint::SetAngularXMotion(ConfigurableJointMotion m) { angularXMotion_ = m; MarkDirty(); }
void ConfigurableJoint::SetAngularYMotion(ConfigurableJointMotion m) { angularYMotion_ = m; MarkDirty(); }
void ConfigurableJoint::SetAngularZMotion(ConfigurableJointMotion m) { angularZMotion_ = m; MarkDirty(); }

// Limits and drives are plain numbers on existing constraints, so these setters ask only for a
// parameter update.
void ConfigurableJoint::SetLinearLimit(float l) { linearLimit_ = std::max(0.0f, l); MarkParamsDirty(); }
void ConfigurableJoint::SetLowAngularXLimit(float deg) { lowAngularXLimit_ = deg; MarkParamsDirty(); }
void ConfigurableJoint::SetHighAngularXLimit(float deg) { highAngularXLimit_ = deg; MarkParamsDirty(); }
void ConfigurableJoint::SetAngularYLimit(float deg) { angularYLimit_ = deg; MarkParamsDirty(); }
void ConfigurableJoint::SetAngularZLimit(float deg) { angularZLimit_ = deg; MarkParamsDirty(); }

void ConfigurableJoint::SetTargetRotation(const Quaternion& q) { targetRotation_ = Quaternion::Normalize(q); MarkParamsDirty(); }
void ConfigurableJoint::SetTargetAngularVelocity(const Vector3& w) { targetAngularVelocity_ = w; MarkParamsDirty(); }
void ConfigurableJoint::SetRotationDriveMode(engine::RotationDriveMode m) { rotationDriveMode_ = m; MarkParamsDirty(); }
void ConfigurableJoint::SetSlerpDrive(const JointDrive& d) { slerpDrive_ = d; MarkParamsDirty(); }
void ConfigurableJoint::SetAngularXDrive(const JointDrive& d) { angularXDrive_ = d; MarkParamsDirty(); }
void ConfigurableJoint::SetAngularYZDrive(const JointDrive& d) { angularYZDrive_ = d; MarkParamsDirty(); }

Quaternion ConfigurableJoint::CurrentTargetSpaceRotation() const {
  if (!drive_) return Quaternion::Identity();
  // Inverted to match targetRotation, because the drive works with the inverse of that target.
  // Before the joint is built the result is identity.
  return FromBt(drive_->CurrentRelative().inverse());
}

void ConfigurableJoint::CaptureFrames() {
  Rigidbody* conn = builtConnected_;
  const Transform& tb = GetTransform();
  Quaternion rb = tb.Rotation();
  Vector3 worldAnchor = tb.TransformPoint(anchor_);
  Vector3 ax = axis_, sec = secondaryAxis_;
  // World directions are turned into this object's local space, so the code below handles both
  // settings alike.
  if (configuredInWorldSpace_) {
    Quaternion inv = Quaternion::Inverse(rb);
    ax = inv * ax;
    sec = inv * sec;
  }
  Quaternion j = JointFrame(ax, sec);
  frameRotBody_ = j;
  if (conn) {
    const Transform& tc = conn->GetTransform();
    // Chosen so that both sides give the same world frame now: connected rotation *
    // frameRotConnected_ equals rb * j. If both objects have the same rotation, this is simply j.
    frameRotConnected_ = Quaternion::Normalize(Quaternion::Inverse(tc.Rotation()) * rb * j);
    capturedConnectedAnchor_ = autoConfigureConnectedAnchor_ ? tc.InverseTransformPoint(worldAnchor) : connectedAnchor_;
  } else {
    frameRotConnected_ = Quaternion::Normalize(rb * j);
    capturedConnectedAnchor_ = autoConfigureConnectedAnchor_ ? worldAnchor : connectedAnchor_;
  }
  // Written back so the stored anchor shows the value in use.
  if (autoConfigureConnectedAnchor_) connectedAnchor_ = capturedConnectedAnchor_;
  framesCaptured_ = true;
  capturedFor_ = conn;
  capturedWithConnected_ = hasConnected_;
}

void ConfigurableJoint::Build(PhysicsWorld& w) {
  Rigidbody* body = builtBody_;
  Rigidbody* conn = builtConnected_;
  // Capturing on every build would turn the current, perhaps bent, pose into the rest pose, so it
  // happens only when the frames no longer fit the connection.
  if (!framesCaptured_ || capturedFor_ != conn || capturedWithConnected_ != hasConnected_) CaptureFrames();

  // Both Rigidbodies must already have their Bullet bodies here; a joint to the world uses
  // Bullet's shared fixed body as side A.
  btRigidBody& rbB = *body->state_->body;
  btRigidBody& rbA = conn ? *conn->state_->body : btTypedConstraint::getFixedBody();
  // Bullet frames carry no scale, so it is put into the anchor: x = 0.5 at scale 2 lies 1 unit
  // from the object's origin.
  btTransform objB(ToBt(frameRotBody_), ToBt(Vector3::Scale(GetTransform().LossyScale(), anchor_)));
  // principalInv takes the frame from object space to the Bullet body's own space, where the
  // constraint expects it.
  btTransform frameInB = body->state_->principalInv * objB;
  btTransform frameInA;
  if (conn) {
    btTransform objA(ToBt(frameRotConnected_),
                     ToBt(Vector3::Scale(conn->GetTransform().LossyScale(), capturedConnectedAnchor_)));
    frameInA = conn->state_->principalInv * objA;
  } else {
    // With no connected body the captured frame is already in world space and needs neither scale
    // nor principalInv.
    frameInA = btTransform(ToBt(frameRotConnected_), ToBt(capturedConnectedAnchor_));
  }

  using M = ConfigurableJointMotion;
  // With all six axes free there is nothing to limit, so only the drive is added.
  bool anyRestricted = xMotion_ != M::Free || yMotion_ != M::Free || zMotion_ != M::Free ||
                       angularXMotion_ != M::Free || angularYMotion_ != M::Free || angularZMotion_ != M::Free;
  btDiscreteDynamicsWorld* bw = w.BulletWorld();
  if (anyRestricted) {
    limits_ = std::make_unique<btGeneric6DofSpring2Constraint>(rbA, rbB, frameInA, frameInB, RO_XYZ);
    ApplyLimits();
    // Bullet's flag turns collision between the joined bodies off, hence the negation.
    bw->addConstraint(limits_.get(), !enableCollision_);
  }
  drive_ = std::make_unique<DriveConstraint>(rbA, rbB, frameInA.getRotation(), frameInB.getRotation());
  ApplyDrives();
  bw->addConstraint(drive_.get(), !enableCollision_);
}

void ConfigurableJoint::Release(PhysicsWorld& w) {
  btDiscreteDynamicsWorld* bw = w.BulletWorld();
  if (limits_) {
    // The world holds a raw pointer, so the constraint must leave it before being freed.
    bw->removeConstraint(limits_.get());
    limits_.reset();
  }
  if (drive_) {
    bw->removeConstraint(drive_.get());
    drive_.reset();
  }
}

void ConfigurableJoint::ApplyParams(PhysicsWorld&) {
  if (limits_) ApplyLimits();
  if (drive_) ApplyDrives();
}

// Switches the constraints in place, without a rebuild or a new capture.
void ConfigurableJoint::SetConstraintsEnabled(bool on) {
  if (limits_) limits_->setEnabled(on);
  if (drive_) drive_->setEnabled(on);
}

void ConfigurableJoint::ApplyLimits() {
  using M = ConfigurableJointMotion;
  // Bullet: lower > upper leaves an axis free, lower == upper locks it.
  auto lin = [&](M m, btScalar& lo, btScalar& hi) {
    if (m == M::Free) { lo = 1; hi = -1; }
    else if (m == M::Locked) { lo = hi = 0; }
    else { lo = -linearLimit_; hi = linearLimit_; }
  };
  btVector3 llo, lhi;
  lin(xMotion_, llo[0], lhi[0]);
  lin(yMotion_, llo[1], lhi[1]);
  lin(zMotion_, llo[2], lhi[2]);
  limits_->setLinearLowerLimit(llo);
  limits_->setLinearUpperLimit(lhi);

  btVector3 alo, ahi;
  auto ang = [&](M m, float lowDeg, float highDeg, btScalar& lo, btScalar& hi) {
    if (m == M::Free) { lo = 1; hi = -1; }
    else if (m == M::Locked) { lo = hi = 0; }
    else {
      // Sorted because a reversed pair would read as a free axis: low 30 and high -10 become -10
      // to 30 degrees.
      lo = Rad(std::min(lowDeg, highDeg));
      hi = Rad(std::max(lowDeg, highDeg));
    }
  };
  ang(angularXMotion_, lowAngularXLimit_, highAngularXLimit_, alo[0], ahi[0]);
  ang(angularYMotion_, -std::fabs(angularYLimit_), std::fabs(angularYLimit_), alo[1], ahi[1]);
  ang(angularZMotion_, -std::fabs(angularZLimit_), std::fabs(angularZLimit_), alo[2], ahi[2]);
  // Bullet measures these angles the other way round (A relative to B).
  limits_->setAngularLowerLimitReversed(alo);
  limits_->setAngularUpperLimitReversed(ahi);
  // Indices 0 to 2 are linear and 3 to 5 angular. The value is the share of a limit error
  // corrected per step.
  for (int i = 0; i < 6; ++i) limits_->setParam(BT_CONSTRAINT_STOP_ERP, 0.6f, i);
}

void ConfigurableJoint::ApplyDrives() {
  bool slerp = rotationDriveMode_ == engine::RotationDriveMode::Slerp;
  // Slerp uses one drive for all three axes; otherwise Y and Z share theirs and X has its own.
  if (slerp) {
    DriveConstraint::Axis a = ToAxis(slerpDrive_);
    drive_->SetAxes(a, a, a, true);
  } else {
    drive_->SetAxes(ToAxis(angularXDrive_), ToAxis(angularYZDrive_), ToAxis(angularYZDrive_), false);
  }
  // The drive seeks the relative rotation targetRotation^-1 (the usual configurable-joint target).
  drive_->SetTarget(ToBt(targetRotation_).inverse(), ToBt(targetAngularVelocity_));
}

}  // namespace engine
