#pragma once
// The cheerleader's procedural clips, written over the parts of the body layout:
//   "standup"  the spawn animation (default state): from a squat up to standing, 1.2 s, once
//   "run"      run cycle, 0.7 s loop, "RunTouchGround" at each footfall (twice a cycle)
//   "stand"    standing idle with breathing, looping
//   "shop"     showing off to the viewer: hands on hips, weight shifting, looping
//   "win-a"    arms up into a V and a small lean back, driven by the float parameter "win-a" (0..1)
//   "win-b"    crouch, jump with a tucked back flip, land; driven by the float parameter "win-b"
// and the still clips the named poses are sampled from: "pose-stand", "pose-curl" (tight tuck),
// "pose-straight" (open, arms overhead), "pose-success" (standing, arms up in a V).
#include <map>
#include <memory>
#include <string>

#include "cheer/PartName.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"

namespace Corvane {

// One body attitude: per-part turns about the parent's rest-aligned axes (Euler degrees, applied Z,
// then X, then Y), except the forearms, whose `x` is the elbow's bend (degrees, 0 = straight), plus
// the hip's offset from its rest position.
struct BodyKey {
  std::map<PartName, engine::Vector3> eul;
  engine::Vector3 hipOffset;

  engine::Vector3 Get(PartName p) const {
    auto it = eul.find(p);
    return it == eul.end() ? engine::Vector3::Zero() : it->second;
  }
  // Component-wise blend (angles written as continuous numbers, so a −360 flip blends smoothly).
  static BodyKey Lerp(const BodyKey& a, const BodyKey& b, float t);
};

class CheerClips {
 public:
  static constexpr const char* StandUp = "standup";
  static constexpr const char* Run = "run";
  static constexpr const char* Stand = "stand";
  static constexpr const char* Shop = "shop";
  static constexpr const char* WinA = "win-a";
  static constexpr const char* WinB = "win-b";
  static constexpr const char* FootstepEvent = "RunTouchGround";

  static constexpr float StandUpLength = 1.2f;
  static constexpr float RunLength = 0.7f;

  // Every animator clip by state name, built once.
  static const std::map<std::string, std::shared_ptr<const engine::AnimationClip>>& States();
  static std::shared_ptr<const engine::AnimationClip> Get(const std::string& name);
  // Still clips for the named poses ("stand", "curl", "straight", "success").
  static std::shared_ptr<const engine::AnimationClip> PoseClip(const std::string& poseName);

  // The attitudes themselves.
  static BodyKey StandKey();
  static BodyKey CurlKey();
  static BodyKey StraightKey();
  static BodyKey SuccessKey();
  // Squat with the feet kept where they stand.
  static BodyKey SquatKey(float depth01);

  // Writes an attitude onto the parts of a body.
  static void Write(engine::ClipContext& ctx, const BodyKey& key);
  // Hip offset that keeps a foot's sole on the floor and its ankle in place for a thigh turn, knee
  // bend and ankle turn (degrees, as in BodyKey).
  static engine::Vector3 PlantedHipOffset(float thighDeg, float kneeDeg, float footDeg = 0);
};

}  // namespace Corvane
