#pragma once
// Two floats bounding a range in either order.
#include <algorithm>

struct RangeFloat {
  float a = 0.0f;
  float b = 0.0f;

  float Min() const { return std::min(a, b); }
  float Max() const { return std::max(a, b); }
};
