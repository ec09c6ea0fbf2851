/*
 * Flattens the paths into one indexed list, and finds that list's last entry without building it.
 */
#include "corvane/PathGroup.h"

namespace Corvane {

std::vector<PathGroup::PointDetail> PathGroup::Explode() const {
  std::vector<PointDetail> out;
  for (size_t p = 0; p < paths.size(); ++p)
    for (size_t i = 0; i < paths[p].points.size(); ++i)
      out.push_back(PointDetail{paths[p].points[i], static_cast<int>(p), static_cast<int>(i)});
  return out;
}

PathGroup::PointDetail PathGroup::LastDetail() const {
  // Walks backwards past empty paths: sizes 3, 2, 0 give path 1, point 1. Testing before the
  // decrement lets the unsigned index reach 0.
  for (size_t p = paths.size(); p-- > 0;)
    if (!paths[p].points.empty())
      return PointDetail{paths[p].points.back(), static_cast<int>(p), static_cast<int>(paths[p].points.size() - 1)};
  return {};
}

}  // namespace Corvane
