#pragma once
// Scene-wide look: linear distance fog and the ambient light. The environment sets the fog colour
// with the sky so distant track melts into it.
#include "engine/core/Math.h"

namespace engine {

struct RenderSettings {
  static inline bool fog = true;
  static inline Color fogColor{0.62f, 0.85f, 0.95f, 1.0f};
  // Distance from the camera where fog starts, and where it hides everything.
  static inline float fogStartDistance = 30.0f;
  static inline float fogEndDistance = 120.0f;
  // Light on the side turned away from the sun (the darkest toon band); the lit side gets the
  // sun's colour and a middle band lies between the two.
  static inline Color ambientLight{0.66f, 0.68f, 0.84f, 1.0f};

  static void Reset() {
    fog = true;
    fogColor = {0.62f, 0.85f, 0.95f, 1.0f};
    fogStartDistance = 30.0f;
    fogEndDistance = 120.0f;
    ambientLight = {0.66f, 0.68f, 0.84f, 1.0f};
  }
};

}  // namespace engine
