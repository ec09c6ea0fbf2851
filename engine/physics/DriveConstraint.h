#pragma once
// Angular drive of a ConfigurableJoint as constraint rows of Bullet's solver (internal).
//
// Each active axis is one row about an axis of the connected side's joint frame. A row solves the
// implicit spring-damper  P = h*(k*e + d*(wt - w_new)) - h^2*k*w_new  exactly: with effective inverse
// inertia A along the axis, target speed b = (k*e + d*wt) / (h*k + d) and softness
// 1 / (h^2*k + h*d). Bullet's solver scales a joint row's cfm by A, so the row's cfm is that softness
// divided by A. Nothing is integrated explicitly, so a stiff drive on a very light part stays stable.
#include <btBulletDynamicsCommon.h>

namespace engine {

class DriveConstraint : public btTypedConstraint {
 public:
  struct Axis {
    float spring = 0, damper = 0, maxForce = 0;
    bool Active() const { return (spring > 0 || damper > 0) && maxForce > 0; }
  };

  // frameA / frameB: the joint frame's rotation in each body's centre-of-mass frame.
  DriveConstraint(btRigidBody& a, btRigidBody& b, const btQuaternion& frameA, const btQuaternion& frameB);

  // slerp: every axis uses axes[0] and the error is the whole rotation.
  void SetAxes(const Axis& x, const Axis& y, const Axis& z, bool slerp);
  // Target orientation of B's joint frame relative to A's, and target angular velocity of B
  // relative to A in A's joint frame (rad/s).
  void SetTarget(const btQuaternion& relative, const btVector3& angularVelocity);
  // Current orientation of B's joint frame relative to A's.
  btQuaternion CurrentRelative() const;

  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

 private:
  btQuaternion frameA_, frameB_;
  Axis axes_[3];
  bool slerp_ = false;
  btQuaternion target_ = btQuaternion::getIdentity();
  btVector3 targetVel_{0, 0, 0};
};

}  // namespace engine
