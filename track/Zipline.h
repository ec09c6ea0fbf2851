#pragma once
// A moving bar on a rope the cheerleader hangs from by her hands.
#include "track/TrackObject.h"

class Zipline : public TrackObject {
 public:
  // Only the hands grab the handle.
  bool SkipCollisionFrom(const Corvane::Bodypart* bodypart) const override;
  bool AllowJumpInFrom(const Corvane::Bodypart* bodypart) const override;

  JumpInPose GetJumpInPose() const override { return {true, JumpInPose::Pose::TweenStraight}; }
  ReleaseRule GetReleaseRule() const override { return {true, true}; }
  void PlayJumpInFeedback() const override { PlaySeparatedJumpIn(); }
  void PlayLaunchFeedback() const override { PlaySwingOutLaunch(); }
};
