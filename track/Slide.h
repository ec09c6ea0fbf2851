#pragma once
// A chute the cheerleader slides down along a path.
#include "track/TrackObject.h"

class Slide : public TrackObject {
 public:
  // She stays simulated and her flips keep counting during the ride.
  bool OverrideFlipControl() const override { return false; }
  ReleaseRule GetReleaseRule() const override { return {false, true}; }
  void PlayLaunchFeedback() const override { PlaySwingOutLaunch(); }
};
