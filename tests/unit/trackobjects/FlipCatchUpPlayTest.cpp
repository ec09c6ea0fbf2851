// The flip counter around a hold, on a real flight: what an object turns her through while it holds
// her is counted on the first frame after it lets her go (up to one turn), not dropped as a wrap.
#include <cmath>

#include "HoldFixture.h"
#include "engine/core/Transform.h"

using engine::Quaternion;
using engine::Vector3;

TEST_F(HoldTest, TheTurnMadeWhileHeldIsCountedWhenTheObjectLetsGo) {
  struct Case {
    float heldTurnDeg;
    float countedTurns;
  };
  // A quarter, three quarters and nearly a whole turn: each counts in full.
  const Case cases[] = {{90, 0.25f}, {270, 0.75f}, {330, 330.0f / 360}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.heldTurnDeg);
    Cheerleader* c = Spawn();
    root->currentCheerleader.Reset(c);
    c->hasBegun = true;
    c->rig->BeginTrip();
    ASSERT_GE(FramesUntil([c] { return c->rig->currentState == CheerRig::State::Flipping && c->rig->flipSecured; }, 400), 0);
    Step();

    // An object takes her: her body placed by code, the flip not counted while it holds her.
    c->rig->doll->Solidify(true);
    c->rig->isTrackObjectControlling = true;
    engine::Transform& hip = c->rig->HipBody()->GetTransform();
    const float flipsBefore = c->rig->flips;
    const int steps = 30;
    for (int i = 0; i < steps; ++i) {
      // Turned backwards (her facing lifting first), the sense flips count in.
      hip.SetRotation(Quaternion::AngleAxis(-k.heldTurnDeg / steps, Vector3::Right()) * hip.Rotation());
      Step();
    }
    EXPECT_FLOAT_EQ(c->rig->flips, flipsBefore) << "nothing counts while held";
    c->rig->isTrackObjectControlling = false;
    Step();
    EXPECT_NEAR(c->rig->flips - flipsBefore, k.countedTurns, 0.01f);
    engine::DestroyImmediate(&c->GetGameObject());
  }
}
