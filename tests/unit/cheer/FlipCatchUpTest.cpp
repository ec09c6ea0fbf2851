// The flip counter across a hold: in free flight a step over half a turn is a wrap and counts
// nothing; the first frame after a track object lets her go counts what she turned while held.
#include <gtest/gtest.h>

#include "cheer/CheerRig.h"

namespace {

using Kind = CheerRig::FlipStepKind;

struct StepCase {
  const char* what;
  float lastZ, z;
  Kind kind;
  float addedTurns;
  int reported;
};

}  // namespace

TEST(FlipCatchUp, StepsReadByKind) {
  const StepCase cases[] = {
      {"small step in flight", 100, 90, Kind::InFlight, 10.0f / 360, 0},
      {"small step after a hold", 100, 90, Kind::AfterHold, 10.0f / 360, 0},
      {"three quarters turned in flight is read as a wrap", 300, 30, Kind::InFlight, 0, 0},
      {"three quarters turned while held counts", 300, 30, Kind::AfterHold, 270.0f / 360, 1},
      {"almost a whole turn while held", 359, 1, Kind::AfterHold, 358.0f / 360, 1},
      {"turned back while held counts nothing", 30, 300, Kind::AfterHold, 0, 0},
      {"no change", 45, 45, Kind::AfterHold, 0, 0},
  };
  for (const StepCase& c : cases) {
    float flips = 0.5f;
    const int n = CheerRig::CountFlipStep(flips, c.lastZ, c.z, c.kind);
    EXPECT_NEAR(flips - 0.5f, c.addedTurns, 1e-5f) << c.what;
    EXPECT_EQ(n, c.reported) << c.what;
  }
}

TEST(FlipCatchUp, ATurnWhileHeldIsReportedAsItsWholeFlip) {
  // 1.2 turns into the flight (one flip reported), a bar turns her 0.7 more: the release frame
  // reports the second flip.
  float flips = 1.7f;
  EXPECT_EQ(CheerRig::CountFlipStep(flips, 300, 48, Kind::AfterHold), 1);
  EXPECT_NEAR(flips, 1.7f + 252.0f / 360, 1e-5f);
  EXPECT_EQ(static_cast<int>(flips), 2);
}
