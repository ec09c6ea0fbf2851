// The swing bar on the real game: the bot flies her onto the bar, she hangs by her hands on the
// swing's circle, the bot taps inside the release window and she flips on onto the stack.
#include <cmath>
#include <vector>

#include "TrackLevelScenario.h"
#include "cheer/CheerRig.h"
#include "corvane/Doll.h"
#include "engine/core/Transform.h"
#include "track/SwingBar.h"

TEST_F(TrackLevelScenario, SwingBarHoldsHerOnItsCircleAndAReleaseInTheWindowFlipsHerOntoTheStack) {
  Start({"TrackTest_SwingBar"});
  int heldFrames = 0;
  std::vector<float> radiusError;
  bool wasHeld = false;
  float releaseAngle = 1000;
  auto watch = [&] {
    Cheerleader* c = Cheer();
    SwingBar* bar = Object<SwingBar>();
    if (!c || !bar || !c->rig) return;
    const bool held = bar->swingRoutine.IsRunning();
    if (held) {
      ++heldFrames;
      engine::Rigidbody* hip = c->rig->HipBody();
      ASSERT_TRUE(hip->IsKinematic());
      radiusError.push_back(
          std::fabs((hip->Position() - bar->barCenter->Position()).Magnitude() - SwingBar::TargetDistance()));
    } else if (wasHeld) {
      releaseAngle = bar->latestCheerAngle;
    }
    wasHeld = held;
  };
  ASSERT_TRUE(PlayUntil([this] { return report->RunsFinished() >= 1; }, 40, watch));
  const auto runs = Lines("run");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["result"], "stacked");
  ASSERT_NE(Cheer(), nullptr);
  EXPECT_EQ(Cheer()->passedTrackObjectCount, 1);
  EXPECT_GT(heldFrames, static_cast<int>(SwingBar::TapIgnoreSeconds * 60)) << "she hung on the bar";
  // Frame by frame the hip slides towards the circle at the bar's slide speed, then stays on it.
  const float step = 1.5f / 60;
  for (size_t i = 1; i < radiusError.size(); ++i)
    EXPECT_NEAR(radiusError[i], std::max(0.0f, radiusError[i - 1] - step), 2e-3f) << "frame " << i;
  EXPECT_TRUE(CheerRig::IsGoodSwingRelease(releaseAngle)) << releaseAngle;
}
