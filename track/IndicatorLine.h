#pragma once
// A line drawn on the track. The map's authoring refresh moves Start lines to the run start (and
// hides them) and FlipStart lines to the flip start.
#include "track/LevelObject.h"

class IndicatorLine : public LevelObject {
 public:
  enum class Indicating : int { Start = 0, JumpStart = 1, JumpInter = 2, FlipStart = 3 };
  Indicating indicating = Indicating::Start;
};
