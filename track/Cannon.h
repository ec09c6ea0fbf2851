#pragma once
// A cannon that takes the cheerleader in, swings its barrel and shoots her out on a tap.
// Declared so far: what the rig reads when the cannon lets her go.
#include "track/TrackObject.h"

class Cannon : public TrackObject {
 public:
  // The barrel angle was inside the good window in the last swing frame.
  bool CheerGoodAngle = false;
};
