// The upright cue's arithmetic and the landing grade table: the predicted attitude read back as a
// stacking angle, judged by the level's stacking rule; grades by how far from upright she landed.
#include <gtest/gtest.h>

#include "cheer/Cheerleader.h"
#include "cheer/FlipPlanner.h"
#include "cheer/LandingFeedbackConfig.h"
#include "cheer/UprightCue.h"

TEST(UprightCueRules, TurnedDegreesReadBackAsTheStackingAngle) {
  struct Case {
    float turned, angle;
  };
  // Turned counts in the flip sense (facing lifted first), so it is minus the stacking angle.
  for (const Case& c : {Case{0, 0}, Case{360, 0}, Case{720, 0}, Case{30, -30}, Case{-30, 30}, Case{390, -30},
                        Case{700, 20}, Case{180, 180}, Case{-180, 180}, Case{1000, 80}}) {
    EXPECT_NEAR(UprightCue::StackingAngleOfTurned(c.turned), c.angle, 1e-3f) << c.turned;
  }
}

TEST(UprightCueRules, ALetGoIsJudgedWhereTheSpinLeavesHerByTheLevelsRule) {
  FlipPlanner::Params p;
  p.coastDeg = 40.0f;
  p.coastTime = 0.001f;  // the whole coast at once: the landing attitude is turned + 40
  const FlipPlanner planner(p);
  FlipPlanner::Observation o;
  o.timeToLand = 1.0f;
  struct Case {
    float turned;
    int level;
    bool lands;
  };
  // Lands at turned + 40: angle -(turned + 40) wrapped. The first three levels take -45..55, later
  // ones -35..40, with the body opened out (curl 0).
  for (const Case& c : {Case{320, 0, true}, Case{270, 0, true}, Case{260, 0, false}, Case{365, 0, true},
                        Case{370, 0, false}, Case{270, 3, false}, Case{280, 3, true}, Case{355, 3, true},
                        Case{360, 3, false}}) {
    o.turnedDeg = c.turned;
    EXPECT_EQ(UprightCue::ReleaseWouldLand(planner, o, true, c.level), c.lands)
        << "turned " << c.turned << " level " << c.level;
  }
  // Where any attitude stacks her (bonus and pool levels), a release always lands.
  o.turnedDeg = 180.0f;
  EXPECT_TRUE(UprightCue::ReleaseWouldLand(planner, o, false, 3));
}

TEST(LandingGradeRules, TheFirstGradeWhoseAngleHoldsTheLandingWins) {
  LandingFeedbackConfig c;
  EXPECT_EQ(c.GradeFor(0.0f), nullptr);
  c.grades = {{10, "PERFECT!", {}}, {22, "GREAT!", {}}, {60, "GOOD", {}}};
  struct Case {
    float angle;
    const char* text;
  };
  for (const Case& k : {Case{0, "PERFECT!"}, Case{-10, "PERFECT!"}, Case{10.5f, "GREAT!"}, Case{-22, "GREAT!"},
                        Case{30, "GOOD"}, Case{-54, "GOOD"}, Case{80, "GOOD"}}) {
    const LandingFeedbackConfig::Grade* g = c.GradeFor(k.angle);
    ASSERT_NE(g, nullptr) << k.angle;
    EXPECT_EQ(g->text, k.text) << k.angle;
  }
  EXPECT_TRUE(c.ShowsUprightCue(0, false));
  EXPECT_TRUE(c.ShowsUprightCue(2, false));
  EXPECT_FALSE(c.ShowsUprightCue(3, false));
  EXPECT_FALSE(c.ShowsUprightCue(0, true));
}
