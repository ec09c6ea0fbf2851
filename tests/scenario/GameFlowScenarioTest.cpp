// The game controller on the real game scene: crash follow-ups, the win and its screens, the skip,
// the daily coin, the pause, shopping mode and the run-failed record at shut-down. Cheerleader
// outcomes are reported through the level root's own entry points, as her contact rules do.
#include "ScenarioFixture.h"

#include "cheer/Cheerleader.h"
#include "corvane/TextSetter.h"
#include "corvane/TimeManager.h"
#include "corvane/GameSettings.h"
#include "economy/ContentItemBase.h"
#include "economy/GamePrefs.h"
#include "engine/platform/LocalNotificationService.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "services/AppHelper.h"
#include "ui/DailyCoinPopup.h"
#include "ui/GameUI.h"
#include "ui/GameWonBonusUI.h"
#include "ui/GameWonUI.h"
#include "ui/PauseUI.h"
#include "ui/AskNotiPopup.h"
#include "ui/PopupManager.h"
#include "ui/ShopMain.h"
#include "ui/ShopUI.h"
#include "ui/SkipPopup.h"
#include "ui/StackResult.h"
#include "ui/UIController.h"

namespace {

// Tests here boot through BootToLevel, or by hand when saved progress has to be in place before
// the first frame. They then report falls and landings to the level root and step in whole frames,
// 60 to the second, so each frame count below translates directly into a delay.
class Flow : public Scenario {
 protected:
  // Boots with the fetch done at once and steps until the first level is being played.
  void BootToLevel(Application::Options o = {}) {
    o.sdk.fetchDelaySeconds = 0.0f;
    Boot(o);
    // StepUntil gives -1 when 300 frames, 5 s, pass without a playing level and a cheerleader; 0
    // or more is success.
    ASSERT_GE(StepUntil([this] { return Root() && gc()->gameState == GameController::State::Playing && Cheer(); },
                        300),
              0);
  }
  GameController* gc() { return GameController::Current(); }
  // Looked up again on every call, because a restart replaces the level root and a pointer kept
  // across it would mean the old level. Null while there is no controller.
  LevelRoot* Root() { return gc() ? gc()->activeRoot.Get() : nullptr; }
  Cheerleader* Cheer() { return Root() ? Root()->currentCheerleader.Get() : nullptr; }
  Corvane::PopupManager* Popups() { return UIController::Current()->popupManager.Get(); }

  // Lands the current cheerleader (without her flight) and presses continue on the result banner.
  void StackAndContinue() {
    Cheerleader* cheer = Cheer();
    ASSERT_NE(cheer, nullptr);
    // Reporting the landing straight to the root makes the outcome independent of physics and tap
    // timing.
    Root()->OnCheerStacked(cheer);
    StackResult* banner = GameUI::Current()->stackResult.Get();
    // The banner does not offer continue at once, so the press waits for it, for 10 s at most.
    ASSERT_GE(StepUntil([banner] { return banner->IsContinueAvailable(); }, 600), 0);
    banner->OnContinuePressed();
  }
  int Count(const std::vector<engine::LocalPublisherSdk::AnalyticsRecord>& r, const std::string& kind) {
    int n = 0;
    for (auto& a : r)
      if (a.kind == kind) ++n;
    return n;
  }
};

}  // namespace

TEST_F(Flow, FirstLaunchPlaysNormalZeroAndACrashThereRestartsAfterTheFailInterstitial) {
  BootToLevel();
  EXPECT_EQ(Root()->levelIndex, 0);
  EXPECT_EQ(Root()->levelType, LevelType::Normal);
  // Kept just to compare addresses after the restart; nothing reads through it once the level has
  // been replaced.
  const LevelRoot* first = Root();
  Root()->OnCheerFallen(Cheer());
  EXPECT_EQ(gc()->gameState, GameController::State::Ended);
  EXPECT_FALSE(GamePrefs::IsNewRun());
  Root()->OnCheerFallen(Cheer());  // a second report of the same crash counts nothing
  EXPECT_EQ(engine::Log::Count(Corvane::SuperLog::Format("LOST", "Game", Corvane::SuperLog::TagColor("Game"))), 1u);
  // 100 frames are 1.67 s, still short of the delay. The ten after the check make it 1.83 s, past
  // the deadline at frame 105.
  Step(100);
  EXPECT_TRUE(app->Sdk().InterstitialRequests().empty()) << "the follow-up waits 1.75 s";
  Step(10);
  ASSERT_EQ(app->Sdk().InterstitialRequests(), std::vector<std::string>{"fail"});
  EXPECT_EQ(Popups()->CurrentPopup(), nullptr) << "no skip offer on the first level";
  Step(2);
  EXPECT_NE(Root(), first) << "a fresh level root";
  EXPECT_EQ(Root()->levelIndex, 0);
  EXPECT_EQ(gc()->gameState, GameController::State::Playing);
  EXPECT_EQ(Count(app->Sdk().Analytics(), "missionFailed"), 1);
  // Cleared once the failure has been reported, so shut-down has nothing left to send a second
  // time.
  EXPECT_FALSE(gc()->cachedFailedRunData);
  // Both reports log their first line; the follow-up's line extends it.
  EXPECT_EQ(engine::Log::Count("DEBUG_QL:: GameController -> OnCheerCrashed -> cheer.levelRoot.levelIndex = 0"), 3u);
  EXPECT_EQ(engine::Log::Count(
                "DEBUG_QL:: GameController -> OnCheerCrashed -> cheer.levelRoot.levelIndex = 0 < 1 -> ShowInterstitial name = fail"),
            1u);
}

TEST_F(Flow, CrashLaterOffersTheSkipPopupAndRestartAsksForRetry) {
  // Two normal levels won already: the game starts on index 2.
  Application::Options o;
  o.sdk.rewardedFill = false;  // no video: the popup shows only its restart
  app = std::make_unique<Application>();
  eng = std::make_unique<engine::Engine>();
  std::string error;
  o.sdk.fetchDelaySeconds = 0.0f;
  ASSERT_TRUE(app->Start(o, &error));
  // Written after Start and before the first step, so that the first level chosen is the one after
  // it: 1 finished gives index 2.
  GamePrefs::SetLastFinishedLevel(1);
  ASSERT_GE(StepUntil([this] { return Cheer() != nullptr; }, 300), 0);
  ASSERT_EQ(Root()->levelIndex, 2);
  Root()->OnCheerFallen(Cheer());
  // 106 frames are 1.77 s, one frame past the 1.75 s delay after which the popup opens.
  Step(106);
  auto* skip = dynamic_cast<SkipPopup*>(Popups()->CurrentPopup());
  ASSERT_NE(skip, nullptr);
  EXPECT_FALSE(skip->IsOffering());
  skip->OnRestartPressed();
  EXPECT_TRUE(skip->retryPressed);
  EXPECT_FALSE(skip->watchedAds());
  // Twelve frames let the popup close and its outcome be handled: restart without a watched video
  // asks for the retry interstitial. The level itself starts again a few frames later, after the
  // interstitial.
  Step(12);
  EXPECT_EQ(app->Sdk().InterstitialRequests(), std::vector<std::string>{"retry"});
  EXPECT_TRUE(engine::Log::Contains(
      "SkipPopup closed -> popup.watchedAds = False, ShowInterstitial name = retry"));
  Step(3);
  EXPECT_EQ(Root()->levelIndex, 2);
  EXPECT_EQ(gc()->gameState, GameController::State::Playing);
}

TEST_F(Flow, WatchingTheSkipVideoPlacesARewardedCheerleaderWithoutAnInterstitial) {
  Application::Options o;
  o.sdk.fetchDelaySeconds = 0.0f;
  app = std::make_unique<Application>();
  eng = std::make_unique<engine::Engine>();
  std::string error;
  ASSERT_TRUE(app->Start(o, &error));
  GamePrefs::SetLastFinishedLevel(2);
  ASSERT_GE(StepUntil([this] { return Cheer() != nullptr; }, 300), 0);
  // Counted before the crash, so the result does not depend on how many bodies the level starts
  // with.
  const int before = static_cast<int>(Root()->stackedCheerleaders.size());
  Root()->OnCheerFallen(Cheer());
  Step(106);
  auto* skip = dynamic_cast<SkipPopup*>(Popups()->CurrentPopup());
  ASSERT_NE(skip, nullptr);
  // The rewarded fill keeps its default here, unlike in the test above, and so the popup has a
  // video to offer.
  ASSERT_TRUE(skip->IsOffering());
  EXPECT_EQ(app->Sdk().Analytics().back().name, "rvImpression");
  skip->OnAdsPressed();
  skip->OnAdsPressed();  // a second press asks for nothing more
  Step(20);
  EXPECT_EQ(app->Sdk().RewardedRequests(), std::vector<std::string>{"Skip"});
  EXPECT_TRUE(app->Sdk().InterstitialRequests().empty());
  EXPECT_EQ(gc()->gameState, GameController::State::Playing);
  EXPECT_EQ(static_cast<int>(Root()->stackedCheerleaders.size()), before + 1) << "one more body, placed by the ad";
  // The crash cached a failed run, and the skip turns it into a completed one, so exactly one of
  // the two records may be sent.
  EXPECT_EQ(Count(app->Sdk().Analytics(), "missionFailed"), 0) << "a skipped run is not reported as failed";
  EXPECT_EQ(Count(app->Sdk().Analytics(), "missionCompleted"), 1);
  // Reads the fifth parameter of the newest record by position. Sending another record after it,
  // or adding a parameter ahead of it, would break this check.
  EXPECT_EQ(engine::AnalyticsValueText(app->Sdk().Analytics().back().params[4].second), "rv");
}

TEST_F(Flow, WinningPaysUnlocksRaisesTheBonusBarAndContinuesWithoutAnAdAfterTheFirstLevel) {
  BootToLevel();
  const int coinsBefore = GamePrefs::Coin();
  const int dailyBefore = GamePrefs::DailyCoin();
  // The number of landings depends on the level. The loop makes at most nine, since the tenth
  // check of the guard stops it, so a level that does not end fails the assertion below instead of
  // hanging.
  int guard = 0;
  while (gc()->gameState == GameController::State::Playing && ++guard < 10) StackAndContinue();
  ASSERT_EQ(gc()->gameState, GameController::State::Ended);
  EXPECT_EQ(GamePrefs::LastFinishedLevel(), 0);
  // One normal win fills a fifth of the bar, 0.2, so five wins bring it to 1.0, the value at which
  // a bonus level is due. PreOpenBonusProgress holds the value from before the win, here 0.
  EXPECT_EQ(GamePrefs::BonusLevelProgress(), 1.0f / 5.0f);
  EXPECT_EQ(GameWonUI::PreOpenBonusProgress, 0.0f);
  EXPECT_TRUE(GamePrefs::LastPlayedStacked().empty());
  const int reward = Root()->CalculateLevelCoinReward();
  // The coins were read before the first landing, so this equality also shows that the landings
  // pay nothing besides the level reward.
  EXPECT_EQ(GamePrefs::Coin(), coinsBefore + reward);
  EXPECT_GE(GamePrefs::DailyCoin(), dailyBefore);
  EXPECT_TRUE(LoggedTag("Game", "FINISH"));
  GameWonUI* won = GameWonUI::Current();
  ASSERT_TRUE(won->IsShown());
  EXPECT_FALSE(GameUI::Current()->IsShown());
  ASSERT_GE(StepUntil([won] { return won->IsContinueAvailable(); }, 600), 0);
  EXPECT_FALSE(won->IsOffering()) << "no offer after the first level";
  won->OnContinuePressed();
  won->OnContinuePressed();  // a second press must not skip a level
  Step(2);
  EXPECT_TRUE(app->Sdk().InterstitialRequests().empty());
  EXPECT_EQ(Root()->levelIndex, 1);
  EXPECT_TRUE(GameUI::Current()->IsShown());
}

TEST_F(Flow, WinAfterTheFirstLevelLeavesThroughPostLevelAndTheOfferPays) {
  Application::Options o;
  o.sdk.fetchDelaySeconds = 0.0f;
  o.sdk.rewardedInterstitialFill = false;  // the offer goes through the watch-ads widget
  app = std::make_unique<Application>();
  eng = std::make_unique<engine::Engine>();
  std::string error;
  ASSERT_TRUE(app->Start(o, &error));
  // Index 2 finished starts index 3, and winning that leads to index 4, where the rating prompt is
  // due.
  GamePrefs::SetLastFinishedLevel(2);
  ASSERT_GE(StepUntil([this] { return Cheer() != nullptr; }, 300), 0);
  int guard = 0;
  while (gc()->gameState == GameController::State::Playing && ++guard < 10) StackAndContinue();
  GameWonUI* won = GameWonUI::Current();
  const int reward = won->LevelReward();
  // Either state may come first, so both end the wait; the offer is required just when there is a
  // reward to multiply.
  ASSERT_GE(StepUntil([won] { return won->IsOffering() || won->IsContinueAvailable(); }, 600), 0);
  if (reward > 0) {
    ASSERT_TRUE(won->IsOffering());
    // Read after the win has paid the level reward, so the rise seen below is the offer's share
    // alone.
    const int coins = GamePrefs::Coin();
    won->OnAdsPressed();
    Step(2);
    EXPECT_EQ(GamePrefs::Coin(), coins + won->AdsCoin());
    EXPECT_EQ(app->Sdk().RewardedRequests(), std::vector<std::string>{"MultiplyCoin_Normal"});
  }
  ASSERT_GE(StepUntil([won] { return won->IsContinueAvailable(); }, 600), 0);
  if (reward > 0) {
    // With a reward of 50 and an offer of 100, say, the text has to end at 150.
    EXPECT_EQ(won->coinAddText->Shown(), std::to_string(reward + won->AdsCoin()))
        << "the reward text counted up to the multiplied amount";
  }
  won->OnContinuePressed();
  won->OnContinuePressed();  // pressed again while the interstitial plays
  // The next level starts when the interstitial is over and not at the press. Both presses fall
  // into that gap, so one request is recorded and the index is still 3.
  EXPECT_EQ(app->Sdk().InterstitialRequests(), std::vector<std::string>{"postLevel"});
  EXPECT_EQ(Root()->levelIndex, 3) << "the next level waits for the interstitial";
  Step(2);
  EXPECT_EQ(Root()->levelIndex, 4) << "one level on, not two";
  EXPECT_EQ(app->Sdk().RatePromptCount(), 1) << "index 4 asks for a rating";
}

TEST_F(Flow, BonusLevelAfterFiveWinsAndRestartOnItPlaysTheLastNormal) {
  Application::Options o;
  o.sdk.fetchDelaySeconds = 0.0f;
  app = std::make_unique<Application>();
  eng = std::make_unique<engine::Engine>();
  std::string error;
  ASSERT_TRUE(app->Start(o, &error));
  // Indexes 0 to 4 are won and the bar is full, so a bonus level comes before normal index 5.
  // Bonus levels count their own indexes from 0.
  GamePrefs::SetLastFinishedLevel(4);
  GamePrefs::SetBonusLevelProgress(1.0f);
  ASSERT_GE(StepUntil([this] { return Cheer() != nullptr; }, 300), 0);
  ASSERT_EQ(Root()->levelType, LevelType::Bonus);
  EXPECT_EQ(Root()->levelIndex, 0);
  EXPECT_EQ(GamePrefs::BonusLevelProgress(), 1.0f) << "the progress is not spent at the start";
  Root()->OnCheerStacked(Cheer());
  EXPECT_EQ(GamePrefs::BonusLevelProgress(), 1.0f) << "a bonus level stays due until it ends";
  EXPECT_TRUE(GamePrefs::LastPlayedStacked().empty()) << "a bonus level's medals are not stored";
  // Restart on a bonus level goes back to the last finished normal level, 4, rather than repeating
  // the bonus or moving on to 5.
  gc()->Play(PlayType::Restart);
  EXPECT_EQ(Root()->levelType, LevelType::Normal);
  EXPECT_EQ(Root()->levelIndex, 4);
}

TEST_F(Flow, DailyCoinOncePerLocalDayAndNotWhenTheClockGoesBack) {
  // One minute before midnight, so a small clock change below is enough to reach the next local
  // day.
  Clock::SetFixed({2024, 5, 1, 23, 59, 0.0});
  BootToLevel();
  EXPECT_EQ(gc()->dailyCoinReceived, 0) << "first launch: no attempt before a win";
  GamePrefs::SetLastFinishedLevel(0);
  const int coins = GamePrefs::Coin();
  const int amount = GamePrefs::DailyCoin();
  EXPECT_TRUE(gc()->TryReceiveDailyCoin("WELCOME"));
  EXPECT_EQ(GamePrefs::Coin(), coins + amount);
  auto* popup = dynamic_cast<DailyCoinPopup*>(Popups()->CurrentPopup());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->CoinAmount(), amount);
  EXPECT_EQ(popup->ShownTitle(), "WELCOME");
  EXPECT_FALSE(gc()->TryReceiveDailyCoin());
  // The values tell two cases apart: 0 means that no attempt was made, -1 that an attempt was
  // refused.
  EXPECT_EQ(gc()->dailyCoinReceived, -1);
  // The calendar date decides and not the time elapsed: from 23:59:00 to 00:00:30 is just 90
  // seconds, yet the coin is due again.
  Clock::SetFixed({2024, 5, 2, 0, 0, 30.0});  // one minute later, the next day
  EXPECT_TRUE(gc()->TryReceiveDailyCoin());
  // 20 April differs from the last payment's date, 2 May, but lies before it. A plain check for a
  // different day would pay here; the day has to be later.
  Clock::SetFixed({2024, 4, 20, 12, 0, 0.0});
  EXPECT_FALSE(gc()->TryReceiveDailyCoin());
  EXPECT_TRUE(LoggedTag("PREGAME", "Receive DailyCoin: " + std::to_string(amount)));
}

TEST_F(Flow, FocusLossPausesOnlyMidRunAndResumeUnfreezes) {
  BootToLevel();
  eng->SetFocus(false);
  EXPECT_FALSE(gc()->isPaused) << "waiting for the first tap: no pause";
  eng->SetFocus(true);
  // Sets by hand the flag that marks the run as begun, without a flight, which is enough for a
  // focus loss to pause.
  Cheer()->hasBegun = true;
  eng->SetFocus(false);
  EXPECT_TRUE(gc()->isPaused);
  EXPECT_EQ(Corvane::TimeManager::CurrentScale(), 0.0f);
  EXPECT_TRUE(LoggedTag("Pause", "Pause game"));
  // Compared exactly below: at time scale 0 the steps must add nothing at all to game time.
  const double t = eng->GameTime();
  Step(30);
  EXPECT_EQ(eng->GameTime(), t);
  // Getting the focus back shows the pause screen but leaves the game frozen; the player has to
  // press resume.
  eng->SetFocus(true);
  PauseUI* pause = PauseUI::Current();
  ASSERT_TRUE(pause->IsShown());
  pause->OnResumePressed();
  // Resume waits 0.5 s, which is 30 frames: after 29 the game is still paused, after 32 it runs.
  // The wait has to use real time, since game time stands still at scale 0.
  Step(29);
  EXPECT_TRUE(gc()->isPaused);
  Step(3);
  EXPECT_FALSE(gc()->isPaused);
  EXPECT_FALSE(pause->IsShown());
  EXPECT_EQ(Corvane::TimeManager::CurrentScale(), 1.0f);
}

TEST_F(Flow, ShoppingModeTransitions) {
  BootToLevel();
  gc()->StartShopping();
  EXPECT_TRUE(gc()->isShopping);
  EXPECT_TRUE(gc()->isShoppingTransition);
  gc()->StopShopping();
  EXPECT_TRUE(gc()->isShopping) << "leaving within 0.65 s does nothing";
  const bool tapped = Cheer()->hasBegun;
  gc()->OnTap();
  EXPECT_EQ(Cheer()->hasBegun, tapped) << "taps are dropped while shopping";
  // 40 frames are 0.67 s, just beyond the 0.65 s transition, after which leaving works.
  Step(40);
  EXPECT_FALSE(gc()->isShoppingTransition);
  gc()->StopShopping();
  EXPECT_FALSE(gc()->isShopping);
  EXPECT_TRUE(GameUI::Current()->IsShown());
}

TEST_F(Flow, PendingFailedRunIsReportedAtShutDown) {
  BootToLevel();
  Root()->OnCheerFallen(Cheer());
  // No frame is stepped after the crash, so the delayed follow-up has not sent the record and it
  // is still cached.
  ASSERT_TRUE(gc()->cachedFailedRunData);
  // Ending the engine makes the controller send the cached run. The application must outlive it,
  // because the record lands in its SDK and is counted there.
  eng.reset();
  EXPECT_EQ(Count(app->Sdk().Analytics(), "missionFailed"), 1);
}

TEST_F(Flow, NotificationQuestionAtStartStoresTheAnswer) {
  Application::Options o;
  o.sdk.fetchDelaySeconds = 0.0f;
  app = std::make_unique<Application>();
  eng = std::make_unique<engine::Engine>();
  std::string error;
  ASSERT_TRUE(app->Start(o, &error));
  GamePrefs::SetLastFinishedLevel(1);  // two normal levels won: good for notifications
  ASSERT_GE(StepUntil([this] { return Cheer() != nullptr; }, 300), 0);
  auto* ask = dynamic_cast<AskNotiPopup*>(Popups()->CurrentPopup());
  ASSERT_NE(ask, nullptr) << "asked once, at the start checks";
  Step(10);
  ask->OnNoPressed();
  EXPECT_TRUE(GamePrefs::AskedNoti());
  // The default passed in is true, so false can come just from the stored answer.
  EXPECT_FALSE(Corvane::GameSettings::GetSettingBool(Corvane::GameSettings::Setting::Notifications, true));
  EXPECT_TRUE(engine::Log::Contains("Noti settings: False"));
  Step(12);
  // The daily coin paid at the same start checks is underneath and comes back.
  EXPECT_NE(dynamic_cast<DailyCoinPopup*>(Popups()->CurrentPopup()), nullptr);
  EXPECT_EQ(Popups()->shownPopups.size(), 1u) << "not asked again";
  // The gate has passed on this level (index 2); with the setting off nothing is planned.
  EXPECT_TRUE(NotificationsCore::authorizationPassed);
  // Called by hand while the setting is off. The later changes of the setting are followed by no
  // such call, so they must trigger the check themselves.
  gc()->NotiCheck();
  EXPECT_TRUE(app->Notifications().Scheduled().empty());
  Corvane::GameSettings::SetSetting(Corvane::GameSettings::Setting::Notifications, true);
  EXPECT_EQ(app->Notifications().Scheduled().size(), 8u) << "the setting's change runs the check";
  Corvane::GameSettings::SetSetting(Corvane::GameSettings::Setting::Notifications, false);
  EXPECT_TRUE(app->Notifications().Scheduled().empty()) << "turning it off clears everything at once";
}

TEST_F(Flow, UnlockedItemsOpenTheShopAtTheNextLevel) {
  Application::Options o;
  o.sdk.fetchDelaySeconds = 0.0f;
  // Both kinds of offer are turned off so that the win screen reaches continue without an ad.
  o.sdk.rewardedFill = false;
  o.sdk.rewardedInterstitialFill = false;
  app = std::make_unique<Application>();
  eng = std::make_unique<engine::Engine>();
  std::string error;
  ASSERT_TRUE(app->Start(o, &error));
  GamePrefs::SetLastFinishedLevel(0);
  ASSERT_GE(StepUntil([this] { return Cheer() != nullptr; }, 300), 0);
  // If the notification question came up at the start, it is answered first so that it does not
  // stay open during the level.
  if (auto* ask = dynamic_cast<AskNotiPopup*>(Popups()->CurrentPopup())) ask->OnYesPressed();
  int guard = 0;
  while (gc()->gameState == GameController::State::Playing && ++guard < 10) StackAndContinue();
  // A copy, because the controller's own list is empty by the time the shop's item is compared
  // with it.
  const auto unlocked = gc()->justUnlockedContents;
  if (unlocked.empty()) GTEST_SKIP() << "the shipped catalogue unlocks nothing at level 2";
  GameWonUI* won = GameWonUI::Current();
  ASSERT_GE(StepUntil([won] { return won->IsContinueAvailable(); }, 600), 0);
  won->OnContinuePressed();
  Step(2);
  ASSERT_TRUE(gc()->isShopping);
  ShopMain* shop = ShopMain::Current();
  ASSERT_TRUE(ShopUI::Current()->IsShown());
  EXPECT_FALSE(shop->ManualSwitching);
  EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), shop->CurrentItem()), unlocked.end());
  EXPECT_TRUE(gc()->justUnlockedContents.empty());
  // Back is pressed after the 0.65 s transition, since StopShopping ignores calls made during it.
  Step(40);
  ShopUI::Current()->OnBackPressed();
  EXPECT_FALSE(gc()->isShopping);
}
