// What runs around play on the real game: the daily coin on reaching the second level, the rate
// prompt's levels, shopping mode entered twice, and the pause on a focus loss in mid-air.
#include "../ScenarioFixture.h"

#include "cheer/CheerRig.h"
#include "cheer/Cheerleader.h"
#include "corvane/TimeManager.h"
#include "economy/GamePrefs.h"
#include "engine/anim/Tweens.h"
#include "game/CheerStatus.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "services/Clock.h"
#include "ui/DailyCoinPopup.h"
#include "ui/GameUI.h"
#include "ui/GameWonUI.h"
#include "ui/PauseUI.h"
#include "ui/PopupManager.h"
#include "ui/ShopUI.h"
#include "ui/StackResult.h"
#include "ui/UIController.h"

namespace {

class AroundPlay : public Scenario {
 protected:
  void BootToLevel(Application::Options o = {}) {
    o.sdk.fetchDelaySeconds = 0.0f;
    Boot(o);
    ASSERT_GE(StepUntil([this] { return Root() && gc()->gameState == GameController::State::Playing && Cheer(); },
                        300),
              0);
  }
  GameController* gc() { return GameController::Current(); }
  LevelRoot* Root() { return gc() ? gc()->activeRoot.Get() : nullptr; }
  Cheerleader* Cheer() { return Root() ? Root()->currentCheerleader.Get() : nullptr; }
  Corvane::PopupManager* Popups() { return UIController::Current()->popupManager.Get(); }
  void WinLevel() {
    // A level that does not end stops the loop after eleven landings, since the twelfth check
    // fails.
    int guard = 0;
    while (gc()->gameState == GameController::State::Playing && ++guard < 12) {
      Root()->OnCheerStacked(Cheer());
      StackResult* banner = GameUI::Current()->stackResult.Get();
      ASSERT_GE(StepUntil([banner] { return banner->IsContinueAvailable(); }, 600), 0);
      banner->OnContinuePressed();
    }
  }
};

TEST_F(AroundPlay, FirstLaunchPaysNoDailyCoinAndReachingTheSecondLevelPaysOne) {
  Clock::SetFixed({2024, 5, 1, 23, 59, 0.0});
  BootToLevel();
  EXPECT_EQ(gc()->dailyCoinReceived, 0);
  EXPECT_EQ(Popups()->CurrentPopup(), nullptr);
  // Read before the win, because winning may raise the stored amount while the payment still uses
  // the old one.
  const int daily = GamePrefs::DailyCoin();
  WinLevel();
  GameWonUI* won = GameWonUI::Current();
  ASSERT_GE(StepUntil([won] { return won->IsContinueAvailable(); }, 600), 0);
  // Taken once the level reward is paid and before continue, so the rise checked below comes from
  // entering the next level.
  const int coins = GamePrefs::Coin();
  won->OnContinuePressed();
  // No step is needed in between: after the first level there is no interstitial to wait for, so
  // continue starts the next level within the call.
  ASSERT_EQ(Root()->levelIndex, 1);
  EXPECT_EQ(gc()->dailyCoinReceived, daily) << "the stored amount before this win's growth";
  EXPECT_GE(GamePrefs::Coin(), coins + daily);
  auto* popup = dynamic_cast<DailyCoinPopup*>(Popups()->CurrentPopup());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->ShownTitle(), "DAILY BONUS!");
  // Received at 23:59: one minute later a new day has begun and the next one is due.
  EXPECT_FALSE(gc()->TryReceiveDailyCoin());
  Clock::SetFixed({2024, 5, 2, 0, 0, 0.0});
  EXPECT_TRUE(gc()->TryReceiveDailyCoin());
  // A clock set back gives nothing and takes nothing.
  const int after = GamePrefs::Coin();
  // The stored day has to survive the refusal. Were it moved back to 30 April, setting the clock
  // forward to 2 May again would pay that day twice.
  const int day = GamePrefs::DailyCoinLastReceived();
  Clock::SetFixed({2024, 4, 30, 10, 0, 0.0});
  EXPECT_FALSE(gc()->TryReceiveDailyCoin());
  EXPECT_EQ(GamePrefs::Coin(), after);
  EXPECT_EQ(GamePrefs::DailyCoinLastReceived(), day);
}

TEST_F(AroundPlay, RatePromptOnReachingIndexesFourFourteenAndTwentyFourOnly) {
  BootToLevel();
  std::vector<int> asked;
  for (int i = 0; i <= 30; ++i) {
    // Taken before both calls, so a prompt from a bonus level would put its index on the list as
    // well. Two prompts on one index would list it once, which is why the total is checked too.
    const int before = app->Sdk().RatePromptCount();
    gc()->OnReachLevel(i, LevelType::Normal);
    gc()->OnReachLevel(i, LevelType::Bonus);
    if (app->Sdk().RatePromptCount() != before) asked.push_back(i);
    // Reaching a level may open popups. Each is closed and given ten frames, in five rounds at
    // most, so that they do not pile up over the 31 indexes.
    for (int guard = 0; Popups()->CurrentPopup() && guard < 5; ++guard) {
      Popups()->CurrentPopup()->Close();
      Step(10);
    }
  }
  EXPECT_EQ(asked, (std::vector<int>{4, 14, 24}));
  EXPECT_EQ(app->Sdk().RatePromptCount(), 3) << "once each: bonus levels never ask";
}

TEST_F(AroundPlay, ShoppingModeTwiceInARowDoesNothingTheSecondTime) {
  BootToLevel();
  ASSERT_GE(StepUntil([this] { return Cheer()->isReadyToBegin; }, 600), 0);
  gc()->StartShopping();
  ASSERT_TRUE(ShopUI::Current()->IsShown());
  Step(24);  // 0.4 s: the turn done, the transition still running
  engine::Transform& t = Cheer()->GetTransform();
  // A copy, while t is a reference that follows the body; with a reference here the later
  // comparison would always hold.
  const engine::Quaternion turned = t.LocalRotation();
  EXPECT_NEAR(t.LocalEulerAngles().y, 115.0f, 0.5f);
  gc()->StartShopping();
  EXPECT_FALSE(engine::Tweens::IsTweening(&t)) << "no new turn was started";
  // 24 and 16 frames are 0.67 s, past the 0.65 s transition. Had the second call started it anew,
  // just 0.27 s would have run and the flag would still be set.
  Step(16);  // 0.67 s after the first call
  EXPECT_FALSE(gc()->isShoppingTransition) << "the transition of the first call ended on time";
  EXPECT_EQ(t.LocalRotation().x, turned.x);
  gc()->StopShopping();
  EXPECT_FALSE(gc()->isShopping);
  EXPECT_TRUE(GameUI::Current()->IsShown());
  Step(30);
  EXPECT_NEAR(t.LocalEulerAngles().y, 0.0f, 0.5f);
}

TEST_F(AroundPlay, FocusLossInMidAirPausesAndResumeWaitsHalfASecondOfRealTime) {
  BootToLevel();
  ASSERT_GE(StepUntil([this] { return Cheer()->isReadyToBegin; }, 600), 0);
  eng->SetFocus(false);
  EXPECT_FALSE(gc()->isPaused) << "standing at the start: no pause";
  eng->SetFocus(true);
  gc()->OnTap();
  ASSERT_GE(StepUntil([this] { return CheerStatus::StateOf(Cheer()) == CheerRig::State::Flipping; }, 600), 0);
  eng->SetFocus(false);
  ASSERT_TRUE(gc()->isPaused);
  EXPECT_EQ(Corvane::TimeManager::CurrentScale(), 0.0f);
  const engine::Vector3 at = Cheer()->GetTransform().Position();
  const double gameTime = eng->GameTime();
  Step(60);
  EXPECT_EQ(eng->GameTime(), gameTime) << "frozen while away";
  eng->SetFocus(true);
  PauseUI* pause = PauseUI::Current();
  ASSERT_TRUE(pause->IsShown());
  EXPECT_TRUE(pause->mainContent->ActiveSelf());
  Step(60);
  EXPECT_TRUE(gc()->isPaused) << "frozen until resume is pressed";
  EXPECT_EQ(Cheer()->GetTransform().Position().y, at.y);
  pause->OnResumePressed();
  EXPECT_FALSE(pause->mainContent->ActiveSelf());
  // Half a second is 30 frames: after 28 the game is still paused, after 32 it runs. Two more
  // frames then let game time move on.
  Step(28);
  EXPECT_TRUE(gc()->isPaused);
  Step(4);
  EXPECT_FALSE(gc()->isPaused);
  EXPECT_FALSE(pause->IsShown());
  Step(2);
  EXPECT_GT(eng->GameTime(), gameTime);
}

TEST_F(AroundPlay, LosingFocusAgainCancelsAPendingResume) {
  BootToLevel();
  ASSERT_GE(StepUntil([this] { return Cheer()->isReadyToBegin; }, 600), 0);
  gc()->OnTap();
  ASSERT_GE(StepUntil([this] { return CheerStatus::StateOf(Cheer()) == CheerRig::State::Flipping; }, 600), 0);
  eng->SetFocus(false);
  eng->SetFocus(true);
  PauseUI* pause = PauseUI::Current();
  pause->OnResumePressed();
  // Ten frames into the 30-frame wait the focus goes again. The 40 frames that follow reach well
  // past the old deadline, so a resume that was still pending would have run by then.
  Step(10);
  eng->SetFocus(false);
  Step(40);
  EXPECT_TRUE(gc()->isPaused) << "the resume was cancelled";
  eng->SetFocus(true);
  EXPECT_TRUE(pause->IsShown());
}

}  // namespace
