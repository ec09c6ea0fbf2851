#pragma once
// Gives the installed publisher SDK its per-frame tick, at the start of every frame, so that
// callbacks it has queued arrive on a later frame than the call that queued them.
#include "engine/core/Engine.h"

namespace engine {

class SdkFramePump : public EngineSystem {
 public:
  int Order() const override { return -200; }
  void FrameBegin() override;
  // Adds the pump to the current engine if it has none (no-op without an engine).
  static void Ensure();
};

}  // namespace engine
