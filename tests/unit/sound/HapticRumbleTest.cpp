// Haptic patterns as controller rumble: what each pattern feels like, and the timing of patterns of
// more than one pulse when pulses are handed out once a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/platform/HapticRumble.h"
#include "engine/platform/LocalHapticsService.h"

namespace {

using engine::HapticPattern;
using engine::HapticRumble;

float Peak(HapticPattern p) {
  float m = 0;
  for (const auto& pulse : HapticRumble::Pulses(p)) m = std::max({m, pulse.low, pulse.high});
  return m;
}

TEST(HapticRumbleTest, EveryPatternHasItsOwnFeel) {
  const HapticPattern all[] = {HapticPattern::LightImpact, HapticPattern::MediumImpact, HapticPattern::Success,
                               HapticPattern::Failure,     HapticPattern::Selection,    HapticPattern::Warning,
                               HapticPattern::HeavyImpact};
  for (HapticPattern p : all) {
    SCOPED_TRACE(engine::HapticPatternName(p));
    const auto& pulses = HapticRumble::Pulses(p);
    ASSERT_FALSE(pulses.empty());
    float lastEnd = 0;
    for (const auto& pulse : pulses) {
      EXPECT_GE(pulse.start, lastEnd);  // pulses of one pattern never overlap
      EXPECT_GE(pulse.length, 0.02f);   // long enough for a motor to be felt
      EXPECT_GE(pulse.low, 0.0f);
      EXPECT_LE(pulse.low, 1.0f);
      EXPECT_GE(pulse.high, 0.0f);
      EXPECT_LE(pulse.high, 1.0f);
      EXPECT_GT(pulse.low + pulse.high, 0.0f);
      lastEnd = pulse.start + pulse.length;
    }
    EXPECT_LT(HapticRumble::Length(p), 0.6f);
  }
  // Impacts grow in strength and length; selection is the faintest tick.
  EXPECT_LT(Peak(HapticPattern::LightImpact), Peak(HapticPattern::MediumImpact));
  EXPECT_LT(Peak(HapticPattern::MediumImpact), Peak(HapticPattern::HeavyImpact));
  EXPECT_LE(HapticRumble::Length(HapticPattern::LightImpact), HapticRumble::Length(HapticPattern::MediumImpact));
  EXPECT_LE(HapticRumble::Length(HapticPattern::MediumImpact), HapticRumble::Length(HapticPattern::HeavyImpact));
  EXPECT_LE(Peak(HapticPattern::Selection), Peak(HapticPattern::LightImpact));
  // Success is two short pulses with a felt gap between them; failure is the longest of all.
  const auto& success = HapticRumble::Pulses(HapticPattern::Success);
  ASSERT_EQ(success.size(), 2u);
  EXPECT_GE(success[1].start - (success[0].start + success[0].length), 0.04f);
  EXPECT_LE(success[0].length, 0.06f);
  for (HapticPattern p : all) {
    if (p == HapticPattern::Failure) continue;
    EXPECT_GT(HapticRumble::Length(HapticPattern::Failure), 2 * HapticRumble::Length(p))
        << engine::HapticPatternName(p);
  }
}

TEST(HapticRumbleTest, PulsesComeDueFrameByFrame) {
  HapticRumble r;
  const double t0 = 100.0;
  const auto& success = HapticRumble::Pulses(HapticPattern::Success);
  r.Start(HapticPattern::Success, t0);
  auto first = r.TakeDue(t0);
  ASSERT_TRUE(first.has_value());
  EXPECT_FLOAT_EQ(first->length, success[0].length);
  EXPECT_FALSE(r.TakeDue(t0).has_value());  // handed out once
  // Frames during the gap give nothing; the frame after the second pulse is due gives it, trimmed
  // by how late that frame came.
  double t = t0;
  std::optional<engine::RumblePulse> second;
  int frames = 0;
  while (!second && frames < 60) {
    t += 1.0 / 60.0;
    ++frames;
    second = r.TakeDue(t);
  }
  ASSERT_TRUE(second.has_value());
  double late = (t - t0) - success[1].start;
  EXPECT_GE(late, 0.0);
  EXPECT_LT(late, 1.0 / 60.0);
  EXPECT_NEAR(second->length, success[1].length - late, 1e-5);
  EXPECT_FLOAT_EQ(second->high, success[1].high);
  EXPECT_FALSE(r.HasPending());
  EXPECT_FALSE(r.TakeDue(t + 1).has_value());
}

TEST(HapticRumbleTest, ANewPatternReplacesTheRestOfTheOldOne) {
  HapticRumble r;
  r.Start(HapticPattern::Failure, 0.0);
  ASSERT_TRUE(r.TakeDue(0.0).has_value());
  r.Start(HapticPattern::LightImpact, 0.05);
  auto light = r.TakeDue(0.05);
  ASSERT_TRUE(light.has_value());
  EXPECT_FLOAT_EQ(light->low, HapticRumble::Pulses(HapticPattern::LightImpact)[0].low);
  // Nothing of the failure's later pulses arrives.
  for (double t = 0.06; t < 1.0; t += 1.0 / 60.0) EXPECT_FALSE(r.TakeDue(t).has_value()) << t;
}

TEST(HapticRumbleTest, AFrameTooLateForAPulseSkipsItButNotTheNextOne) {
  HapticRumble r;
  const auto& failure = HapticRumble::Pulses(HapticPattern::Failure);
  ASSERT_EQ(failure.size(), 3u);
  r.Start(HapticPattern::Failure, 0.0);
  // One long hitch lands inside the third pulse: only it runs, for what is left of it.
  double t = failure[2].start + 0.02;
  auto due = r.TakeDue(t);
  ASSERT_TRUE(due.has_value());
  EXPECT_FLOAT_EQ(due->low, failure[2].low);
  EXPECT_NEAR(due->length, failure[2].length - 0.02f, 1e-5);
  // A hitch past the whole pattern runs nothing at all.
  r.Start(HapticPattern::Success, 0.0);
  EXPECT_FALSE(r.TakeDue(5.0).has_value());
  EXPECT_FALSE(r.HasPending());
}

TEST(LocalHapticsTest, CountsEveryPatternAndTheTakeUpAndRelease) {
  engine::LocalHapticsService h;
  EXPECT_FALSE(h.IsInitialized());
  h.Initialize();
  h.Play(HapticPattern::HeavyImpact);
  h.Play(HapticPattern::Selection);
  h.Play(HapticPattern::Selection);
  h.Release();
  EXPECT_FALSE(h.IsInitialized());
  EXPECT_EQ(h.InitializeCount(), 1);
  EXPECT_EQ(h.ReleaseCount(), 1);
  EXPECT_EQ(h.Count(HapticPattern::HeavyImpact), 1);
  EXPECT_EQ(h.Count(HapticPattern::Selection), 2);
  EXPECT_EQ(h.Count(HapticPattern::Warning), 0);
  EXPECT_EQ(engine::HapticPatternName(HapticPattern::Warning), "Warning");
}

}  // namespace
