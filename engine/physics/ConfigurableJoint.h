#pragma once
// Six-axis joint between this object's Rigidbody and a connected body (or the world).
//
// Joint frame: X = axis, Y = secondaryAxis made orthogonal to X, Z = X x Y; both are local to this
// object unless configuredInWorldSpace (then world directions, read when the joint is built). The
// frame is captured when the joint is first built: the relative pose of the two bodies at that
// moment is the joint's rest pose (target rotation identity), and it is kept when the joint is
// disabled and enabled again (it is captured anew only when the connected body or the axes change).
//
// Motions (Locked / Limited / Free) per linear and angular axis; angular limits in degrees:
// X twist in [lowAngularXLimit, highAngularXLimit], Y within +-angularYLimit, Z within
// +-angularZLimit (keep Y below 90). Linear Limited axes stay within +-linearLimit.
//
// Drives pull this body, relative to the connected body (or the world), in the joint frame:
//  - targetRotation is the usual configurable-joint target: with start local rotation S and the joint
//    frame J (joint space -> local space), the drive seeks the relative rotation S * J * T^-1 * J^-1,
//    so T = J^-1 * D^-1 * S * J reaches the desired relative rotation D.
//  - targetAngularVelocity (rad/s, joint frame X, Y, Z): the drive's damper seeks this angular
//    velocity of the body relative to the connected side. A joint to the world therefore acts as an
//    external torque: damper 10 and a target of (0, 0, -5) spin the body at 5 rad/s about -Z of the
//    joint frame (as it was in the world when the joint was built).
//  - rotationDriveMode Slerp uses slerpDrive about the whole error rotation; XYAndZ uses
//    angularXDrive for X and angularYZDrive for Y and Z.
// The drives are constraint rows solved inside Bullet's solver (implicit spring-damper), never
// explicit torques.
#include <memory>

#include "engine/physics/Joint.h"
#include "engine/physics/JointDrive.h"

class btGeneric6DofSpring2Constraint;

namespace engine {

class DriveConstraint;

class ConfigurableJoint : public Joint {
 public:
  ConfigurableJoint();
  ~ConfigurableJoint() override;

  Vector3 Axis() const { return axis_; }
  void SetAxis(const Vector3& a);
  Vector3 SecondaryAxis() const { return secondaryAxis_; }
  void SetSecondaryAxis(const Vector3& a);
  bool ConfiguredInWorldSpace() const { return configuredInWorldSpace_; }
  void SetConfiguredInWorldSpace(bool on);

  ConfigurableJointMotion XMotion() const { return xMotion_; }
  void SetXMotion(ConfigurableJointMotion m);
  ConfigurableJointMotion YMotion() const { return yMotion_; }
  void SetYMotion(ConfigurableJointMotion m);
  ConfigurableJointMotion ZMotion() const { return zMotion_; }
  void SetZMotion(ConfigurableJointMotion m);
  ConfigurableJointMotion AngularXMotion() const { return angularXMotion_; }
  void SetAngularXMotion(ConfigurableJointMotion m);
  ConfigurableJointMotion AngularYMotion() const { return angularYMotion_; }
  void SetAngularYMotion(ConfigurableJointMotion m);
  ConfigurableJointMotion AngularZMotion() const { return angularZMotion_; }
  void SetAngularZMotion(ConfigurableJointMotion m);

  float LinearLimit() const { return linearLimit_; }
  void SetLinearLimit(float l);
  float LowAngularXLimit() const { return lowAngularXLimit_; }
  void SetLowAngularXLimit(float deg);
  float HighAngularXLimit() const { return highAngularXLimit_; }
  void SetHighAngularXLimit(float deg);
  float AngularYLimit() const { return angularYLimit_; }
  void SetAngularYLimit(float deg);
  float AngularZLimit() const { return angularZLimit_; }
  void SetAngularZLimit(float deg);

  Quaternion TargetRotation() const { return targetRotation_; }
  void SetTargetRotation(const Quaternion& q);
  Vector3 TargetAngularVelocity() const { return targetAngularVelocity_; }
  void SetTargetAngularVelocity(const Vector3& w);

  engine::RotationDriveMode RotationDriveMode() const { return rotationDriveMode_; }
  void SetRotationDriveMode(engine::RotationDriveMode m);
  JointDrive SlerpDrive() const { return slerpDrive_; }
  void SetSlerpDrive(const JointDrive& d);
  JointDrive AngularXDrive() const { return angularXDrive_; }
  void SetAngularXDrive(const JointDrive& d);
  JointDrive AngularYZDrive() const { return angularYZDrive_; }
  void SetAngularYZDrive(const JointDrive& d);

  // Current rotation of this body relative to its rest pose, in joint space, in the same form as
  // targetRotation (identity at rest; equals the target once the drive has settled).
  Quaternion CurrentTargetSpaceRotation() const;

 protected:
  void Build(PhysicsWorld& w) override;
  void Release(PhysicsWorld& w) override;
  void ApplyParams(PhysicsWorld& w) override;
  void SetConstraintsEnabled(bool on) override;

 private:
  void CaptureFrames();
  void ApplyLimits();
  void ApplyDrives();
  void Recapture() {
    framesCaptured_ = false;
    MarkDirty();
  }
  void ConnectedAnchorChanged() override { Recapture(); }

  Vector3 axis_{1, 0, 0};
  Vector3 secondaryAxis_{0, 1, 0};
  bool configuredInWorldSpace_ = false;
  ConfigurableJointMotion xMotion_ = ConfigurableJointMotion::Free;
  ConfigurableJointMotion yMotion_ = ConfigurableJointMotion::Free;
  ConfigurableJointMotion zMotion_ = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularXMotion_ = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularYMotion_ = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularZMotion_ = ConfigurableJointMotion::Free;
  float linearLimit_ = 0;
  float lowAngularXLimit_ = 0;
  float highAngularXLimit_ = 0;
  float angularYLimit_ = 0;
  float angularZLimit_ = 0;
  Quaternion targetRotation_{};
  Vector3 targetAngularVelocity_{};
  engine::RotationDriveMode rotationDriveMode_ = engine::RotationDriveMode::XYAndZ;
  JointDrive slerpDrive_{};
  JointDrive angularXDrive_{};
  JointDrive angularYZDrive_{};

  // Captured rest frames: joint frame in this object's frame and in the connected object's frame
  // (the world when joined to the world), unscaled rotation plus scaled anchor point.
  bool framesCaptured_ = false;
  Quaternion frameRotBody_{};
  Quaternion frameRotConnected_{};
  Vector3 capturedConnectedAnchor_{};
  Rigidbody* capturedFor_ = nullptr;
  bool capturedWithConnected_ = false;

  std::unique_ptr<btGeneric6DofSpring2Constraint> limits_;
  std::unique_ptr<DriveConstraint> drive_;
};

}  // namespace engine
