#pragma once
// A PathGroup turned into one polyline parameterised by distance: every exploded point with the
// distance travelled to it from the first point (straight segments, also across the jump from one
// path's last point to the next path's first). No smoothing.
#include <vector>

#include "corvane/PathGroup.h"
#include "engine/core/Math.h"

namespace Corvane {

class ProcessedPathGroup {
 public:
  struct Point {
    int pathIndex = 0;
    int pointIndex = 0;
    engine::Vector3 pos;
    float totalDist = 0;
  };

  std::vector<Point> points;
  // totalDist of the last point; 0 for an empty group.
  float length = 0;

  ProcessedPathGroup() = default;
  explicit ProcessedPathGroup(const PathGroup& group);

  // The point at distance `dist` along the polyline (clamped into 0..length with `clamped`): the
  // last point whose totalDist is at most dist, or the straight blend towards the one after it.
  engine::Vector3 Interpolate(float dist, bool clamped) const;
};

}  // namespace Corvane
