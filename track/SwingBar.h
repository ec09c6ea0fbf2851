#pragma once
// A bar across the track that the cheerleader grabs with her hands. The bar then turns her around
// its pivot, full circles, until the player taps; the rig judges the release by her angle around
// the bar (a flip jump inside its window, else only a push). On the easy first levels a guide with
// an arrow shows the swing and the swing is slower.
//
// Angles are signed angles in the track's vertical plane (Y-Z): a positive rotation about world X
// turns up towards forward and forward towards down.
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "track/TapHoldObject.h"

namespace engine {
class Collider;
class GameObject;
class JsonReader;
class Transform;
}  // namespace engine
namespace Corvane {
class Doll;
}

class SwingBar : public TapHoldObject {
 public:
  // The pivot of the swing, on the bar's axis.
  engine::Transform* barCenter = nullptr;
  // Swing rate in degrees per second.
  float swingSpeed = 270.0f;
  // Units per second at which the hip's distance from the pivot moves towards its target.
  float slideSpeed = 1.5f;
  // Shown during the swing on easy levels; its arrow points from the pivot to the hip.
  engine::Ref<engine::GameObject> swingGuide;
  engine::Ref<engine::GameObject> swingGuideArrow;
  // The collider her hands catch; off while she hangs and for a moment after the release, so that
  // the hands let go of it freely.
  engine::Ref<engine::Collider> grip;
  // Her angle around the bar in the last swing frame (degrees): 0 level with the pivot and ahead
  // of it, +90 straight below, -90 straight above, +-180 behind.
  float latestCheerAngle = 0.0f;

  // Taps in the first moments of a grab count for nothing.
  static constexpr float TapIgnoreSeconds = 0.35f;
  // On easy levels the swing runs at this share of swingSpeed.
  static constexpr float EasySpeedFactor = 0.75f;
  // The body turns until her hands point at the pivot: errors below this are left alone...
  static constexpr float HandsToleranceDeg = 4.0f;
  // ...larger ones close at this many times the error per second.
  static constexpr float HandsAlignRate = 14.0f;
  static constexpr float SkippedHintLaterChance = 0.1f;
  // The grip comes back this long after a release (as long as she ignores the bar).
  static constexpr float GripBackSeconds = 0.25f;

  // Only the hands grab the bar; every other part passes it by.
  bool SkipCollisionFrom(const Corvane::Bodypart* bodypart) const override;
  bool AllowJumpInFrom(const Corvane::Bodypart* bodypart) const override;
  void OnJumpIn(Cheerleader* cheer) override;
  // A new cheerleader finds the grip on, even if the last one left while holding it.
  void OnNewCheer() override;

  JumpInPose GetJumpInPose() const override { return {true, JumpInPose::Pose::TweenStraight}; }
  // Opens her body; launches only inside the rig's release window.
  ReleaseRule GetReleaseRule() const override;
  void PlayJumpInFeedback() const override { PlaySeparatedJumpIn(); }
  void PlayLaunchFeedback() const override { PlaySwingOutLaunch(); }
  std::optional<FallHint> FallHintFor(PartType part, bool skipped) const override { return HintFor(part, skipped); }

  // Turns the arrow to point along `dir` (world).
  void SetArrow(const engine::Vector3& dir);

  // --- the rules on plain numbers ---
  // A part the bar refused: "grab with your hands", always up to the game's swing-guide level.
  static std::optional<FallHint> HintFor(PartType part, bool skipped);
  // The guide shows (and the swing is slower) on levels up to the easy level (1-based).
  static bool IsEasyLevel(int swingGuideEasyLevel, int levelIndex);
  static float SwingSpeedFor(float swingSpeed, int swingGuideEasyLevel, int levelIndex);
  // +1 (ahead, below, behind, above) when the hip grabs ahead of the pivot, else -1.
  static int SwingDirection(const engine::Vector3& pivotToHip);
  // Her angle around the bar for a pivot-to-hip vector (its X part dropped).
  static float CheerAngle(const engine::Vector3& pivotToHip);
  // The pivot-to-hip vector with its length moved towards targetDist by at most maxStep.
  static engine::Vector3 SlideTowards(const engine::Vector3& pivotToHip, float targetDist, float maxStep);
  // Hip-to-pivot distance the swing settles at (bodyLength + armLength).
  static float TargetDistance();

  // The bar, its posts, the guide and the arrow.
  static engine::GameObject* MakeTemplate(engine::Transform* parent);
  // "swingSpeed", "slideSpeed".
  static void ReadParams(engine::GameObject& go, engine::JsonReader& params);

 protected:
  void OnSpawned() override;
  void ThrowAway(Cheerleader* cheer) override;
  engine::Routine HoldRoutine(engine::Ref<Cheerleader> cheer) override;
  float TapsIgnoredFor() const override { return TapIgnoreSeconds; }
  bool WouldLaunchAfter(float inSeconds) const override;

 private:
  // The swing as it runs: the pivot-to-hip vector, degrees per second and sense.
  engine::Vector3 swingB_;
  float swingRate_ = 0;
  int LevelIndex() const;
  static int SwingGuideEasyLevel();
};
