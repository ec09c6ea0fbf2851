#pragma once
// Ballistic launch arithmetic for the flip jump: the start velocity that carries a body from one
// point to another over an apex a given height above the higher of the two.
#include "engine/core/Math.h"

class TrajectoryCalculator {
 public:
  TrajectoryCalculator() = delete;

  // `gravity` is the world's vertical gravity; its sign does not matter (it is taken as pulling
  // down). `time` receives the flight time from `from` to `to`.
  static engine::Vector3 CalculateStartVelocity(const engine::Vector3& from, const engine::Vector3& to, float height,
                                                float gravity, float& time);
  static engine::Vector3 CalculateStartVelocity(const engine::Vector3& from, const engine::Vector3& to, float height,
                                                float gravity) {
    float time = 0;
    return CalculateStartVelocity(from, to, height, gravity, time);
  }
};
