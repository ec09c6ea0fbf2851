// What the player gets on the real game while she flies and when she lands: a side-on framing that
// keeps her whole body in view, and at the stacking touch itself the grade, a camera kick, the
// landing sound and the haptic, all before the stack banner.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/Bot.h"
#include "app/SimSession.h"
#include "cheer/CameraController.h"
#include "cheer/CheerRig.h"
#include "cheer/Cheerleader.h"
#include "cheer/LandingFeedbackConfig.h"
#include "cheer/SoundController.h"
#include "corvane/Doll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/LocalHapticsService.h"
#include "engine/render/Camera.h"
#include "game/LevelRoot.h"
#include "ui/GameUI.h"
#include "ui/LandingGrade.h"
#include "ui/StackResult.h"

namespace {

class LandingFeedback : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    SimSession::Settings settings;
    settings.start = LevelStart{LevelType::Normal, GetParam()};
    session = std::make_unique<SimSession>(settings, nullptr);
    std::string error;
    ASSERT_TRUE(session->Start(&error)) << error;
    bot = Bot::Make(Bot::Kind::Gold, 1);
    bot->perform = [](const PlayerAction& a) { Bot::Apply(a); };
  }
  void TearDown() override {
    session.reset();
    engine::Log::SetEcho(true);
  }
  static CameraController& Camera() { return *CameraController::Current(); }
  static LandingGrade* Grade() {
    GameUI* ui = GameUI::Current();
    return ui ? ui->GetGameObject().GetComponentInChildren<LandingGrade>(true) : nullptr;
  }

  std::unique_ptr<SimSession> session;
  std::unique_ptr<Bot> bot;
};

}  // namespace

TEST_P(LandingFeedback, FlightIsFramedFromTheSideWithHerWholeBodyInView) {
  int framedFrames = 0, outOfView = 0, settled = 0;
  for (int f = 0; f < 60 * 60; ++f) {
    session->Step(bot.get());
    Cheerleader* c = SimSession::Runner();
    if (!c) continue;
    if (c->isStacked()) break;
    const CheerRig* rig = c->rig.Get();
    if (c->rigState() != CheerRig::State::Flipping || rig->isTrackObjectControlling) continue;
    // Swung round, and the smoothed follow has caught up with the framing (its turn lags 0.3 s).
    settled = Camera().flightRatio < 1.0f ? 0 : settled + 1;
    if (settled < 24) continue;
    ++framedFrames;
    // The camera root is turned to the side framing's yaw.
    const float yaw = Camera().camRoot->EulerAngles().y;
    EXPECT_LT(std::fabs(std::remainder(yaw - Camera().flightOrientation, 360.0f)), 8.0f) << "frame " << f;
    for (const auto& part : rig->doll->bodyparts) {
      const engine::Vector3 p = Camera().cam->WorldToViewportPoint(part->rb->Position());
      if (p.z <= 0 || p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1) ++outOfView;
    }
  }
  ASSERT_NE(SimSession::Runner(), nullptr);
  EXPECT_EQ(SimSession::ActiveRoot()->levelIndex, GetParam());
  EXPECT_TRUE(SimSession::Runner()->isStacked());
  EXPECT_GT(framedFrames, 60);
  EXPECT_EQ(outOfView, 0);
  // Back to the run-up framing once she stands on the stack.
  for (int f = 0; f < 60 && Camera().flightRatio > 0.0f; ++f) session->Step(nullptr);
  EXPECT_EQ(Camera().flightRatio, 0.0f);
}

TEST_P(LandingFeedback, TheStackingTouchBringsGradeKickSoundAndHapticBeforeTheBanner) {
  for (int f = 0; f < 600 && !SoundController::Current(); ++f) session->Step(bot.get());
  SoundController* sound = SoundController::Current();
  ASSERT_NE(sound, nullptr);
  engine::LocalHapticsService& haptics = session->App()->Haptics();
  size_t stackSounds = 0;
  int successes = 0;
  Cheerleader* c = nullptr;
  for (int f = 0; f < 60 * 60; ++f) {
    stackSounds = sound->CountPlays("stack") + sound->CountPlays("stackWin");
    successes = haptics.Count(engine::HapticPattern::Success);
    ASSERT_FALSE(Grade() && Grade()->IsShowing()) << "frame " << f;
    session->Step(bot.get());
    c = SimSession::Runner();
    if (c && c->isStacked()) break;
  }
  ASSERT_TRUE(c && c->isStacked());
  // The same frame as the touch.
  EXPECT_EQ(sound->CountPlays("stack") + sound->CountPlays("stackWin"), stackSounds + 1);
  EXPECT_EQ(haptics.Count(engine::HapticPattern::Success), successes + 1);
  ASSERT_NE(Grade(), nullptr);
  EXPECT_TRUE(Grade()->IsShowing());
  const LandingFeedbackConfig::Grade* expected = LandingFeedbackConfig::Instance()->GradeFor(c->stackedAngle);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(Grade()->Text(), expected->text);
  StackResult* banner = GameUI::Current()->stackResult.Get();
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->IsShown());

  // The kick: the camera dips under its root and comes back to rest.
  float lowest = 0.0f;
  for (int f = 0; f < 30; ++f) {
    session->Step(nullptr);
    lowest = std::min(lowest, Camera().cam->GetTransform().LocalPosition().y);
  }
  EXPECT_LT(lowest, -0.1f);
  EXPECT_NEAR(Camera().cam->GetTransform().LocalPosition().y, 0.0f, 1e-3f);
  // The grade has gone by the time the banner comes.
  // (after the win shot when she filled the stack)
  for (int f = 0; f < 900 && !banner->IsShown(); ++f) session->Step(nullptr);
  EXPECT_TRUE(banner->IsShown());
  EXPECT_FALSE(Grade()->IsShowing());
}

// The first level, one while the landing is learnt, and one after.
INSTANTIATE_TEST_SUITE_P(Levels, LandingFeedback, ::testing::Values(0, 3, 7));
