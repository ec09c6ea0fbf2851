// The cannon on the real game: she lands in the muzzle, the barrel holds her hip at its locator as
// it swings, the bot taps when the barrel is in the good window and the shot flips her onto the
// stack; the barrel then stays where it fired and its pad stays off.
#include <cmath>

#include "TrackLevelScenario.h"
#include "cheer/CheerRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleEffect.h"
#include "track/Cannon.h"

TEST_F(TrackLevelScenario, CannonHoldsHerInTheSwingingBarrelAndAGoodShotFlipsHerOntoTheStack) {
  Start({"TrackTest_Cannon"});
  int heldFrames = 0;
  float worstHold = 0;
  float minAngle = 1000, maxAngle = -1000;
  bool wasHeld = false;
  float shotAngle = 1000;
  bool goodAtShot = false;
  auto watch = [&] {
    Cheerleader* c = Cheer();
    Cannon* cannon = Object<Cannon>();
    if (!c || !cannon || !c->rig) return;
    const bool held = cannon->swingRoutine.IsRunning();
    if (held) {
      ++heldFrames;
      if (heldFrames > 1) {
        worstHold = std::max(worstHold, (c->rig->HipBody()->Position() - cannon->hipLocator->Position()).Magnitude());
        minAngle = std::min(minAngle, cannon->Angle());
        maxAngle = std::max(maxAngle, cannon->Angle());
      }
    } else if (wasHeld) {
      shotAngle = cannon->Angle();
      goodAtShot = cannon->CheerGoodAngle;
    }
    wasHeld = held;
  };
  ASSERT_TRUE(PlayUntil([this] { return report->RunsFinished() >= 1; }, 40, watch));
  const auto runs = Lines("run");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["result"], "stacked");
  EXPECT_EQ(Cheer()->passedTrackObjectCount, 1);
  EXPECT_GT(heldFrames, static_cast<int>(Cannon::TapIgnoreSeconds * 60)) << "she was loaded into the barrel";
  EXPECT_LT(worstHold, 1e-3f) << "the hip stays at the locator as the barrel swings";
  EXPECT_LT(minAngle, maxAngle) << "the barrel swung";
  EXPECT_TRUE(goodAtShot);
  EXPECT_GE(shotAngle, 15.0f);
  EXPECT_LE(shotAngle, 25.0f);
  Cannon* cannon = Object<Cannon>();
  ASSERT_NE(cannon, nullptr);
  EXPECT_TRUE(cannon->shootFX->GetGameObject().ActiveSelf()) << "the muzzle effect of a good shot";
  EXPECT_FALSE(cannon->colliderObj->ActiveSelf()) << "no second entry before the next cheerleader";
  EXPECT_FLOAT_EQ(cannon->Angle(), shotAngle) << "the barrel keeps the angle it fired at";
}
