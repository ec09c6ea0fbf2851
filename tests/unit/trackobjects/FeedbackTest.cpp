// What each object sounds and feels like: the clips and haptic patterns of a jump-in and of the
// release, good and bad, played by the real objects through the real contact and tap paths.
#include <string>
#include <vector>

#include "HoldFixture.h"
#include "cheer/SoundController.h"
#include "cheer/VibrateController.h"
#include "engine/core/GameObject.h"
#include "engine/platform/HapticsService.h"
#include "engine/platform/LocalHapticsService.h"
#include "track/Cannon.h"
#include "track/Slide.h"
#include "track/SwingBar.h"
#include "track/Trampoline.h"
#include "track/Zipline.h"

using engine::HapticPattern;
using engine::Vector3;

namespace {

// Lands flyers on real objects, releases them, and compares the clips and haptic counts that
// result. Touch makes the landing; TapWhen or a direct EndTravel makes the release. Played hands
// out each clip once, so every call also sets the starting point for the next one and the order of
// the checks matters. Haptic counts keep growing through a test, so they are compared with a value
// read beforehand.
class FeedbackTest : public HoldTest {
 protected:
  void SetUp() override {
    HoldTest::SetUp();
    VibrateController::ResetForTests();
    engine::HapticsService::SetInstance(&haptics);
    sound = engine::GameObject::Create("Sound")->AddComponent<SoundController>();
  }
  void TearDown() override {
    // The service is a member of this fixture, so the global pointer must be cleared before the
    // fixture is destroyed.
    engine::HapticsService::SetInstance(nullptr);
    VibrateController::ResetForTests();
    HoldTest::TearDown();
  }
  // The clips played since the last call, in order.
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (size_t i = seen; i < sound->plays.size(); ++i) out.push_back(sound->plays[i].clip);
    // Moving the mark to the end makes an immediate second call return an empty list, which is how
    // silence is checked.
    seen = sound->plays.size();
    return out;
  }
  // Past the first moments in which taps count for nothing, taps once a tap would (or would not)
  // throw her on; the object has let her go after it.
  void TapWhen(TrackObject* obj, Cheerleader* c, bool launches) {
    // 25 frames are about 0.42 s, beyond the quarter second in which the cannon ignores taps.
    Step(25);
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_GE(FramesUntil([&] { return obj->WouldLaunchOnTap(1.0f / 60) == std::optional<bool>(launches); }), 0);
    c->OnUserTap();
    Step();
    EXPECT_EQ(obj->WouldLaunchOnTap(1.0f / 60), std::nullopt) << "she was let go";
  }

  engine::LocalHapticsService haptics;
  SoundController* sound = nullptr;
  // Index of the first entry in the play list that Played has not returned yet.
  size_t seen = 0;
};

using S = std::vector<std::string>;

}  // namespace

TEST_F(FeedbackTest, ASwingBarSwingsInAndOutButAPushIsSilent) {
  for (bool good : {true, false}) {
    SCOPED_TRACE(good);
    SwingBar* bar = Make<SwingBar>("SwingBar");
    Cheerleader* c = FlyerAt(bar->barCenter->Position() + Vector3(0, 0, 0.5f));
    // Read anew in each pass, because the counts from the first pass are still there in the
    // second.
    const int light = haptics.Count(HapticPattern::LightImpact), success = haptics.Count(HapticPattern::Success);
    Touch(c, PartName::LeftHand, bar);
    EXPECT_EQ(Played(), S{"swingIn"});
    EXPECT_EQ(haptics.Count(HapticPattern::LightImpact), light + 1);
    TapWhen(bar, c, good);
    // The landing clip was already taken by the earlier call, so a push must leave nothing at all.
    EXPECT_EQ(Played(), good ? S{"swingOut"} : S{});
    EXPECT_EQ(haptics.Count(HapticPattern::Success), success + (good ? 1 : 0));
    engine::DestroyImmediate(&bar->GetGameObject());
    engine::DestroyImmediate(&c->GetGameObject());
  }
}

TEST_F(FeedbackTest, ACannonThumpsInAndBoomsOnAGoodShotOrFizzlesOnABadOne) {
  for (bool good : {true, false}) {
    SCOPED_TRACE(good);
    Cannon* cannon = Make<Cannon>("Cannon");
    Cheerleader* c = FlyerAt(cannon->JumpIn() + Vector3(0, 1, 0));
    // Read before the landing, so the bad shot's unchanged count also shows that landing gives no
    // success pattern.
    const int success = haptics.Count(HapticPattern::Success);
    Touch(c, PartName::LeftFoot, cannon);
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(Played(), (S{"swingIn", "cannonIn"}));
    TapWhen(cannon, c, good);
    EXPECT_EQ(Played(), good ? (S{"swingOut", "cannonGood"}) : S{"cannonBad"});
    EXPECT_EQ(haptics.Count(HapticPattern::Success), success + (good ? 1 : 0));
    engine::DestroyImmediate(&cannon->GetGameObject());
    engine::DestroyImmediate(&c->GetGameObject());
  }
}

TEST_F(FeedbackTest, ZiplineAndSlideLaunchWithTheSwingOutAndTheTrampolineWithItsOwn) {
  Zipline* z = Make<Zipline>("Zipline");
  Cheerleader* c = FlyerAt(z->barCenter->Position() + Vector3(0, -1.0f, -0.3f));
  Touch(c, PartName::RightHand, z);
  EXPECT_EQ(Played(), S{"swingIn"});
  // Ends the ride directly, with no frames stepped and no tap, so only the release can add a clip.
  z->EndTravel(c);
  EXPECT_EQ(Played(), S{"swingOut"});

  // The objects stand 20 units apart along z because the earlier ones and their flyers stay alive
  // in this test.
  Slide* s = Make<Slide>("Slide", Vector3(0, 0, 20));
  Cheerleader* d = FlyerAt(s->JumpIn() + Vector3(0, 1, 0));
  const int light = haptics.Count(HapticPattern::LightImpact);
  Touch(d, PartName::LeftFoot, s);
  EXPECT_EQ(Played(), S{}) << "landing in the chute is quiet";
  EXPECT_EQ(haptics.Count(HapticPattern::LightImpact), light);
  s->EndTravel(d);
  EXPECT_EQ(Played(), S{"swingOut"});

  Trampoline* t = Make<Trampoline>("Trampoline", Vector3(0, 0, 40));
  Cheerleader* e = FlyerAt(t->JumpIn() + Vector3(0, 1, 0));
  const int success = haptics.Count(HapticPattern::Success);
  Touch(e, PartName::LeftFoot, t);
  // The contact alone gives both the clip and the success pattern: no tap or frame comes between.
  EXPECT_EQ(Played(), S{"trampoline"});
  EXPECT_EQ(haptics.Count(HapticPattern::Success), success + 1);
}
