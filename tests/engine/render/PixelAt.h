#pragma once
// One pixel of a square RGBA8 picture, read as plain ints for EXPECT_NEAR and the like.
#include <cstddef>
#include <cstdint>
#include <vector>

struct Px {
  int r, g, b, a;
};

inline Px At(const std::vector<uint8_t>& rgba, int size, int x, int y) {
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}
