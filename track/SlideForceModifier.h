#pragma once
// A spot along a slide's chute that weakens the pull on the cheerleader near it: full pull from its
// radius on, less towards its centre.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class SlideForceModifier : public engine::Component {
 public:
  // Three numbers: x the exponent of the fall-off (0: off; negative: the floor everywhere inside),
  // y the radius, z the floor the pull falls to at the centre (0: no floor, the plain fraction).
  engine::Vector3 diminisher{1, 3, 0.25f};

  // The factor for a point in the world.
  float GetModifier(const engine::Vector3& position) const;
  // The factor at a distance from the modifier's centre.
  float GetModifier(float dist) const;
  static float Modifier(const engine::Vector3& diminisher, float dist);
};
