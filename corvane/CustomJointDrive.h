#pragma once
// A joint drive as configuration assets store it.
#include "engine/physics/JointDrive.h"

namespace Corvane {

struct CustomJointDrive {
  float spring = 0;
  float damp = 0;
  float maxForce = 0;

  engine::JointDrive ToJointDrive() const {
    engine::JointDrive d;
    d.positionSpring = spring;
    d.positionDamper = damp;
    d.maximumForce = maxForce;
    return d;
  }
  bool operator==(const CustomJointDrive& o) const {
    return spring == o.spring && damp == o.damp && maxForce == o.maxForce;
  }
};

}  // namespace Corvane
