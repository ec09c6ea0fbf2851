#pragma once
// Pulls the anchor of this object's Rigidbody towards the connected anchor (on the connected body,
// or a world point when joined to the world) while their distance lies outside
// [minDistance, maxDistance]: force = spring * excess + damper * closing speed, solved implicitly.
// Defaults: spring 10, damper 0.2, minDistance 0, maxDistance 0 (always pulls to the point).
#include <memory>

#include "engine/physics/Joint.h"

namespace engine {

class SpringConstraint;

class SpringJoint : public Joint {
 public:
  SpringJoint();
  ~SpringJoint() override;

  float Spring() const { return spring_; }
  void SetSpring(float k);
  float Damper() const { return damper_; }
  void SetDamper(float d);
  float MinDistance() const { return minDistance_; }
  void SetMinDistance(float d);
  float MaxDistance() const { return maxDistance_; }
  void SetMaxDistance(float d);

 protected:
  void Build(PhysicsWorld& w) override;
  void Release(PhysicsWorld& w) override;
  void ApplyParams(PhysicsWorld& w) override;
  void SetConstraintsEnabled(bool on) override;
  void ConnectedAnchorChanged() override { MarkParamsDirty(); }

 private:
  float spring_ = 10;
  float damper_ = 0.2f;
  float minDistance_ = 0;
  float maxDistance_ = 0;
  bool anchorCaptured_ = false;
  std::unique_ptr<SpringConstraint> constraint_;
};

}  // namespace engine
