#pragma once
// The sun: a directional light shining along its object's +Z. The renderer uses the first active
// one (Main()); with none it lights from above and slightly in front.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public Component {
 public:
  Color color = Color::White();
  float intensity = 1.0f;

  // World direction the light travels in.
  Vector3 Direction() const;

  static Light* Main();
  static Vector3 DefaultDirection() { return Vector3(0.35f, -0.8f, 0.45f).Normalized(); }

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
