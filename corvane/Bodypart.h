#pragma once
// One simulated part of a ragdoll: its body, its joint to the parent part (if any), its collider
// and which anatomical part it is.
#include <string>

#include "cheer/PartName.h"
#include "corvane/CustomJointDrive.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"

namespace Corvane {

class Bodypart : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::ConfigurableJoint> joint;  // to the parent part; may be empty
  engine::Ref<engine::Collider> col;
  PartName partName = PartName::None;
  // Local pose when the part came to life: the rest pose its joint was built in.
  engine::Vector3 startPosition;
  engine::Quaternion startRotation;

  // Authoring set-up, as when the component is first added: body and joint from this object, the
  // collider from it or its children, the part name guessed from the object name.
  void Reset();

  void SetSlerpDrive(const CustomJointDrive& d);
  void Solidify(bool b);

  // Own mass (if asked) plus, with includeChild, every child part whose joint connects to this body:
  // its mass × its joint's mass scale, and its own children's, recursively.
  float CalculateMass(bool includeSelf, bool includeChild) const;

  // The PartName member nearest (edit distance) to the text after the first "_" of `objectName`;
  // the first member in declaration order on ties.
  static PartName GuessPartName(const std::string& objectName);
  static int LevenshteinDistance(const std::string& a, const std::string& b);

  // Drives a local-space joint towards `targetLocalRotation` relative to the part's start local
  // rotation (joint-space target rotation).
  static void SetTargetRotationLocal(engine::ConfigurableJoint& joint, const engine::Quaternion& targetLocalRotation,
                                     const engine::Quaternion& startLocalRotation);
  // The same for a world-space joint, from world rotations: the target is first taken relative to
  // the parent of the joint's object.
  static void SetTargetRotation(engine::ConfigurableJoint& joint, const engine::Quaternion& targetWorldRotation,
                                const engine::Quaternion& startLocalRotation);
  // J⁻¹ × desired⁻¹ × start × J, with J the joint frame (joint space to local space).
  static engine::Quaternion JointSpaceTarget(const engine::ConfigurableJoint& joint, const engine::Quaternion& desired,
                                             const engine::Quaternion& start);

  void Awake() override;

 private:
  bool setUp_ = false;
};

}  // namespace Corvane
