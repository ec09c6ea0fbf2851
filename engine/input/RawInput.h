#pragma once
// One raw input event as the platform (or a bot, or a replay file) hands it over.
#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace engine {

struct RawInput {
  enum class Type { FingerDown, FingerMove, FingerUp, KeyDown, KeyUp };
  Type type = Type::FingerDown;
  int finger = 0;       // touch index (finger events)
  Vector2 position{};   // screen pixels, origin bottom left (finger events)
  Key key = Key::Unknown;
};

}  // namespace engine
