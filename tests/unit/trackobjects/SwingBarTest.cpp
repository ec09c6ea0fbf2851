// The swing bar with a real cheerleader: which parts grab it, the taps it ignores, the swing's
// speed and guide by level, the slide onto the circle, and the release rule.
#include <cmath>

#include "HoldFixture.h"
#include "engine/core/GameObject.h"
#include "track/SwingBar.h"

using engine::Vector3;

namespace {

// Grab stores the bar and the cheerleader it makes in the two members, and the tests then read
// them there. Each new Grab overwrites both pointers without removing the old objects, so a test
// that grabs once per table row destroys the pair at the end of the row.
class SwingBarTest : public HoldTest {
 protected:
  // A bar at the origin (pivot 3.2 up) and a cheerleader who grabs it with her hip `offset` from
  // the pivot.
  SwingBar* Grab(const Vector3& offset = Vector3(0, 0, 0.5f)) {
    bar = Make<SwingBar>("SwingBar");
    // The offset is added to the pivot's world position, so the default puts her hip half a unit
    // ahead of it at the same height.
    cheer = FlyerAt(bar->barCenter->Position() + offset);
    Touch(cheer, PartName::LeftHand, bar);
    return bar;
  }
  float HipRadius() const { return (cheer->rig->HipBody()->Position() - bar->barCenter->Position()).Magnitude(); }

  SwingBar* bar = nullptr;
  Cheerleader* cheer = nullptr;
};

}  // namespace

TEST_F(SwingBarTest, OnlyHandsGrabItAndOnlyArmsAreTakenAtAll) {
  SwingBar* b = Make<SwingBar>("SwingBar");
  Cheerleader* c = SpawnFlying();
  for (PartName p : {PartName::LeftHand, PartName::RightForeArm, PartName::Head, PartName::Hip, PartName::LeftFoot}) {
    // The expected answer comes from the part's type, and the two rules must give opposite answers
    // for it: a part is either skipped or may jump in.
    const bool arm = PartNameUtils::Type(p) == PartType::Arms;
    EXPECT_EQ(b->SkipCollisionFrom(Part(c, p)), !arm) << PartNameUtils::ToString(p);
    EXPECT_EQ(b->AllowJumpInFrom(Part(c, p)), arm) << PartNameUtils::ToString(p);
  }
}

TEST_F(SwingBarTest, TapsInTheFirstThirtyFiveHundredthsOfASecondCountForNothing) {
  struct Case {
    float tapAt;
    bool released;
  };
  // At 60 frames a second these taps land after 3, 18, 24 and 60 frames, on both sides of the 21
  // frames that 0.35 s takes.
  const Case cases[] = {{0.05f, false}, {0.30f, false}, {0.40f, true}, {1.0f, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.tapAt);
    Grab();
    // Without this check the early rows would also pass if nothing were listening for taps at all.
    ASSERT_TRUE(bar->tapRoutine.IsRunning());
    Step(static_cast<int>(std::lround(k.tapAt * 60)));
    cheer->OnUserTap();
    Step(2);
    EXPECT_EQ(!bar->swingRoutine.IsRunning(), k.released);
    EXPECT_EQ(cheer->rig->HipBody()->IsKinematic(), !k.released);
    engine::DestroyImmediate(&bar->GetGameObject());
    engine::DestroyImmediate(&cheer->GetGameObject());
  }
}

TEST_F(SwingBarTest, EasyLevelsShowTheGuideAndSwingAtThreeQuartersSpeed) {
  struct Case {
    int levelIndex;
    bool guide;
    float degPerSec;
  };
  GameConfig::Instance()->swingGuideEasyLevel = 10;
  // Index 9 is the last easy level and 10 the first full-speed one. Three quarters of 270 is
  // 202.5, so the ten frames measured below turn her 33.75 or 45 degrees.
  const Case cases[] = {{0, true, 202.5f}, {9, true, 202.5f}, {10, false, 270.0f}, {25, false, 270.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.levelIndex);
    root->levelIndex = k.levelIndex;
    Grab(Vector3(0, 0, SwingBar::TargetDistance()));  // on the circle already, level with the pivot
    // One step lets the hold begin, so the angle read next is a real starting point for the
    // difference.
    Step();
    EXPECT_EQ(bar->swingGuide->ActiveSelf(), k.guide);
    const float a0 = bar->latestCheerAngle;
    Step(10);
    EXPECT_NEAR(bar->latestCheerAngle - a0, k.degPerSec * 10 / 60, 0.05f) << "grabbed ahead: ahead, below, behind";
    engine::DestroyImmediate(&bar->GetGameObject());
    engine::DestroyImmediate(&cheer->GetGameObject());
  }
  EXPECT_FLOAT_EQ(SwingBar::SwingSpeedFor(270, 10, 9), 202.5f);
  EXPECT_FLOAT_EQ(SwingBar::SwingSpeedFor(270, 10, 10), 270.0f);
}

TEST_F(SwingBarTest, AHipHalfAUnitFromThePivotReachesTheCircleInUnderHalfASecond) {
  Grab(Vector3(0, 0, 0.5f));
  // The expected 0.467 s is 28 frames and the tolerance is one and a half frames, so 27 to 29
  // frames pass.
  const int frames = FramesUntil([this] { return std::fabs(HipRadius() - SwingBar::TargetDistance()) < 1e-3f; });
  // 0.7 units at 1.5 units per second: 0.467 s, the first frame moving it at once.
  EXPECT_NEAR(frames / 60.0f, 0.7f / 1.5f, 1.5f / 60);
  Step(30);
  EXPECT_NEAR(HipRadius(), SwingBar::TargetDistance(), 1e-3f) << "and stays on it";
}

TEST_F(SwingBarTest, WithoutATapSheGoesRoundAndRoundAndTheArrowFollowsHer) {
  // The level has to lie past the easy ones: at three-quarters speed four seconds would give 810
  // degrees instead of 1080.
  root->levelIndex = 12;
  Grab(Vector3(0, 0, SwingBar::TargetDistance()));
  float turned = 0, last = bar->latestCheerAngle;
  for (int i = 0; i < 240; ++i) {
    Step();
    // DeltaAngle takes the short way round, so adding up steps of about 4.5 degrees counts whole
    // circles even where the angle wraps.
    turned += engine::Mathf::DeltaAngle(last, bar->latestCheerAngle);
    last = bar->latestCheerAngle;
    const Vector3 b = cheer->rig->HipBody()->Position() - bar->barCenter->Position();
    // The dial shows the swing's plane: the arrow's own forward, in the dial, is the pivot-to-hip.
    const Vector3 arrow = bar->swingGuideArrow->GetTransform().LocalRotation() * Vector3::Forward();
    // A dot product of 0.999 allows about 2.6 degrees. She turns 4.5 degrees a frame here, so an
    // arrow lagging one frame behind would fail.
    ASSERT_GT(Vector3::Dot(arrow, b.Normalized()), 0.999f) << "frame " << i;
  }
  EXPECT_NEAR(turned, 270.0f * 4, 5.0f) << "three full circles in four seconds";
  EXPECT_TRUE(bar->swingRoutine.IsRunning());
}

TEST_F(SwingBarTest, ReleaseAtTheWindowsEdgesLaunchesJustOutsideOnlyPushes) {
  struct Case {
    float angle;
    bool launches;
  };
  const Case cases[] = {{65.0f, true}, {-40.0f, true}, {0.0f, true}, {65.1f, false}, {-40.1f, false}, {90.0f, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.angle);
    Grab();
    Step(3);
    // Both routines are stopped so that neither a swing frame nor a tap can interfere with the
    // angle set by hand below.
    bar->swingRoutine.Stop();
    bar->tapRoutine.Stop();
    bar->latestCheerAngle = k.angle;
    // The counter is compared with its value before the release, so jumps counted earlier do not
    // matter.
    const int jumps = cheer->rig->flipJumped;
    cheer->OnThrownAway(bar);
    EXPECT_EQ(cheer->rig->flipJumped, jumps + (k.launches ? 1 : 0));
    EXPECT_FALSE(cheer->rig->HipBody()->IsKinematic()) << "her body is open either way";
    const Vector3 v = cheer->rig->HipBody()->Velocity();
    if (k.launches) {
      EXPECT_GT(v.y, 2.0f) << "a flip jump goes up";
    } else {
      const Vector3 push = cheer->hipForwardLocator->Forward() * CheerRig::ReleasePushSpeed;
      EXPECT_NEAR((v - push).Magnitude(), 0.0f, 1e-3f) << "only the push along her facing";
    }
    engine::DestroyImmediate(&bar->GetGameObject());
    engine::DestroyImmediate(&cheer->GetGameObject());
  }
}

TEST_F(SwingBarTest, ASkippedPartGivesTheGrabHintAndOnlyThen) {
  EXPECT_EQ(SwingBar::HintFor(PartType::Legs, false), std::nullopt);
  const std::optional<FallHint> hint = SwingBar::HintFor(PartType::Legs, true);
  // An assert rather than an expect, because the lines below dereference the hint.
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->text, "Grab swing with your hands");
  EXPECT_EQ(hint->alwaysUpToLevel, GameConfig::Instance()->swingGuideEasyLevel);
}

TEST_F(SwingBarTest, TheGripIsOffWhileSheHangsAndBackAMomentAfterTheRelease) {
  Grab();
  EXPECT_FALSE(bar->grip->Enabled()) << "her hands are in it";
  // 25 frames are about 0.42 s, past the 0.35 s in which taps are ignored, so the next tap does
  // release her.
  Step(25);
  cheer->OnUserTap();
  Step();
  ASSERT_FALSE(bar->swingRoutine.IsRunning());
  EXPECT_FALSE(bar->grip->Enabled());
  // The wait is rounded up to whole frames with one to spare, so the check does not fall on the
  // very frame of the change.
  Step(static_cast<int>(std::ceil(SwingBar::GripBackSeconds * 60)) + 1);
  EXPECT_TRUE(bar->grip->Enabled());

  // A cheerleader who left while hanging does not leave the bar without its grip.
  Grab();
  EXPECT_FALSE(bar->grip->Enabled());
  // She is destroyed without a release, so OnNewCheer has to restore the grip by itself.
  engine::DestroyImmediate(&cheer->GetGameObject());
  bar->OnNewCheer();
  EXPECT_TRUE(bar->grip->Enabled());
}
