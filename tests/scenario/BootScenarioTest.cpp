// The application's start: boot scene, services, remote configuration wait, game scene.
#include "ScenarioFixture.h"

#include "game/GameController.h"
#include "services/AppHelper.h"
#include "services/Bootstrap.h"
#include "services/QuillManager.h"

// Boots the application under different remote fetch settings and measures, in game time, how long
// the boot scene lasts. Each test sets the options, boots, and steps until the game scene is
// there. A finished fetch leaves only the minimum wait, while an offline start runs into the
// time-out.
TEST_F(Scenario, BootLoadsTheGameSceneRightAfterTheMinimumWhenTheFetchIsDone) {
  Application::Options o;
  o.sdk.fetchDelaySeconds = 0.0f;
  Boot(o);
  Step();
  ASSERT_TRUE(InScene("Boot"));
  const double bootAt = eng->GameTime();
  const int frames = StepUntil([this] { return InScene("GameScene"); }, 120);
  ASSERT_GT(frames, 0);
  const double loadedAfter = eng->GameTime() - bootAt;
  EXPECT_GE(loadedAfter + 1e-6, 0.1 + kFrame);
  EXPECT_LT(loadedAfter, 0.1 + 3 * kFrame);
  EXPECT_TRUE(LoggedTag("Core", "Loading GameScene..."));
  EXPECT_NE(GameController::Current(), nullptr);
  EXPECT_NE(Bootstrap::Current(), nullptr) << "the start-up survives the scene change";
  EXPECT_NE(QuillManager::Instance(), nullptr);
  EXPECT_EQ(app->Sdk().SetupCount(), 1);
  Step(125);
  EXPECT_EQ(app->Sdk().BannerShowCount(), 1) << "the banner comes 2 s after the game scene";
}

// Offline, the fetch never completes, so only the 4 second limit can end the wait. The upper bound
// of three frames checks that loading follows at once.
TEST_F(Scenario, OfflineBootWaitsTheFullTimeOut) {
  Application::Options o;
  o.offline = true;
  Boot(o);
  Step();
  const double bootAt = eng->GameTime();
  StepUntil([this] { return InScene("GameScene"); }, 600);
  ASSERT_TRUE(InScene("GameScene"));
  const double loadedAfter = eng->GameTime() - bootAt;
  EXPECT_GE(loadedAfter + 1e-6, 4.0);
  EXPECT_LT(loadedAfter, 4.0 + 3 * kFrame);
  EXPECT_FALSE(app->Sdk().IsRemoteFetchComplete());
}

TEST_F(Scenario, BackKeyOnTheGameSceneWithNoPopupQuits) {
  Application::Options o;
  o.sdk.fetchDelaySeconds = 0.0f;
  Boot(o);
  StepUntil([this] { return InScene("GameScene"); }, 120);
  // The game scene gets some frames to settle, and the check after them makes sure that the quit
  // comes from the key alone.
  Step(30);
  ASSERT_FALSE(eng->QuitRequested());
  AppHelper::PressBackKey();
  Step();
  EXPECT_TRUE(eng->QuitRequested());
}
