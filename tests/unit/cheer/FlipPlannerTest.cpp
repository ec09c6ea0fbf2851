// The bot's hold-or-release rule on plain numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "cheer/FlipPlanner.h"

namespace {

FlipPlanner::Observation At(float turned, float timeToLand) {
  FlipPlanner::Observation o;
  o.turnedDeg = turned;
  o.timeToLand = timeToLand;
  return o;
}

}  // namespace

TEST(FlipPlanner, HoldsUntilTheCoastWouldCarryHerToTheGoalThenLetsGo) {
  const FlipPlanner planner;  // coast 95 deg, aim 10 short
  // One turn wanted, plenty of time: the release point is 360 - 10 - 95 (the full coast).
  EXPECT_TRUE(planner.ShouldHold(At(200, 1.0f), 1));
  EXPECT_TRUE(planner.ShouldHold(At(254, 1.0f), 1));
  EXPECT_FALSE(planner.ShouldHold(At(256, 1.0f), 1));
  // Two turns: the same, one turn later.
  EXPECT_TRUE(planner.ShouldHold(At(500, 1.0f), 2));
  EXPECT_FALSE(planner.ShouldHold(At(616, 1.0f), 2));
  // Already past the goal: let go at once.
  EXPECT_FALSE(planner.ShouldHold(At(400, 1.0f), 1));
}

TEST(FlipPlanner, LittleTimeLeftMeansLittleCoastSoSheHoldsLonger) {
  const FlipPlanner planner;
  const float tShort = 0.05f;  // coast 95 x (1 - e^(-1/3)) = 26.9
  EXPECT_NEAR(planner.PredictIfReleased(At(300, tShort)), 300 + 95 * (1 - std::exp(-0.05f / 0.15f)), 1e-3f);
  EXPECT_TRUE(planner.ShouldHold(At(300, tShort), 1));
  EXPECT_FALSE(planner.ShouldHold(At(300, 1.0f), 1));
}

TEST(FlipPlanner, AGoalOutOfReachIsLoweredToTheWholeTurnsThatAreLeft) {
  const FlipPlanner planner;  // 800 deg/s held
  // 0.3 s left from 100 deg: at most 340 (+35 tolerance) -> one turn, not three.
  EXPECT_EQ(planner.ReachableGoal(At(100, 0.3f), 3), 1);
  EXPECT_EQ(planner.ReachableGoal(At(100, 2.0f), 3), 3);
  // No time at all: only what she has.
  EXPECT_EQ(planner.ReachableGoal(At(20, 0.0f), 2), 0);
  EXPECT_FALSE(planner.ShouldHold(At(20, 0.0f), 2));
  // Goal zero: never hold.
  EXPECT_FALSE(planner.ShouldHold(At(0, 1.5f), 0));
}

TEST(FlipPlanner, WithoutATimeItFallsBackToTheHeights) {
  const FlipPlanner planner;
  // 2.5 above the landing, rising at 3, gravity 5.75: (3 + sqrt(9 + 28.75)) / 5.75.
  EXPECT_NEAR(FlipPlanner::FallTime(2.5f, 3, 5.75f), (3 + std::sqrt(9 + 28.75f)) / 5.75f, 1e-4f);
  EXPECT_NEAR(FlipPlanner::FallTime(0, -2, 9.81f), 0, 1e-6f);
  FlipPlanner::Observation o;
  o.turnedDeg = 0;
  o.heightAboveLanding = 2.5f;
  o.verticalVelocity = 3;
  o.gravity = 5.75f;
  EXPECT_NEAR(planner.TimeToLand(o), FlipPlanner::FallTime(2.5f, 3, 5.75f), 1e-5f);
}

TEST(FlipPlanner, ASlowerSpinningLevelCoastsLessSoSheHoldsLonger) {
  const FlipPlanner planner;
  FlipPlanner::Observation o = At(256, 1.0f);
  EXPECT_FALSE(planner.ShouldHold(o, 1));
  o.spinScale = 0.5f;  // half the coast: 256 + 47 falls short of 350
  EXPECT_TRUE(planner.ShouldHold(o, 1));
  o.turnedDeg = 304;
  EXPECT_FALSE(planner.ShouldHold(o, 1));
}
