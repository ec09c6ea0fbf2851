#pragma once
// The one seeded random source. PCG32 (XSH RR, 64-bit state): integer arithmetic only, so a seed
// gives the same sequence on every platform and compiler. The float helpers avoid the standard
// distributions and libm transcendentals for the same reason (only +, *, / and sqrt, which IEEE
// rounds exactly).
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
 public:
  // Uses a fixed stream; the seed alone picks the sequence.
  explicit Random(uint64_t seed);
  // Seed and stream as in the PCG reference (initstate, initseq).
  Random(uint64_t seed, uint64_t stream);

  void Seed(uint64_t seed);
  void Seed(uint64_t seed, uint64_t stream);

  uint32_t NextUInt();
  // Uniform in [0, 1): the top 24 bits of one draw.
  float Value();
  // min + (max - min) * Value(). Below max for ranges like [-1, 1); with far-apart magnitudes
  // float rounding can land on max.
  float Range(float min, float max);
  // Uniform integer in [minInclusive, maxExclusive), unbiased; minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform point strictly inside the unit ball (rejection sampling).
  Vector3 InsideUnitSphere();
  // Uniform unit-length direction.
  Vector3 OnUnitSphere();
  // Uniform point strictly inside the unit disc.
  Vector2 InsideUnitCircle();

  // The process-wide source for code that has no source of its own.
  static Random& Global();
  static void SeedGlobal(uint64_t seed);

  static constexpr uint64_t DefaultStream = 0xda3e39cb94b95bdbULL;
  static constexpr uint64_t DefaultGlobalSeed = 0x853c49e6748fea9bULL;

 private:
  uint64_t state = 0;
  uint64_t inc = 1;
};

}  // namespace engine
