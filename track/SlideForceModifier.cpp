/*
 * Reduces a world position to its distance from the modifier's centre, then to a pull factor.
 */
#include "track/SlideForceModifier.h"

#include <cmath>

#include "engine/core/Transform.h"

float SlideForceModifier::GetModifier(const engine::Vector3& position) const {
  return GetModifier(engine::Vector3::Distance(GetTransform().Position(), position));
}

float SlideForceModifier::GetModifier(float dist) const { return Modifier(diminisher, dist); }

float SlideForceModifier::Modifier(const engine::Vector3& d, float dist) {
  const float exponent = d.x, radius = d.y, floor = d.z;
  if (exponent == 0) return 1;
  // A zero radius leaves here too, so the division below is never by zero.
  if (dist >= radius) return 1;
  float t = 0;
  if (exponent > 0) {
    t = dist / radius;
    if (exponent != 1) t = std::pow(t, exponent);
  }
  // With (1, 3, 0.25), distance 1.5 gives t = 0.5 and a factor of 0.625.
  return floor != 0 ? engine::Mathf::Lerp(floor, 1.0f, t) : t;
}
