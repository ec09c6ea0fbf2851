#pragma once
// Shorthands over the current engine's InputSystem, as game code reads input.
#include "engine/input/InputSystem.h"

namespace engine {

struct Input {
  static InputSystem& System() { return Engine::Current().GetSystem<InputSystem>(); }
  static bool GetKey(Key k) { return System().GetKey(k); }
  static bool GetKeyDown(Key k) { return System().GetKeyDown(k); }
  static bool GetKeyUp(Key k) { return System().GetKeyUp(k); }
};

}  // namespace engine
