/*
 * Turns a spring-damper drive on relative rotation into up to three angular rows for Bullet's
 * solver. SetAxes and SetTarget only store values; the solver then takes the row count from
 * getInfo1 and the rows from getInfo2, which measures the bodies' current rotations. Both must
 * skip the same axes, or the count and the filled rows disagree.
 */
#include "engine/physics/DriveConstraint.h"

#include <cmath>

namespace engine {

DriveConstraint::DriveConstraint(btRigidBody& a, btRigidBody& b, const btQuaternion& frameA,
                                 const btQuaternion& frameB)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), frameA_(frameA), frameB_(frameB) {}

void DriveConstraint::SetAxes(const Axis& x, const Axis& y, const Axis& z, bool slerp) {
  slerp_ = slerp;
  axes_[0] = x;
  axes_[1] = slerp ? x : y;
  axes_[2] = slerp ? x : z;
}

void DriveConstraint::SetTarget(const btQuaternion& relative, const btVector3& angularVelocity) {
  target_ = relative.normalized();
  targetVel_ = angularVelocity;
}

btQuaternion DriveConstraint::CurrentRelative() const {
  btQuaternion qA = getRigidBodyA().getCenterOfMassTransform().getRotation() * frameA_;
  btQuaternion qB = getRigidBodyB().getCenterOfMassTransform().getRotation() * frameB_;
  return qA.inverse() * qB;
}

void DriveConstraint::getInfo1(btConstraintInfo1* info) {
  int rows = 0;
  for (const Axis& a : axes_)
    if (a.Active()) ++rows;
  info->m_numConstraintRows = rows;
  info->nub = 6 - rows;
}

void DriveConstraint::getInfo2(btConstraintInfo2* info) {
  const btScalar h = info->fps > 0 ? btScalar(1) / info->fps : btScalar(0.01);
  const btRigidBody& a = getRigidBodyA();
  const btRigidBody& b = getRigidBodyB();
  btQuaternion qA = a.getCenterOfMassTransform().getRotation() * frameA_;
  btQuaternion qB = b.getCenterOfMassTransform().getRotation() * frameB_;
  btQuaternion q = qA.inverse() * qB;

  // Rotation still to go, in A's joint frame, as a rotation vector (shortest way round).
  btQuaternion r = target_ * q.inverse();
  // q and -q are the same rotation; w >= 0 keeps the angle within pi. For example w = -0.5 (240
  // degrees) becomes 0.5, 120 degrees the other way.
  if (r.w() < 0) r = btQuaternion(-r.x(), -r.y(), -r.z(), -r.w());
  btVector3 v(r.x(), r.y(), r.z());
  btScalar s = v.length();
  // 2 * atan2(s, w) / s tends to 2 as s nears 0, so the tiny case uses that limit instead of
  // dividing by zero.
  btVector3 err = s > btScalar(1e-9) ? v * (btScalar(2) * std::atan2(s, r.w()) / s) : v * btScalar(2);

  btMatrix3x3 basis(qA);
  int row = 0;
  for (int i = 0; i < 3; ++i) {
    const Axis& ax = axes_[i];
    if (!ax.Active()) continue;
    btVector3 axis = basis.getColumn(i);
    int o = row * info->rowskip;
    info->m_J1angularAxis[o + 0] = -axis.x();
    info->m_J1angularAxis[o + 1] = -axis.y();
    info->m_J1angularAxis[o + 2] = -axis.z();
    info->m_J2angularAxis[o + 0] = axis.x();
    info->m_J2angularAxis[o + 1] = axis.y();
    info->m_J2angularAxis[o + 2] = axis.z();

    btScalar k = ax.spring, d = ax.damper;
    btScalar effInv = axis.dot(a.getInvInertiaTensorWorld() * axis) + axis.dot(b.getInvInertiaTensorWorld() * axis);
    btScalar gamma = h * h * k + h * d;
    // With h = 0.01, k = 100, d = 10, an error of 0.1 and no target velocity, this is 10 / 11 =
    // 0.91 rad/s, and gamma is 0.11.
    info->m_constraintError[o] = (k * err[i] + d * targetVel_[i]) / (h * k + d);
    info->cfm[o] = (effInv > 0 && gamma > 0) ? btScalar(1) / (gamma * effInv) : btScalar(0);
    // Row limits are impulses, hence the torque cap times the step.
    btScalar limit = ax.maxForce * h;
    info->m_lowerLimit[o] = -limit;
    info->m_upperLimit[o] = limit;
    ++row;
  }
}

}  // namespace engine
