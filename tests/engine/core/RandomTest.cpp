/*
 * Checks the random generator in two ways: exact raw 32-bit sequences for given seeds, and the
 * bounds and distribution of the helpers built on them. Several tests run a second generator from
 * the same seed in step with the first, so a helper that starts consuming a different number of
 * draws is noticed. Seeds are fixed, so the statistical tests give the same outcome on every run
 * and their tolerances are not a source of random failures. The shared global generator is
 * reseeded before each comparison because its state outlives a single test.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace engine;

namespace {
// Takes the generator by reference, so the caller's state moves on by n draws; the reseeding test
// uses this to discard some.
std::vector<uint32_t> Draw(Random& r, int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(r.NextUInt());
  return out;
}
}  // namespace

TEST(RandomTest, MatchesThePcg32ReferenceSequence) {
  // The published pcg32 demo values for initstate 42, initseq 54.
  Random r(42, 54);
  EXPECT_EQ(Draw(r, 6), (std::vector<uint32_t>{0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu,
                                               0xcbed606eu}));
}

TEST(RandomTest, SeedOneGivesTheRecordedSequence) {
  // Recorded once from this generator; a change of algorithm, stream or seeding shows up here.
  Random r(1);
  EXPECT_EQ(Draw(r, 6), (std::vector<uint32_t>{0xf063dc4bu, 0xb1241f91u, 0xf842f2c2u, 0xa65b6d95u, 0x4e014d81u,
                                               0xc31bf73fu}));
}

TEST(RandomTest, SameSeedSameSequenceAcrossEveryHelper) {
  Random a(12345), b(12345);
  // The helpers are interleaved on purpose: if one used a different number of draws in a than in
  // b, everything after it would disagree too.
  for (int i = 0; i < 500; ++i) {
    ASSERT_EQ(a.NextUInt(), b.NextUInt()) << i;
    ASSERT_EQ(a.Value(), b.Value()) << i;
    ASSERT_EQ(a.Range(-3.0f, 8.0f), b.Range(-3.0f, 8.0f)) << i;
    ASSERT_EQ(a.Range(-7, 1000), b.Range(-7, 1000)) << i;
    ASSERT_EQ(a.InsideUnitSphere(), b.InsideUnitSphere()) << i;
    ASSERT_EQ(a.OnUnitSphere(), b.OnUnitSphere()) << i;
    ASSERT_EQ(a.InsideUnitCircle(), b.InsideUnitCircle()) << i;
  }
}

TEST(RandomTest, ReseedingRestartsAndSeedsDiffer) {
  Random r(99);
  std::vector<uint32_t> first = Draw(r, 20);
  Draw(r, 7);
  // By now 27 numbers have been drawn, so the match below needs Seed to reset the whole state.
  r.Seed(99);
  EXPECT_EQ(Draw(r, 20), first);

  Random other(100);
  EXPECT_NE(Draw(other, 20), first);
  Random zero(0);
  EXPECT_NE(Draw(zero, 20), first);
}

TEST(RandomTest, ValueIsA24BitFractionInUnitInterval) {
  Random r(7);
  // Steps alongside r, one raw draw per Value. A float holds 24 significant bits, so dividing by
  // 2^24 is exact and the largest result, 16777215/16777216, stays below 1.
  Random raw(7);
  double sum = 0;
  int below = 0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    // Exactly the top 24 bits of the matching raw draw.
    ASSERT_EQ(v, static_cast<float>(raw.NextUInt() >> 8) / 16777216.0f);
    sum += v;
    below += v < 0.25f;
  }
  EXPECT_NEAR(sum / n, 0.5, 0.005);
  EXPECT_NEAR(static_cast<double>(below) / n, 0.25, 0.01);
}

TEST(RandomTest, FloatRangeStaysInside) {
  struct Case {
    float min, max;
  } cases[] = {{-1, 1}, {0.85f, 1.15f}, {-0.05f, 0.05f}, {0.8f, 1.0f}, {0.5f, 0.8f}, {100, 1000}, {5, 5}, {3, -2}};
  Random r(2024);
  for (const Case& c : cases) {
    // The case {3, -2} is reversed, so the ends are sorted before checking.
    float lo = std::fmin(c.min, c.max), hi = std::fmax(c.min, c.max);
    float seenLo = INFINITY, seenHi = -INFINITY;
    for (int i = 0; i < 20000; ++i) {
      float v = r.Range(c.min, c.max);
      ASSERT_GE(v, lo) << c.min << ".." << c.max;
      ASSERT_LE(v, hi) << c.min << ".." << c.max;
      seenLo = std::fmin(seenLo, v);
      seenHi = std::fmax(seenHi, v);
    }
    // The draws spread over the whole range.
    EXPECT_LT(seenLo - lo, (hi - lo) * 0.01f + 1e-6f);
    // For {5, 5} the width is zero; the added 1e-6 lets the strict comparison pass.
    EXPECT_LT(hi - seenHi, (hi - lo) * 0.01f + 1e-6f);
  }
  EXPECT_LT(Random(1).Range(-1.0f, 1.0f), 1.0f);
}

TEST(RandomTest, IntRangeBoundsAndUniformity) {
  struct Case {
    // INT_MIN to INT_MAX spans 2^32 - 1 values, more than an int can hold, and {5, 6} can only
    // give 5.
    int min, max;
  } cases[] = {{0, 10}, {-3, 3}, {5, 6}, {0, 2}, {-1000000, 1000000}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 1}};
  Random r(5);
  for (const Case& c : cases)
    for (int i = 0; i < 20000; ++i) {
      int v = r.Range(c.min, c.max);
      ASSERT_GE(v, c.min) << c.min << ".." << c.max;
      ASSERT_LT(v, c.max) << c.min << ".." << c.max;
    }

  // Every value turns up about equally often; the exclusive end never does.
  std::vector<int> counts(7, 0);
  const int n = 70000;
  for (int i = 0; i < n; ++i) ++counts[r.Range(0, 7)];
  // Each value is expected 10000 times, give or take 500.
  for (int k = 0; k < 7; ++k) EXPECT_NEAR(counts[k], n / 7, n / 7 * 0.05) << k;
}

TEST(RandomTest, IntRangeEmptyOrReversedReturnsMin) {
  Random r(3);
  // Makes no draw until the end, so its first number equals r's next one only if none of the calls
  // below drew.
  Random untouched(3);
  struct Case {
    int min, max;
  } cases[] = {{7, 7}, {7, 3}, {0, 0}, {-1, -5}, {INT_MAX, INT_MIN}};
  for (const Case& c : cases) EXPECT_EQ(r.Range(c.min, c.max), c.min) << c.min << ".." << c.max;
  // An empty range consumes no draw.
  EXPECT_EQ(r.NextUInt(), untouched.NextUInt());
}

TEST(RandomTest, InsideUnitSphereIsInsideAndFillsTheBall) {
  Random r(11);
  const int n = 40000;
  int inner = 0;
  int octants[8] = {};
  Vector3 sum;
  for (int i = 0; i < n; ++i) {
    Vector3 p = r.InsideUnitSphere();
    float m = p.Magnitude();
    ASSERT_LT(m, 1.0f);
    inner += m < 0.5f;
    // One bit per negative axis: signs (-, +, -) give 1 | 0 | 4 = octant 5.
    ++octants[(p.x < 0) | ((p.y < 0) << 1) | ((p.z < 0) << 2)];
    sum += p;
  }
  // Uniform in volume: an eighth of the points lie within half the radius.
  EXPECT_NEAR(static_cast<double>(inner) / n, 0.125, 0.01);
  for (int o : octants) EXPECT_NEAR(o, n / 8, n / 8 * 0.1);
  EXPECT_LT((sum / n).Magnitude(), 0.02f);
}

TEST(RandomTest, OnUnitSphereHasUnitLength) {
  Random r(13);
  Vector3 sum;
  const int n = 20000;
  int upper = 0;
  for (int i = 0; i < n; ++i) {
    Vector3 p = r.OnUnitSphere();
    ASSERT_NEAR(p.Magnitude(), 1.0f, 1e-5f);
    sum += p;
    // Area on a sphere grows with height, so the share is (1 - 0.5) / 2.
    upper += p.y > 0.5f;  // the cap above y = 0.5 holds a quarter of a uniform sphere
  }
  EXPECT_LT((sum / n).Magnitude(), 0.03f);
  EXPECT_NEAR(static_cast<double>(upper) / n, 0.25, 0.015);
}

TEST(RandomTest, InsideUnitCircleIsInsideAndFillsTheDisc) {
  Random r(17);
  const int n = 40000;
  int inner = 0;
  for (int i = 0; i < n; ++i) {
    Vector2 p = r.InsideUnitCircle();
    float m = p.Magnitude();
    ASSERT_LT(m, 1.0f);
    inner += m < 0.5f;
  }
  // Uniform in area: half the radius encloses 0.5 squared, a quarter of the disc.
  EXPECT_NEAR(static_cast<double>(inner) / n, 0.25, 0.015);
}

TEST(RandomTest, GlobalIsOneSharedSeedableSource) {
  Random& g = Random::Global();
  EXPECT_EQ(&g, &Random::Global());
  Random::SeedGlobal(77);
  Random same(77);
  EXPECT_EQ(Draw(Random::Global(), 10), Draw(same, 10));
  Random::SeedGlobal(77);
  Random again(77);
  EXPECT_EQ(Random::Global().Value(), again.Value());
}
