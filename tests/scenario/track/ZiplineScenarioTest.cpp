// The zipline on the real game: she grabs the handle, rides it to the far end hanging under it and
// is let go there into a flip jump onto the stack; the handle stays at the far end.
#include <cmath>

#include "TrackLevelScenario.h"
#include "cheer/CheerRig.h"
#include "engine/core/Transform.h"
#include "track/SwingBar.h"
#include "track/Zipline.h"

TEST_F(TrackLevelScenario, ZiplineCarriesHerToTheFarEndAndLetsHerFlipOntoTheStack) {
  Start({"TrackTest_Zipline"});
  float worstHang = 0;
  int heldFrames = 0;
  auto watch = [&] {
    Cheerleader* c = Cheer();
    Zipline* z = Object<Zipline>();
    if (!c || !z || !c->rig) return;
    if (z->travelRoutine.IsRunning()) {
      ++heldFrames;
      // Past the pull-in she hangs an arm's and body's length below the grip.
      if (heldFrames > 15)
        worstHang = std::max(worstHang, std::fabs((c->rig->HipBody()->Position() - z->barCenter->Position()).Magnitude() -
                                                  SwingBar::TargetDistance()));
    }
  };
  ASSERT_TRUE(PlayUntil([this] { return report->RunsFinished() >= 1; }, 40, watch));
  const auto runs = Lines("run");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["result"], "stacked");
  EXPECT_EQ(Cheer()->passedTrackObjectCount, 1);
  Zipline* z = Object<Zipline>();
  ASSERT_NE(z, nullptr);
  const Zipline::RidePlan plan =
      Zipline::PlanRide((z->leg2LineLoc->Position() - z->leg1LineLoc->Position()).Magnitude(), z->startDistance,
                        z->endDistance, z->endSwingDistance, z->slideSpeed);
  // The ride lasts its planned time and one physics step more; frames of 1/60 s sample it.
  EXPECT_NEAR(heldFrames / 60.0, plan.totalTime + 0.02, 2.0 / 60);
  EXPECT_LT(worstHang, 0.05f);
  const engine::Vector3 farEnd =
      z->leg2LineLoc->Position() - (z->leg2LineLoc->Position() - z->leg1LineLoc->Position()).Normalized() * z->endDistance;
  EXPECT_LT((z->bar->Position() - farEnd).Magnitude(), 1e-3f) << "the handle is left at the far end";
}
