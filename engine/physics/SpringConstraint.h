#pragma once
// Distance spring of a SpringJoint as one implicit spring-damper row along the line between the
// two anchors (internal). Active only while the distance lies outside [minDistance, maxDistance].
#include <btBulletDynamicsCommon.h>

namespace engine {

class SpringConstraint : public btTypedConstraint {
 public:
  // pivotA in A's centre-of-mass frame (a world point when A is the fixed body), pivotB in B's.
  SpringConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB);

  void SetPivotA(const btVector3& p) { pivotA_ = p; }
  void SetParams(float spring, float damper, float minDistance, float maxDistance);

  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

 private:
  // Distance error (target minus current, 0 inside the range) and the unit line from A to B.
  bool Excess(btScalar& error, btVector3& n, btVector3& pA, btVector3& pB) const;

  btVector3 pivotA_, pivotB_;
  float spring_ = 0, damper_ = 0, minDistance_ = 0, maxDistance_ = 0;
};

}  // namespace engine
