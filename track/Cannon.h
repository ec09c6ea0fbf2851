#pragma once
// A cannon that takes the cheerleader in, swings its barrel and shoots her out on a tap.
#include "track/TrackObject.h"

class Cannon : public TrackObject {
 public:
  // The barrel angle was inside the good window in the last swing frame.
  bool CheerGoodAngle = false;

  // Arms pass through; a head-first landing is a bad one.
  bool SkipCollisionFrom(const Corvane::Bodypart* bodypart) const override;
  bool AllowJumpInFrom(const Corvane::Bodypart* bodypart) const override;

  JumpInPose GetJumpInPose() const override { return {true, JumpInPose::Pose::SetStraight}; }
  // Opens her body; launches only after a shot at a good angle.
  ReleaseRule GetReleaseRule() const override { return {true, CheerGoodAngle}; }
  void PlayJumpInFeedback() const override { PlaySeparatedJumpIn(); }
  void PlayLaunchFeedback() const override { PlaySwingOutLaunch(); }
};
