/*
 * Stores a running distance with each exploded point, then answers position queries by finding the
 * segment that contains the asked distance.
 */
#include "corvane/ProcessedPathGroup.h"

#include <algorithm>

namespace Corvane {

ProcessedPathGroup::ProcessedPathGroup(const PathGroup& group) {
  float dist = 0;
  for (const PathGroup::PointDetail& d : group.Explode()) {
    if (!points.empty()) dist += engine::Vector3::Distance(points.back().pos, d.position);
    points.push_back(Point{d.pathIndex, d.pointIndex, d.position, dist});
  }
  length = points.empty() ? 0.0f : points.back().totalDist;
}

engine::Vector3 ProcessedPathGroup::Interpolate(float dist, bool clamped) const {
  if (points.empty()) return engine::Vector3::Zero();
  if (clamped) dist = std::clamp(dist, 0.0f, length);
  // The last point whose totalDist is at most dist (the first point before the start).
  size_t a = 0;
  // totalDist never decreases, so the scan can stop at the first point beyond dist; of points
  // sharing a distance, the last is taken.
  for (size_t i = 0; i < points.size() && points[i].totalDist <= dist; ++i) a = i;
  const Point& pa = points[a];
  if (dist == pa.totalDist || a + 1 >= points.size()) return pa.pos;
  const Point& pb = points[a + 1];
  const float span = pb.totalDist - pa.totalDist;
  // Coinciding first points with a negative dist lead here; dividing by the span would fail.
  if (span <= 0) return pa.pos;
  // With distances 0, 4 and 10, a dist of 7 blends (7 - 4) / 6 = 0.5 between the last two points.
  // An unclamped negative dist gives a negative factor and extends the first segment backwards.
  return engine::Vector3::LerpUnclamped(pa.pos, pb.pos, (dist - pa.totalDist) / span);
}

}  // namespace Corvane
