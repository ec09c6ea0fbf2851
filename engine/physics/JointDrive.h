#pragma once
#include <cfloat>

namespace engine {

// Spring-damper that pulls a joint towards its target rotation and target angular velocity:
// torque = positionSpring * angle error + positionDamper * (target angular velocity - angular
// velocity), capped at maximumForce. Solved implicitly inside the constraint solver, so stiff
// drives on light parts stay stable at the fixed step.
struct JointDrive {
  float positionSpring = 0;
  float positionDamper = 0;
  float maximumForce = FLT_MAX;
  bool operator==(const JointDrive& o) const {
    return positionSpring == o.positionSpring && positionDamper == o.positionDamper && maximumForce == o.maximumForce;
  }
  bool operator!=(const JointDrive& o) const { return !(*this == o); }
};

enum class ConfigurableJointMotion { Locked, Limited, Free };

// XYAndZ: angularXDrive turns about the joint's X axis, angularYZDrive about its Y and Z axes.
// Slerp: slerpDrive turns about the axis of the whole error rotation.
enum class RotationDriveMode { XYAndZ, Slerp };

}  // namespace engine
