#pragma once
// What the input system asks of the UI layer about touches. The UI system installs itself as the
// router (the input layer cannot see UI elements); without one nothing is over the UI.
//
// Per touch, within the input step of a frame: IsOverUI(start) sets Finger::startedOverUI, then
// PointerDown, the finger-down event; PointerMove for each move; on lifting PointerUp (a button click
// happens here), then the finger-up event.
#include "engine/core/Math.h"

namespace engine {

class Finger;

class PointerRouter {
 public:
  virtual ~PointerRouter() = default;
  // Called once before a frame's queued input is applied (the UI brings its layout up to date).
  virtual void BeginInput() {}
  virtual bool IsOverUI(Vector2 screen) = 0;
  virtual void PointerDown(Finger& /*f*/) {}
  virtual void PointerMove(Finger& /*f*/) {}
  virtual void PointerUp(Finger& /*f*/) {}
};

}  // namespace engine
