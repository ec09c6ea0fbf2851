#pragma once
// One touch (or the mouse's left button as touch 0). The input system keeps one Finger object per
// touch index for its whole life and reuses it for every later touch with that index, so code may
// remember a finger and compare it by identity ("is this still the finger that held first?").
//
// Positions are screen pixels, origin bottom left, y up.
#include "engine/core/Math.h"

namespace engine {

class Finger {
 public:
  explicit Finger(int index) : index(index) {}
  Finger(const Finger&) = delete;
  Finger& operator=(const Finger&) = delete;

  const int index;
  bool isDown = false;           // touching now
  bool down = false;             // went down during this frame's input
  bool up = false;               // went up during this frame's input
  bool startedOverUI = false;    // the touch began on a UI element that takes touches
  Vector2 screenPosition{};
  Vector2 lastScreenPosition{};  // at the previous frame (or where it went down this frame)
  Vector2 startScreenPosition{};
  double downRealTime = 0;       // real time of the touch start
  unsigned long long downFrame = 0;

  // Movement since the previous frame, in pixels.
  Vector2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
  // The same in reference units (1080 x 1920 screen), so that drags feel the same on any screen.
  Vector2 ScaledDelta() const { return ScreenDelta() / pixelsPerUnit; }
  float pixelsPerUnit = 1.0f;    // set by the input system from the screen scale
};

}  // namespace engine
