/*
 * Solves a distance spring as a single Bullet constraint row between two anchors. Excess decides
 * from the current transforms whether a row is needed and which way it acts; getInfo1 reports the
 * count and getInfo2 fills the row, so the bodies must not move between the two calls. Stiffness
 * and damping enter as a target velocity and a softness, not as a force.
 */
#include "engine/physics/SpringConstraint.h"

#include <algorithm>

namespace engine {

SpringConstraint::SpringConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), pivotA_(pivotA), pivotB_(pivotB) {}

void SpringConstraint::SetParams(float spring, float damper, float minDistance, float maxDistance) {
  spring_ = std::max(0.0f, spring);
  damper_ = std::max(0.0f, damper);
  minDistance_ = std::max(0.0f, minDistance);
  // Keeps the range from inverting: min 3 with max 1 becomes 3 to 3.
  maxDistance_ = std::max(minDistance_, maxDistance);
}

bool SpringConstraint::Excess(btScalar& error, btVector3& n, btVector3& pA, btVector3& pB) const {
  if (spring_ <= 0 && damper_ <= 0) return false;
  pA = getRigidBodyA().getCenterOfMassTransform() * pivotA_;
  pB = getRigidBodyB().getCenterOfMassTransform() * pivotB_;
  btVector3 d = pB - pA;
  btScalar dist = d.length();
  // Coinciding anchors give no direction, and the division below needs a nonzero length.
  if (dist < btScalar(1e-6)) return false;
  if (dist > maxDistance_) {
    error = maxDistance_ - dist;
  } else if (dist < minDistance_) {
    error = minDistance_ - dist;
  } else {
    return false;
  }
  n = d / dist;
  return true;
}

void SpringConstraint::getInfo1(btConstraintInfo1* info) {
  btScalar e;
  btVector3 n, pA, pB;
  info->m_numConstraintRows = Excess(e, n, pA, pB) ? 1 : 0;
  info->nub = 6 - info->m_numConstraintRows;
}

void SpringConstraint::getInfo2(btConstraintInfo2* info) {
  btScalar e;
  btVector3 n, pA, pB;
  if (!Excess(e, n, pA, pB)) return;  // same transforms as getInfo1: cannot happen
  const btRigidBody& a = getRigidBodyA();
  const btRigidBody& b = getRigidBodyB();
  const btScalar h = info->fps > 0 ? btScalar(1) / info->fps : btScalar(0.01);
  btVector3 rA = pA - a.getCenterOfMassPosition();
  btVector3 rB = pB - b.getCenterOfMassPosition();
  btVector3 cA = rA.cross(n), cB = rB.cross(n);
  for (int i = 0; i < 3; ++i) {
    info->m_J1linearAxis[i] = -n[i];
    info->m_J1angularAxis[i] = -cA[i];
    info->m_J2linearAxis[i] = n[i];
    info->m_J2angularAxis[i] = cB[i];
  }
  btScalar k = spring_, d = damper_;
  btScalar effInv = a.getInvMass() + b.getInvMass() + cA.dot(a.getInvInertiaTensorWorld() * cA) +
                    cB.dot(b.getInvInertiaTensorWorld() * cB);
  btScalar gamma = h * h * k + h * d;
  // With h 0.01, k 10, d 0.2 and e -1, gamma is 0.003 and the target velocity -33.3; their product
  // is the spring's impulse over the step, h * k * e = -0.1. Excess has ruled out k and d both
  // being zero, so the divisor is positive.
  info->m_constraintError[0] = (k * e) / (h * k + d);
  // The softness is relative to effInv: gamma 0.003 with effInv 2 gives 166.7.
  info->cfm[0] = (effInv > 0 && gamma > 0) ? btScalar(1) / (gamma * effInv) : btScalar(0);
  info->m_lowerLimit[0] = -SIMD_INFINITY;
  info->m_upperLimit[0] = SIMD_INFINITY;
}

}  // namespace engine
