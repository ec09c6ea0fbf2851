/*
 * Checks the easing curves first as plain functions, then through running tweens. One table feeds
 * the tests of end points, halfway values and steady rise, so a new row is covered by all three.
 * The tween tests use manual updates, so time moves only by the amounts they pass in.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Easing.h"
#include "TweenTestSupport.h"

using engine::Ease;
using engine::Easing;

namespace {

struct EaseCase {
  Ease ease;
  const char* name;
  float atHalf;
};

// Each Out curve is its In curve turned about the centre, so the halves add up to 1: InQuint gives
// 0.5^5 = 0.03125 and OutQuint 0.96875.
const EaseCase kCases[] = {
    {Ease::Linear, "Linear", 0.5f},
    {Ease::InQuad, "InQuad", 0.25f},
    {Ease::OutQuad, "OutQuad", 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.5f},
    {Ease::InCubic, "InCubic", 0.125f},
    {Ease::OutCubic, "OutCubic", 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.5f},
    {Ease::InQuint, "InQuint", 0.03125f},
    {Ease::OutQuint, "OutQuint", 0.96875f},
    // 2.70158 * 0.125 - 1.70158 * 0.25
    {Ease::InBack, "InBack", -0.0876975f},
    {Ease::OutBack, "OutBack", 1.0876975f},
};

TEST(Easing, EndpointsAreExactAndOutsideIsClamped) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Compared exactly, so that a finished tween lands on its target with no rounding left over.
    EXPECT_EQ(Easing::Evaluate(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(c.ease, 1.0f), 1.0f);
    EXPECT_EQ(Easing::Evaluate(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(c.ease, 1.5f), 1.0f);
  }
}

TEST(Easing, ValuesAtHalfway) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(Easing::Evaluate(c.ease, 0.5f), c.atHalf, 1e-5f);
  }
}

TEST(Easing, BackCurvesLeaveTheUnitRange) {
  float maxOut = 0, minIn = 0;
  for (int i = 1; i < 100; ++i) {
    float t = static_cast<float>(i) / 100.0f;
    // Steps of 0.01 are fine enough: the peak lies near t = 0.58, and the InBack dip near 0.42.
    maxOut = std::max(maxOut, Easing::Evaluate(Ease::OutBack, t));
    minIn = std::min(minIn, Easing::Evaluate(Ease::InBack, t));
  }
  // The standard overshoot peaks about 10% past the end.
  EXPECT_GT(maxOut, 1.09f);
  EXPECT_LT(maxOut, 1.11f);
  EXPECT_LT(minIn, -0.09f);
  EXPECT_GT(minIn, -0.11f);
}

TEST(Easing, CurvesOtherThanBackStayMonotonic) {
  for (const auto& c : kCases) {
    // These two turn back on themselves by design.
    if (c.ease == Ease::InBack || c.ease == Ease::OutBack) continue;
    SCOPED_TRACE(c.name);
    float prev = 0;
    for (int i = 1; i <= 200; ++i) {
      float v = Easing::Evaluate(c.ease, static_cast<float>(i) / 200.0f);
      EXPECT_GE(v, prev);
      prev = v;
    }
  }
}

using tweentest::TweenTest;

TEST_F(TweenTest, CustomCurveShapesTheTween) {
  float x = 0;
  // A curve that holds still for the first half, then jumps to the end.
  auto h = engine::Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f)
               .SetUpdate(engine::UpdateType::Manual)
               .SetEase([](float t) { return t < 0.5f ? 0.0f : 1.0f; });
  engine::Tweens::ManualUpdate(0.25f);
  EXPECT_EQ(x, 0.0f);
  // The total is now 0.75 of 1 s: past the jump, so x is at its end value, but the tween is still
  // running.
  engine::Tweens::ManualUpdate(0.5f);
  EXPECT_EQ(x, 10.0f);
  EXPECT_TRUE(h.IsActive());
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  float x = 0;
  engine::Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).SetUpdate(engine::UpdateType::Manual);
  // OutQuad at half time gives 1 - 0.5 * 0.5 = 0.75, where a linear tween would give 0.5.
  engine::Tweens::ManualUpdate(0.5f);
  EXPECT_FLOAT_EQ(x, 0.75f);
}

}  // namespace
