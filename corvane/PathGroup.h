#pragma once
// Authored paths: a group of polylines, each a list of points (in the owner's local space). Exploding
// the group lists every point of every path in order, path 0 first, with where it came from.
#include <vector>

#include "engine/core/Math.h"

namespace Corvane {

class PathGroup {
 public:
  struct Path {
    std::vector<engine::Vector3> points;
  };
  struct PointDetail {
    engine::Vector3 position;
    int pathIndex = 0;
    int pointIndex = 0;
  };

  std::vector<Path> paths;

  std::vector<PointDetail> Explode() const;
  // The last point of the exploded list; a zero detail for an empty group.
  PointDetail LastDetail() const;
};

}  // namespace Corvane
