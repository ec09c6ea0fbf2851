#pragma once
// A recipe for a sampled pose: an animation clip read at one time on a copy of the body, optionally
// through a mask of transform paths.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "corvane/Pose.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Templates.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Corvane {

// Transform paths (relative to the body root, names joined by "/") switched on or off.
struct PoseMask {
  std::vector<std::pair<std::string, bool>> paths;
};

class PoseTemplate {
 public:
  std::string name;
  std::shared_ptr<const engine::AnimationClip> clip;
  std::shared_ptr<const PoseMask> mask;  // none: every part
  float time = 0;
  // `time` is a fraction of the clip's length rather than seconds.
  bool normalizedTime = false;

  // Seconds into the clip the pose is read at.
  float SampleTime() const;
  // Builds a temporary copy of the body from `bodyTemplate`, poses it with the clip, reads the pose
  // and destroys the copy. The copy is built under an inactive holder, so it never joins the
  // simulation or runs its components. Null when the template builds nothing.
  std::unique_ptr<Pose> CreateFromAnimation(const engine::Templates::Factory& bodyTemplate) const;
  // Reads every Bodypart under `body` (hierarchy order, inactive ones too) that the mask allows.
  std::unique_ptr<Pose> CreateFromInstant(engine::GameObject& body) const;
  // Allowed with no mask, for a blank path (the root itself) and for paths the mask does not list;
  // a listed path has its own flag.
  bool IsAllowed(const engine::Transform& root, const engine::Transform& target) const;

  // `target`'s path below `root` ("Hip/Spine/Spine1"); "" for the root or a transform not under it.
  static std::string RelativePath(const engine::Transform& root, const engine::Transform& target);
};

}  // namespace Corvane
