#pragma once
// The cheerleader's body: a ragdoll of 20 parts named "mixamorig_<PartName>" (hip at the root),
// colliders, bodies with masses from the part mass table (total 50), joints to the parent parts with
// anatomical limits, and the hip joined to the world with free motion so its drive can spin the body
// in the air. On the root: a Doll with the shared pose holder ("stand", "curl", "straight",
// "success"), an Animator with the cheerleader's clips (default state "standup") and the link that
// keeps the body kinematic while the animator plays.
//
// Locators (child transforms, found with FindLocator): "medalLocator" and "chestFrontLocator" in front
// of the chest, "hipForwardLocator" on the hip with its forward axis along her facing, "hatLocator"
// on top of the head.
//
// The hip's frame is turned a quarter turn about Y (its local Z is her right, the flip axis), so a
// spin about the world X axis shows as the hip's Euler Z angle; a negative target angular velocity
// about the hip joint's third axis turns that angle down.
#include <functional>
#include <memory>
#include <string>

#include "cheer/PartName.h"
#include "corvane/Bodypart.h"
#include "corvane/PoseHolder.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Corvane {

class CheerBodyTemplate {
 public:
  static constexpr const char* TemplateName = "CheerleaderBody";
  static constexpr const char* NamePrefix = "mixamorig";
  static constexpr float TotalMass = 50.0f;

  // Adds the part component to a part's object (after its body, joint and collider); the default
  // adds a plain Bodypart.
  using PartFactory = std::function<Bodypart*(engine::GameObject&)>;

  // Builds the body under `parent` (a scene root when null), active.
  static engine::GameObject* Build(engine::Transform* parent, const PartFactory& addPart = {});
  // Registers Build (plain parts) under TemplateName; the game registers its CheerBodypart body
  // under the same name instead.
  static void Register();

  // The pose holder every cheerleader body shares (samples on a plain body copy).
  static const std::shared_ptr<PoseHolder>& SharedPoseHolder();

  static std::string ObjectName(PartName part);
  // A descendant of `body` by object name (depth first), or null.
  static engine::Transform* FindLocator(engine::GameObject& body, const std::string& name);

  // Hip drive when not flipping: no spring, no damping.
  static engine::JointDrive InitialHipDrive();
};

}  // namespace Corvane
