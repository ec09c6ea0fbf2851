#include "cheer/TrajectoryCalculator.h"

#include <algorithm>
#include <cmath>

engine::Vector3 TrajectoryCalculator::CalculateStartVelocity(const engine::Vector3& from, const engine::Vector3& to,
                                                             float height, float gravity, float& time) {
  if (gravity > 0) gravity = -gravity;
  // Weightless worlds do not occur in play; keep the arithmetic finite if one is ever set.
  const float g = std::max(-gravity, 1e-4f);
  const float apex = std::max(from.y, to.y) + height;
  const float rise = std::sqrt(std::max(0.0f, 2.0f * (apex - from.y) / g));
  const float fall = std::sqrt(std::max(0.0f, 2.0f * (apex - to.y) / g));
  time = rise + fall;
  engine::Vector3 flat = to - from;
  flat.y = 0;
  const engine::Vector3 across = time > 0 ? flat / time : engine::Vector3::Zero();
  return across + engine::Vector3(0, rise * g, 0);
}
