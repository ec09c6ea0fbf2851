#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {
constexpr uint64_t Multiplier = 6364136223846793005ULL;
}  // namespace

Random::Random(uint64_t seed) { Seed(seed); }

Random::Random(uint64_t seed, uint64_t stream) { Seed(seed, stream); }

void Random::Seed(uint64_t seed) { Seed(seed, DefaultStream); }

void Random::Seed(uint64_t seed, uint64_t stream) {
  // The reference seeding: the increment must be odd; two steps mix the seed into the state.
  state = 0;
  inc = (stream << 1u) | 1u;
  NextUInt();
  state += seed;
  NextUInt();
}

uint32_t Random::NextUInt() {
  uint64_t old = state;
  state = old * Multiplier + inc;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

float Random::Value() {
  // 24 bits fill a float's mantissa exactly, so every result is exact and below 1.
  return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Width fits 32 bits even for the full int range; reject the low remainder to stay unbiased.
  uint32_t bound = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  uint32_t threshold = (0u - bound) % bound;
  uint32_t r;
  do {
    r = NextUInt();
  } while (r < threshold);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + r % bound);
}

Vector3 Random::InsideUnitSphere() {
  for (;;) {
    Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrMagnitude() < 1.0f) return p;
  }
}

Vector3 Random::OnUnitSphere() {
  for (;;) {
    Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    float sq = p.SqrMagnitude();
    // Too short a vector has no reliable direction once divided.
    if (sq < 1.0f && sq > 1e-6f) return p / std::sqrt(sq);
  }
}

Vector2 Random::InsideUnitCircle() {
  for (;;) {
    Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y < 1.0f) return p;
  }
}

Random& Random::Global() {
  static Random instance(DefaultGlobalSeed);
  return instance;
}

void Random::SeedGlobal(uint64_t seed) { Global().Seed(seed); }

}  // namespace engine
