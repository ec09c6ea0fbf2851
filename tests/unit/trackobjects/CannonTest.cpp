// The cannon with a real cheerleader: its swing as a triangle wave, the inclusive good window, the
// ignored first taps, the shot's launch or push, and the barrel reset for the next cheerleader.
#include <cmath>

#include "HoldFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleEffect.h"
#include "track/Cannon.h"

using engine::Vector3;

namespace {

// Runs real shots frame by frame and checks what they leave on the barrel, the guide, the landing
// pad and the rig. Load builds a fresh cannon and flyer and lands her left foot; from there Step
// advances the swing, OnUserTap fires it, and the state is read after one more Step. Tests of the
// angle arithmetic, the window and the contact filter make only the objects they need and skip
// Load.
class CannonTest : public HoldTest {
 protected:
  // A cannon at the origin and a cheerleader landing feet first in its muzzle.
  void Load() {
    cannon = Make<Cannon>("Cannon");
    // Her hip starts one unit above the entry point, so the feet are the part nearest the muzzle.
    cheer = FlyerAt(cannon->JumpIn() + Vector3(0, 1, 0));
    Touch(cheer, PartName::LeftFoot, cannon);
  }
  // Both stay null until Load, and a second Load overwrites them without destroying the earlier
  // pair.
  Cannon* cannon = nullptr;
  Cheerleader* cheer = nullptr;
};

}  // namespace

TEST_F(CannonTest, AngleDistanceWrapsIntoOneBackAndForthAndTheAngleIsItsTriangleWave) {
  Cannon* c = Make<Cannon>("Cannon");
  struct Case {
    float set, stored, angle;
  };
  // The stored distance wraps into 0 up to but not including 240; the angle climbs from -60 to 60
  // over the first 120 and falls back over the rest. So -10 is stored as 230, which is 110 past
  // the top: 60 - 110 = -50.
  const Case cases[] = {{-10, 230, -50}, {0, 0, -60},   {15, 15, -45},  {120, 120, 60},
                        {130, 130, 50},  {240, 0, -60}, {250, 10, -50}, {-250, 230, -50}};
  for (const Case& k : cases) {
    c->SetAngleDistance(k.set);
    EXPECT_FLOAT_EQ(c->AngleDistance(), k.stored) << k.set;
    EXPECT_FLOAT_EQ(c->Angle(), k.angle) << k.set;
    // Local Euler angles are compared in the 0 to 360 range, so an angle of -50 is expected as
    // 310.
    EXPECT_NEAR(c->rotateRoot->LocalEulerAngles().x, std::fmod(k.angle + 360, 360), 1e-3f) << "the barrel turns";
  }
}

TEST_F(CannonTest, TheGoodWindowIncludesBothEnds) {
  // The -20 case would pass wrongly if the sign of the angle were dropped, since 20 is inside the
  // window.
  const std::pair<float, bool> cases[] = {{15, true}, {25, true}, {20, true}, {14.9f, false}, {25.1f, false}, {-20, false}};
  for (auto [angle, good] : cases) EXPECT_EQ(Cannon::IsGoodAngle(angle, 15, 25), good) << angle;
}

TEST_F(CannonTest, ArmsPassAndAHeadFirstLandingIsBad) {
  Cannon* c = Make<Cannon>("Cannon");
  Cheerleader* f = SpawnFlying();
  struct Case {
    PartName part;
    bool skip, allow;
  };
  // The two answers are independent: a hand is skipped although it would be allowed, while a head
  // is not skipped and is refused.
  const Case cases[] = {{PartName::LeftHand, true, true},
                        {PartName::Head, false, false},
                        {PartName::LeftFoot, false, true},
                        {PartName::Hip, false, true}};
  for (const Case& k : cases) {
    EXPECT_EQ(c->SkipCollisionFrom(Part(f, k.part)), k.skip) << PartNameUtils::ToString(k.part);
    EXPECT_EQ(c->AllowJumpInFrom(Part(f, k.part)), k.allow) << PartNameUtils::ToString(k.part);
  }
  EXPECT_EQ(Cannon::HintFor(PartType::Head, false)->text, "Land in the cannon feet first");
  EXPECT_EQ(Cannon::HintFor(PartType::Legs, false), std::nullopt);
}

TEST_F(CannonTest, LoadedSheIsHeldAtTheLocatorWhileTheBarrelRisesIntoTheWindow) {
  Load();
  EXPECT_TRUE(cannon->guide->ActiveSelf());
  EXPECT_FALSE(cannon->colliderObj->ActiveSelf());
  EXPECT_FLOAT_EQ(cannon->Angle(), -45.0f);
  // From -45 the barrel reaches 15 after 60 degrees at 270 a second: 0.22 s of swing, which starts
  // two frames after the landing.
  const int frames = FramesUntil([this] { return cannon->CheerGoodAngle; });
  // 60 / 270 s is 13.3 frames, so with the tolerance a count of 13 to 15 passes.
  EXPECT_NEAR((frames - 1) / 60.0f, 60.0f / 270.0f, 1.5f / 60);
  EXPECT_NEAR((cheer->rig->HipBody()->Position() - cannon->hipLocator->Position()).Magnitude(), 0.0f, 1e-4f);
  // In its dial (the barrel's plane turned to the camera) the arrow points out of the barrel.
  const Vector3 arrow = cannon->guideArrow->GetTransform().LocalRotation() * Vector3::Forward();
  // Both are unit vectors, so the dot product is the cosine of the angle between them; 0.999
  // allows about 2.5 degrees.
  EXPECT_GT(Vector3::Dot(arrow, cannon->hipLocator->Up()), 0.999f);
}

TEST_F(CannonTest, TapsInTheFirstQuarterSecondCountForNothing) {
  Load();
  Step(12);  // 0.2 s
  cheer->OnUserTap();
  // Two more frames make 14, or 0.233 s: time for a tap to act, yet still inside the dead time.
  Step(2);
  EXPECT_TRUE(cannon->swingRoutine.IsRunning());
  Step(6);  // past 0.25 s
  cheer->OnUserTap();
  Step();
  EXPECT_FALSE(cannon->swingRoutine.IsRunning());
}

TEST_F(CannonTest, AGoodShotLaunchesWithTheMuzzleEffectABadOneOnlyPushes) {
  for (bool good : {true, false}) {
    SCOPED_TRACE(good);
    Load();
    Step(20);
    // The question is asked one frame ahead because the tap takes effect in the next Step. An
    // empty answer equals neither true nor false, so the wait goes on until there is a definite
    // one.
    ASSERT_GE(FramesUntil([&] { return cannon->WouldLaunchOnTap(1.0f / 60) == std::optional<bool>(good); }), 0);
    const int jumps = cheer->rig->flipJumped;
    cheer->OnUserTap();
    Step();
    ASSERT_FALSE(cannon->swingRoutine.IsRunning());
    EXPECT_EQ(cannon->CheerGoodAngle, good);
    EXPECT_EQ(cheer->rig->flipJumped, jumps + (good ? 1 : 0));
    EXPECT_EQ(cannon->shootFX->GetGameObject().ActiveSelf(), good);
    EXPECT_FALSE(cannon->guide->ActiveSelf());
    EXPECT_FALSE(cheer->rig->HipBody()->IsKinematic());
    // Load puts each pair at the same place, so this pair has to go before the next pass.
    engine::DestroyImmediate(&cannon->GetGameObject());
    engine::DestroyImmediate(&cheer->GetGameObject());
  }
}

TEST_F(CannonTest, TheNextCheerleaderFindsTheBarrelResetAndItsPadOn) {
  Load();
  // At 270 degrees a second, 40 frames carry the barrel past its top and part of the way down,
  // well clear of the -45 it started from.
  Step(40);
  cheer->OnUserTap();
  Step();
  ASSERT_FALSE(cannon->swingRoutine.IsRunning());
  const float firedAt = cannon->Angle();
  EXPECT_NE(firedAt, -45.0f);
  Step(30);
  EXPECT_FLOAT_EQ(cannon->Angle(), firedAt) << "it keeps the angle it fired at";
  EXPECT_FALSE(cannon->colliderObj->ActiveSelf()) << "one entry per run";

  cannon->OnNewCheer();
  EXPECT_FLOAT_EQ(cannon->Angle(), -45.0f);
  EXPECT_TRUE(cannon->colliderObj->ActiveSelf());
  EXPECT_FALSE(cannon->guide->ActiveSelf());
  EXPECT_FALSE(cannon->shootFX->GetGameObject().ActiveSelf());
}
