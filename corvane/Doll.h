#pragma once
// A ragdoll: the tree of Bodyparts under this object. It switches them between placed by code
// (kinematic) and simulated, gives them common velocities and forces, and poses them by name:
// instantly (SetToPose), by a timed move (TweenToPose), or by driving the joints so physics keeps
// acting (FollowPose).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvane/Bodypart.h"
#include "corvane/CustomJointDrive.h"
#include "corvane/Pose.h"
#include "corvane/PoseHolder.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/ForceMode.h"

namespace Corvane {

class Doll : public engine::Component {
 public:
  engine::Ref<Bodypart> hip;
  std::vector<engine::Ref<Bodypart>> bodyparts;
  std::shared_ptr<PoseHolder> poseHolder;
  CustomJointDrive defaultDrive{100, 5, 9999};
  CustomJointDrive loosenDrive{0.25f, 0.25f, 9999};
  // The pose being followed; owned by the pose holder (or its manual pose).
  const Pose* followingPose = nullptr;

  // Every part's slerp drive becomes the loose drive; joint targets stay as they are.
  void Loosen();
  // true: every part placed by code (kinematic); false: simulated.
  void Solidify(bool b);
  // The same force on every part, at a world point when `position` is given.
  void AddForce(const engine::Vector3& force, engine::ForceMode mode,
                std::optional<engine::Vector3> position = std::nullopt);
  void SetVelocity(const engine::Vector3& v);
  void ClearVelocity();
  void ClearFollowingPose() { followingPose = nullptr; }

  const Pose* GetPose(const std::string& name, bool allowManual) const;
  // Which parts a posing call moves.
  enum class PoseScope {
    Whole,      // every part, the hip at its place relative to the doll's root
    AroundHip,  // every part but the hip: for a body something else is placing by its hip
  };
  // Places the parts at the pose at once (manual poses not considered). Null for an unknown name.
  const Pose* SetToPose(const std::string& poseName, PoseScope scope = PoseScope::Whole);
  // Drives the joints towards the pose (manual poses first); a pose already followed is left alone.
  const Pose* FollowPose(const std::string& poseName, std::optional<CustomJointDrive> overrideDrive = std::nullopt);
  void FollowPose(Bodypart& part, const PosePart& pp, const Pose& pose,
                  std::optional<CustomJointDrive> overrideDrive = std::nullopt);
  // Moves the parts into the pose over `duration` seconds (position and rotation, the rotation the
  // shortest way). Shows on kinematic parts; callers solidify first. A new call replaces the pose
  // moves still running from an earlier one.
  const Pose* TweenToPose(const std::string& poseName, float duration, PoseScope scope = PoseScope::Whole);

  // The first part named `name`, or null.
  Bodypart* FindPart(PartName name) const;

  // --- authoring ---
  // All Bodyparts under the doll (inactive too, hierarchy order); the hip is the first named Hip.
  void FindBodyparts();
  // Splits the body's total mass by the part mass table; the total stays the same.
  void DistributeMass();
  // Mass scale 1 and connected mass scale own / connected mass on joints to another body; 1 and 1
  // otherwise.
  void CorrectMassScales();
  // Sum of the parts' masses.
  float TotalMass() const;

  void Awake() override;
};

}  // namespace Corvane
