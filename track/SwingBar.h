#pragma once
// A bar the cheerleader grabs with her hands and swings around until the player taps.
// Declared so far: what the rig reads when the bar lets her go.
#include "track/TrackObject.h"

class SwingBar : public TrackObject {
 public:
  // Her angle around the bar in the last swing frame (degrees): 0 level with the pivot and ahead
  // of it, +90 straight below.
  float latestCheerAngle = 0.0f;
};
