// The slide on the real game: she lands in the chute, a spring on her hip pulls her down the path
// while she keeps her own flip control, and near the end she is let go into a flip jump onto the
// stack.
#include <cmath>

#include "TrackLevelScenario.h"
#include "cheer/CheerRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/SpringJoint.h"
#include "track/Slide.h"

TEST_F(TrackLevelScenario, SlidePullsHerDownTheChuteAndLetsHerFlipOntoTheStack) {
  Start({"TrackTest_Slide"});
  int rideFrames = 0, springFrames = 0, pullingFrames = 0;
  float firstZ = 0, lastZ = 0;
  bool countedWhileRiding = false;
  auto watch = [&] {
    Cheerleader* c = Cheer();
    Slide* slide = Object<Slide>();
    if (!c || !slide || !c->rig) return;
    if (!slide->travelRoutine.IsRunning()) return;
    engine::Rigidbody* hip = c->rig->HipBody();
    if (rideFrames++ == 0) firstZ = hip->Position().z;
    lastZ = hip->Position().z;
    EXPECT_FALSE(hip->IsKinematic()) << "she stays simulated on the slide";
    if (c->rig->isTrackObjectControlling) countedWhileRiding = true;
    if (auto* spring = hip->GetGameObject().GetComponent<engine::SpringJoint>()) {
      ++springFrames;
      if (spring->Spring() > 0) ++pullingFrames;
    }
  };
  ASSERT_TRUE(PlayUntil([this] { return report->RunsFinished() >= 1; }, 40, watch));
  const auto runs = Lines("run");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["result"], "stacked");
  EXPECT_EQ(Cheer()->passedTrackObjectCount, 1);
  EXPECT_GT(rideFrames, 10) << "she rode the chute";
  EXPECT_EQ(springFrames, rideFrames) << "the spring is on her hip for the whole ride";
  EXPECT_GT(pullingFrames, 0) << "and pulls while her body is on the chute";
  EXPECT_FALSE(countedWhileRiding) << "the slide leaves her flip control to her";
  EXPECT_GT(lastZ - firstZ, 2.0f) << "she went down the chute";
  EXPECT_EQ(Cheer()->rig->HipBody()->GetGameObject().GetComponent<engine::SpringJoint>(), nullptr)
      << "the spring is gone after the ride";
}
