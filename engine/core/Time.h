#pragma once
// Read-only clock of the current engine, as game code knows it.
#include "engine/core/Engine.h"

namespace engine {

struct Time {
  // Scaled seconds of this frame (the fixed step inside FixedUpdate and physics callbacks).
  static float DeltaTime() { return Engine::Current().DeltaTime(); }
  static float UnscaledDeltaTime() { return Engine::Current().UnscaledDeltaTime(); }
  // Game time since start-up (frozen while the time scale is 0).
  static float GameTime() { return static_cast<float>(Engine::Current().GameTime()); }
  // Real seconds since start-up (the headless runner advances it by its fixed frame).
  static float RealtimeSinceStartup() { return static_cast<float>(Engine::Current().RealTime()); }
  static unsigned long long FrameCount() { return Engine::Current().FrameCount(); }
  static float FixedDeltaTime() { return Engine::Current().FixedDeltaTime(); }
  static float TimeScale() { return Engine::Current().TimeScale(); }
};

}  // namespace engine
