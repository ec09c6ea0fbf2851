/*
 * Checks punches and shakes at two levels. The Oscillation tests inspect the planned offsets and
 * durations as plain data, with no engine involved. The TweenTest cases then play the motions on a
 * Transform, by manual updates or engine frames, and compare it with its rest pose. Both levels
 * expect the last offset to be exactly zero, so the rest checks can use equality and not a
 * tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "TweenTestSupport.h"
#include "engine/anim/Oscillation.h"
#include "engine/core/Random.h"

using namespace engine;
using tweentest::ExpectNear;
using tweentest::TweenTest;

namespace {

// Expected counts are duration times vibrato, rounded down, but at least two: 0.5 * 7 = 3.5 gives
// 3, while 0.1 * 10 = 1 and 1.0 * 0 = 0 both give 2.
struct SegmentCase {
  float duration;
  int vibrato;
  int segments;
};

TEST(Oscillation, SegmentCountAndGrowingDurations) {
  for (SegmentCase c : {SegmentCase{0.5f, 10, 5}, SegmentCase{0.3f, 10, 3}, SegmentCase{0.7f, 10, 7},
                        SegmentCase{0.5f, 7, 3}, SegmentCase{0.1f, 10, 2}, SegmentCase{1.0f, 0, 2}}) {
    SCOPED_TRACE(testing::Message() << "d=" << c.duration << " k=" << c.vibrato);
    EXPECT_EQ(Oscillation::SegmentCount(c.duration, c.vibrato), c.segments);
    Oscillation p = Oscillation::Punch({0, 1, 0}, c.duration, c.vibrato, 1);
    ASSERT_EQ(p.Segments(), c.segments);
    // Segment i gets i + 1 shares out of 1 + 2 + ... + n. For 0.5 s and 5 segments there are 15
    // shares, so the first lasts 0.033 s and the last 0.167 s.
    float parts = c.segments * (c.segments + 1) / 2.0f;
    for (int i = 0; i < c.segments; ++i)
      EXPECT_NEAR(p.Durations()[i], c.duration * (i + 1) / parts, 1e-6f);
    EXPECT_NEAR(std::accumulate(p.Durations().begin(), p.Durations().end(), 0.0f), c.duration, 1e-6f);
  }
}

TEST(Oscillation, PunchOffsetsAlternateAndShrink) {
  const Vector3 v{0, 2, 0};
  const int n = 5;  // d = 0.5, k = 10
  for (float elasticity : {1.0f, 0.5f, 0.0f, 3.0f}) {
    SCOPED_TRACE(elasticity);
    // Elasticity above one is expected to act as one, so the 3.0 pass must give the same offsets
    // as the 1.0 pass.
    float e = std::fmin(elasticity, 1.0f);
    Oscillation p = Oscillation::Punch(v, 0.5f, 10, elasticity);
    const auto& o = p.Offsets();
    ASSERT_EQ(o.size(), static_cast<size_t>(n));
    EXPECT_EQ(o[0], v);
    // s = |v| - i |v|/n before segment i (0-based); odd segments swing back, cut to s*e.
    for (int i = 1; i < n - 1; ++i) {
      // For i = 1, 2, 3 this is 1.6, 1.2 and 0.8, so at elasticity 0.5 the y offsets run 2, -0.8,
      // 1.2, -0.4, 0.
      float s = 2.0f - i * 2.0f / n;
      float expectY = (i % 2 == 1) ? -s * e : s;
      EXPECT_NEAR(o[i].y, expectY, 1e-5f) << "segment " << i;
      EXPECT_EQ(o[i].x, 0.0f);
    }
    EXPECT_EQ(o[n - 1], Vector3::Zero());
  }
}

TEST(Oscillation, ShakeDecaysTurnsRoughlyAroundAndEndsAtRest) {
  Random rng(1234);
  for (float randomness : {0.0f, 30.0f, 90.0f}) {
    SCOPED_TRACE(randomness);
    Oscillation s = Oscillation::Shake({2, 2, 2}, 1.0f, 10, randomness, true, rng);
    const auto& o = s.Offsets();
    const int n = 10;
    ASSERT_EQ(s.Segments(), n);
    EXPECT_EQ(o.back(), Vector3::Zero());
    // The swing length follows the per-axis strength 2, not the vector's length of about 3.46, and
    // drops by 0.2 per segment down to 0.4 before the final zero.
    for (int i = 0; i < n - 1; ++i) EXPECT_NEAR(o[i].Magnitude(), 2.0f * (1.0f - float(i) / n), 1e-4f);
    for (int i = 1; i < n - 1; ++i) {
      // Each swing is measured against the reverse of the one before, so randomness 0 means
      // straight back and forth. The final zero offset has no direction and stays out of the loop.
      float turn = Vector3::Angle(o[i], -o[i - 1]);
      EXPECT_LE(turn, randomness + 0.05f) << "segment " << i;
    }
    // Fading out, the swings slow down like a punch's.
    EXPECT_LT(s.Durations().front(), s.Durations().back());
  }
}

TEST(Oscillation, ShakeWithoutFadeKeepsItsStrengthAndPace) {
  Random rng(99);
  Oscillation s = Oscillation::Shake({1, 1, 1}, 0.4f, 10, 90, false, rng);
  ASSERT_EQ(s.Segments(), 4);
  for (float d : s.Durations()) EXPECT_NEAR(d, 0.1f, 1e-6f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.Offsets()[i].Magnitude(), 1.0f, 1e-4f);
  EXPECT_EQ(s.Offsets().back(), Vector3::Zero());
}

TEST(Oscillation, SameSeedSameShake) {
  Random a(7), b(7);
  Oscillation s1 = Oscillation::Shake({1, 1, 1}, 0.5f, 12, 90, true, a);
  Oscillation s2 = Oscillation::Shake({1, 1, 1}, 0.5f, 12, 90, true, b);
  for (int i = 0; i < s1.Segments(); ++i) EXPECT_EQ(s1.Offsets()[i], s2.Offsets()[i]);
}

TEST_F(TweenTest, PunchFirstPeaksAtRestPlusVectorAndSettlesExactlyAtRest) {
  Transform& t = Make()->GetTransform();
  const Vector3 rest{0.3f, 1.1f, -0.7f};
  const Vector3 v{0, 0.35f, 0};
  t.SetLocalPosition(rest);
  Oscillation plan = Oscillation::Punch(v, 0.7f, 10, 1);
  Tweens::PunchPosition(t, v, 0.7f, 10, 1).SetUpdate(UpdateType::Manual);
  // The plan has 7 segments and 28 shares, so this step of 0.7 / 28 = 0.025 s stops right on the
  // first peak.
  Tweens::ManualUpdate(plan.Durations()[0]);
  EXPECT_EQ(t.LocalPosition(), rest + v);
  // Every later point stays within the punch's reach around rest.
  float maxDev = 0;
  for (int i = 0; i < 100; ++i) {
    Tweens::ManualUpdate(0.7f / 100);
    maxDev = std::fmax(maxDev, (t.LocalPosition() - rest).Magnitude());
  }
  EXPECT_LE(maxDev, v.Magnitude() + 1e-5f);
  Tweens::ManualUpdate(0.1f);
  EXPECT_EQ(t.LocalPosition(), rest);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, PunchScaleAndRotationReturnToTheirRest) {
  Transform& t = Make()->GetTransform();
  const Quaternion restRot = Quaternion::Euler(10, 20, 30);
  t.SetLocalRotation(restRot);
  t.SetLocalScale({1, 2, 1});
  Tweens::PunchScale(t, {0.4f, 0.4f, 0.4f}, 0.5f, 7, 1);
  Tweens::PunchRotation(t, {0, 0, 25}, 0.5f);
  bool scaleMoved = false, rotationMoved = false;
  for (int i = 0; i < 40; ++i) {
    e.Step(tweentest::Frame);
    scaleMoved |= t.LocalScale() != Vector3(1, 2, 1);
    rotationMoved |= Quaternion::Angle(t.LocalRotation(), restRot) > 5.0f;
  }
  EXPECT_TRUE(scaleMoved);
  EXPECT_TRUE(rotationMoved);
  EXPECT_EQ(t.LocalScale(), Vector3(1, 2, 1));
  EXPECT_EQ(t.LocalRotation(), restRot);
}

TEST_F(TweenTest, RestIsTheValueWhenThePunchStarts) {
  Transform& t = Make()->GetTransform();
  // The rest pose is read when the delay ends, not at this call; otherwise the punch would settle
  // at the origin and undo the move below.
  Tweens::PunchPosition(t, {1, 0, 0}, 0.2f).SetDelay(0.1f);
  t.SetLocalPosition({0, 4, 0});  // placed after the punch was asked for
  Frames(40);
  EXPECT_EQ(t.LocalPosition(), Vector3(0, 4, 0));
}

TEST_F(TweenTest, ShakeMovesThenEndsAtRest) {
  Random::SeedGlobal(42);
  Transform& t = Make()->GetTransform();
  t.SetLocalPosition({1, 2, 3});
  t.SetLocalEulerAngles({0, 45, 0});
  const Quaternion restRot = t.LocalRotation();
  Tweens::ShakePosition(t, 0.5f, 0.35f, 12, 90, true);
  Tweens::ShakeRotation(t, 0.4f, 1.0f, 10, 90, true);
  float maxDev = 0;
  // 40 frames are about 0.67 s, longer than both shakes, so the checks after the loop see the
  // settled pose.
  for (int i = 0; i < 40; ++i) {
    e.Step(tweentest::Frame);
    maxDev = std::fmax(maxDev, (t.LocalPosition() - Vector3(1, 2, 3)).Magnitude());
  }
  EXPECT_GT(maxDev, 0.1f);
  EXPECT_LE(maxDev, 0.35f + 1e-4f);
  EXPECT_EQ(t.LocalPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(t.LocalRotation(), restRot);
}

}  // namespace
