// The rig's arithmetic: launch velocity, flip-jump heights, the hold ratchet, flip counting and
// concluding, and the spin motor's target.
#include <cmath>
#include <vector>

#include "CheerFixture.h"
#include "cheer/CheerRigConfig.h"
#include "cheer/TrajectoryCalculator.h"
#include "engine/physics/ConfigurableJoint.h"

using engine::Vector3;

// --- launch velocity ---------------------------------------------------------------------------

TEST(TrajectoryCalculator, ApexAboveTheHigherEndAndFlightTimeFromRiseAndFall) {
  struct Case {
    Vector3 from, to;
    float height, gravity;
    Vector3 velocity;
    float time;
  };
  // Rise u = sqrt(2(A - from.y)/g), fall w = sqrt(2(A - to.y)/g), across = flat distance / (u + w).
  const std::vector<Case> cases = {
      // Level ends, apex 2 up, g 10: u = w = sqrt(0.4).
      {{0, 0, 0}, {0, 0, 10}, 2, -10, {0, 6.3245554f, 10 / 1.2649111f}, 1.2649111f},
      // Positive gravity is taken as pulling down: the same result.
      {{0, 0, 0}, {0, 0, 10}, 2, 10, {0, 6.3245554f, 10 / 1.2649111f}, 1.2649111f},
      // Target 3 higher: apex 3 + 1.5 = 4.5; u = sqrt(0.9) = 0.9486833, w = sqrt(0.3) = 0.5477226.
      {{1, 0, 0}, {4, 3, 4}, 1.5f, -10, {3 / 1.4964059f, 9.486833f, 4 / 1.4964059f}, 1.4964059f},
      // Starting higher than the target: apex above the start.
      {{0, 5, 0}, {0, 1, 8}, 2.5f, -5.75f,
       {0, std::sqrt(2 * 2.5f * 5.75f), 8 / (std::sqrt(2 * 2.5f / 5.75f) + std::sqrt(2 * 6.5f / 5.75f))},
       std::sqrt(2 * 2.5f / 5.75f) + std::sqrt(2 * 6.5f / 5.75f)},
  };
  for (const Case& c : cases) {
    float time = 0;
    const Vector3 v = TrajectoryCalculator::CalculateStartVelocity(c.from, c.to, c.height, c.gravity, time);
    EXPECT_NEAR(time, c.time, 1e-4f);
    EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-4f);
  }
}

TEST(TrajectoryCalculator, TheLaunchReallyArrivesAtTheTarget) {
  const Vector3 from(0, 0.95f, 6.4f), to(0, 1, 30);
  const float g = -5.75f;
  float time = 0;
  const Vector3 v = TrajectoryCalculator::CalculateStartVelocity(from, to, 2.5f, g, time);
  const Vector3 at = from + v * time + Vector3(0, 0.5f * g * time * time, 0);
  EXPECT_NEAR(at.y, to.y, 1e-3f);
  EXPECT_NEAR(at.z, to.z, 1e-3f);
  // Apex 2.5 above the target.
  const float tApex = v.y / -g;
  EXPECT_NEAR(from.y + v.y * tApex + 0.5f * g * tApex * tApex, 3.5f, 1e-3f);
}

// --- flip-jump heights ---------------------------------------------------------------------------

TEST(FlipJumpHeight, FirstLevelIsFiveAndLaterLevelsGrowWithFlipsAndJumps) {
  struct Case {
    int levelIndex, wholeFlips, flipJumped;
    float height;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 5}, {0, 7, 4, 5},                    // the first level ignores flips and jumps
      {1, 0, 0, 2.5f}, {1, 0, 1, 2.5f},              // base for the first and second jump
      {4, 2, 1, 5.5f},                               // 2.5 + 1.5 x 2
      {4, 2, 2, 5.5f * 1.3f},                        // the third jump
      {4, 2, 3, 5.5f * 1.4f}, {4, 2, 9, 5.5f * 1.4f} // the fourth and later
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CheerRig::FlipJumpHeight(c.levelIndex, 2.5f, 1.5f, c.wholeFlips, c.flipJumped), c.height)
        << "level " << c.levelIndex << " flips " << c.wholeFlips << " jumped " << c.flipJumped;
}

TEST(FlipJumpHeight, BonusLevelsAimByDistanceWithATwelveUnitFloor) {
  EXPECT_FLOAT_EQ(CheerRig::BonusFlipJumpHeight(10), 0.35f * 12);
  EXPECT_FLOAT_EQ(CheerRig::BonusFlipJumpHeight(12), 4.2f);
  EXPECT_FLOAT_EQ(CheerRig::BonusFlipJumpHeight(20), 7.0f);
}

TEST_F(CheerTest, FlipJumpHeightReadsTheLevelAndTheTruncatedFlips) {
  CheerRigConfig::SetInstance(std::make_unique<CheerRigConfig>());
  Cheerleader* c = Spawn();
  root->levelIndex = 3;
  c->rig->flips = 2.9f;  // two whole flips
  c->rig->flipJumped = 2;
  EXPECT_FLOAT_EQ(c->rig->GetFlipJumpHeight(), (2.5f + 1.5f * 2) * 1.3f);
  root->levelIndex = 0;
  EXPECT_FLOAT_EQ(c->rig->GetFlipJumpHeight(), 5.0f);
  CheerRigConfig::Reset();
}

// --- the hold ratchet ----------------------------------------------------------------------------

TEST(Ratchet, HoldingNeverLetsTheSpinDropBelowTheFastestOfTheHold) {
  float change = 0;
  // Spinning up: the remembered speed follows.
  float t = CheerRig::Ratchet(true, 0, -3, change);
  EXPECT_FLOAT_EQ(t, -3);
  EXPECT_FLOAT_EQ(change, 0);
  t = CheerRig::Ratchet(true, t, -6, change);
  EXPECT_FLOAT_EQ(t, -6);
  EXPECT_FLOAT_EQ(change, 0);
  // Slowed down while held: pushed back up to -6.
  t = CheerRig::Ratchet(true, t, -4, change);
  EXPECT_FLOAT_EQ(t, -6);
  EXPECT_FLOAT_EQ(change, -2);
}

TEST(Ratchet, ReleaseAndReHoldResumesAtTheCurrentSpeedNotTheEarlierMaximum) {
  float change = 0;
  float t = CheerRig::Ratchet(true, 0, -8, change);  // held up to 8 rad/s
  t = CheerRig::Ratchet(false, t, -6, change);         // let go: the spin slows
  EXPECT_FLOAT_EQ(t, -6);
  t = CheerRig::Ratchet(false, t, -4, change);
  EXPECT_FLOAT_EQ(t, -4);
  EXPECT_FLOAT_EQ(change, 0);
  // A faster reading while let go does not raise the memory.
  t = CheerRig::Ratchet(false, t, -5, change);
  EXPECT_FLOAT_EQ(t, -4);
  // Held again at 3.5: resumes from 4, not from 8.
  t = CheerRig::Ratchet(true, t, -3.5f, change);
  EXPECT_FLOAT_EQ(t, -4);
  EXPECT_FLOAT_EQ(change, -0.5f);
}

TEST(Ratchet, TheSpeedsSignFollowsTheHip) {
  float change = 0;
  // Turning the other way while held: the memory takes the hip's sign, and no push against it.
  const float t = CheerRig::Ratchet(true, -2, 3, change);
  EXPECT_FLOAT_EQ(t, 3);
  EXPECT_FLOAT_EQ(change, 0);
}

TEST_F(CheerTest, FlipSpinDrivesTheHipMotorOnlyWhileHolding) {
  CheerRigConfig::SetInstance(std::make_unique<CheerRigConfig>());  // powers 525 / 625
  Cheerleader* c = Spawn();
  engine::ConfigurableJoint* joint = c->rig->HipJoint();
  ASSERT_NE(joint, nullptr);
  c->rig->FlipSpin(true, 0.5f, kFrame);
  EXPECT_NEAR(joint->TargetAngularVelocity().z, -2.625f, 1e-5f);
  EXPECT_FLOAT_EQ(joint->TargetAngularVelocity().x, 0);
  c->rig->FlipSpin(false, 1, kFrame);
  EXPECT_FLOAT_EQ(joint->TargetAngularVelocity().z, 0);
  root->flipMult = 0.5f;
  c->rig->FlipSpin(true, 1, kFrame);
  EXPECT_NEAR(joint->TargetAngularVelocity().z, -2.625f, 1e-5f);
  root->levelType = LevelType::Bonus;
  root->flipMult = 1;
  c->rig->FlipSpin(true, 1, kFrame);
  EXPECT_NEAR(joint->TargetAngularVelocity().z, -6.25f, 1e-5f);
  CheerRigConfig::Reset();
}

// --- flip counting -------------------------------------------------------------------------------

namespace {

// Turns the hip by `stepDeg` per frame (Euler Z going down, wrapping below 0) from `startZ`, and
// returns the turn (degrees) at which each whole flip was reported.
std::vector<float> FlipReports(float startZ, float stepDeg, float totalDeg) {
  std::vector<float> at;
  float flips = 0.5f;
  float z = startZ;
  for (float turned = stepDeg; turned <= totalDeg + 1e-3f; turned += stepDeg) {
    float next = z - stepDeg;
    if (next < 0) next += 360;
    const int n = CheerRig::CountFlipStep(flips, z, next);
    for (int i = 0; i < n; ++i) at.push_back(turned);
    z = next;
  }
  return at;
}

}  // namespace

TEST(FlipCounting, FirstWholeFlipAtHalfATurnSecondAtOneAndAHalf) {
  // 360/128 degrees a frame: every step is exact in binary.
  const float step = 360.0f / 128.0f;
  // Euler Z starts at 200: it wraps past 0 after 200 degrees, between the two reports.
  const std::vector<float> at = FlipReports(200, step, 1000);
  ASSERT_GE(at.size(), 2u);
  EXPECT_FLOAT_EQ(at[0], 180);
  // The frame that wraps past 0 counts nothing, so the second report comes up to one frame late.
  EXPECT_GE(at[1], 540);
  EXPECT_LE(at[1], 540 + step);
}

TEST(FlipCounting, OnlyADecreasingAngleCountsAndWrapsAddNothing) {
  float flips = 0.5f;
  EXPECT_EQ(CheerRig::CountFlipStep(flips, 100, 120), 0);  // turning back
  EXPECT_FLOAT_EQ(flips, 0.5f);
  EXPECT_EQ(CheerRig::CountFlipStep(flips, 2, 358), 0);  // wrapping down past 0
  EXPECT_FLOAT_EQ(flips, 0.5f);
  EXPECT_EQ(CheerRig::CountFlipStep(flips, 358, 2), 0);  // a wobble up past 0 is no flip either
  EXPECT_FLOAT_EQ(flips, 0.5f);
  EXPECT_EQ(CheerRig::CountFlipStep(flips, 200, 20), 1);  // half a turn: the first whole flip
  EXPECT_FLOAT_EQ(flips, 1.0f);
}

TEST_F(CheerTest, ConcludingRightAfterTakeOffCountsOneAndRepeatingAddsNone) {
  Cheerleader* c = Spawn();
  c->rig->flips = 0.5f;
  c->rig->flipsCounted = 0;
  c->rig->ConcludeFlipJump();
  EXPECT_EQ(c->rig->flipsCounted, 1);
  c->rig->ConcludeFlipJump();
  EXPECT_EQ(c->rig->flipsCounted, 1);
  c->rig->flips = 2.6f;  // rounds to 3
  c->rig->ConcludeFlipJump();
  EXPECT_EQ(c->rig->flipsCounted, 3);
  EXPECT_EQ(c->flips(), 2);
}

TEST(SwingRelease, TheGoodWindowIsInclusive) {
  EXPECT_TRUE(CheerRig::IsGoodSwingRelease(-40));
  EXPECT_TRUE(CheerRig::IsGoodSwingRelease(65));
  EXPECT_TRUE(CheerRig::IsGoodSwingRelease(0));
  EXPECT_FALSE(CheerRig::IsGoodSwingRelease(65.1f));
  EXPECT_FALSE(CheerRig::IsGoodSwingRelease(-40.1f));
}

TEST(RigConfig, RunUpWithoutAClipLastsFourSecondsOfClip) {
  CheerRigConfig c;
  EXPECT_FLOAT_EQ(c.RunActualTime(), 3.2f);
  EXPECT_FLOAT_EQ(c.RunDistance(), 6.4f);
  c.runClip = "run";  // the 0.7 s run loop
  EXPECT_NEAR(c.RunActualTime(), (0.7f - 0.33333334f) / 1.25f, 1e-5f);
}

TEST(RigConfig, TheShippedAssetLoadsEveryField) {
  CheerRigConfig::Reset();
  const CheerRigConfig* c = CheerRigConfig::Instance();
  ASSERT_NE(c, nullptr);
  // Tuned values differ from the code defaults; the run-up stays the map's 6.4 units.
  EXPECT_GT(c->flipPower, 0);
  EXPECT_GT(c->flipOffDrive.damp, 0);
  EXPECT_FLOAT_EQ(c->RunDistance(), 6.4f);
  EXPECT_FLOAT_EQ(c->stackingBodySize.y, 1.9f);
  CheerRigConfig::Reset();
}
