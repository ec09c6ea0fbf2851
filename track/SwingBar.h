#pragma once
// A bar the cheerleader grabs with her hands and swings around until the player taps.
#include "track/TrackObject.h"

class SwingBar : public TrackObject {
 public:
  // Her angle around the bar in the last swing frame (degrees): 0 level with the pivot and ahead
  // of it, +90 straight below.
  float latestCheerAngle = 0.0f;

  static constexpr float SkippedHintLaterChance = 0.1f;

  // Only the hands grab the bar; every other part passes through it.
  bool SkipCollisionFrom(const Corvane::Bodypart* bodypart) const override;
  bool AllowJumpInFrom(const Corvane::Bodypart* bodypart) const override;

  JumpInPose GetJumpInPose() const override { return {true, JumpInPose::Pose::TweenStraight}; }
  // Opens her body; launches only inside the rig's release window.
  ReleaseRule GetReleaseRule() const override;
  void PlayJumpInFeedback() const override { PlaySeparatedJumpIn(); }
  void PlayLaunchFeedback() const override { PlaySwingOutLaunch(); }
  std::optional<FallHint> FallHintFor(PartType part, bool skipped) const override { return HintFor(part, skipped); }
  // A part the bar refused: "grab with your hands", always up to the game's swing-guide level.
  static std::optional<FallHint> HintFor(PartType part, bool skipped);
};
