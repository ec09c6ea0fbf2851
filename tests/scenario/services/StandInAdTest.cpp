// The client's stand-in advertisement on the real game: it covers the screen with a countdown and a
// close button, the game's music is paused while it is up, and closing it early pays nothing.
#include <memory>

#include "../ScenarioFixture.h"
#include "app/SdkStandInScreens.h"
#include "cheer/SoundController.h"
#include "corvane/GameSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/LocalWebPageService.h"
#include "engine/ui/Button.h"
#include "game/GameController.h"
#include "services/AdsCore.h"
#include "services/QuillManager.h"
#include "services/StoreHelper.h"

namespace {

using Corvane::GameSettings;

class StandIn : public Scenario {
 protected:
  void BootWithScreens(float adSeconds = 5.0f) {
    Application::Options o;
    o.sdk.fetchDelaySeconds = 0.0f;
    o.sdk.adSeconds = adSeconds;
    Boot(o);
    // Comes after Boot because it takes the addresses of services that the booted app owns.
    screens = SdkStandInScreens::Create(&app->Sdk(), &app->Notifications());
    // The sound controller is waited for as well, since its music source is fetched just below.
    ASSERT_GE(StepUntil([] {
                GameController* gc = GameController::Current();
                return gc && gc->gameState == GameController::State::Playing && SoundController::Current();
              }),
              0);
    Step(5);
    music = SoundController::Current()->musicSource.Get();
    ASSERT_NE(music, nullptr);
  }
  // Shows a rewarded video; the outcome lands in `outcome` (0 pending, 1 rewarded, 2 not).
  void ShowRewarded() {
    outcome = 0;
    // A second answer of either kind turns the outcome into 3, so finding 1 or 2 later also proves
    // that the game was answered exactly once.
    AdsCore::ShowRewarded(RewardedAdsType::Skip, [this] { outcome = outcome ? 3 : 1; },
                          [this] { outcome = outcome ? 3 : 2; });
  }
  SdkStandInScreens* screens = nullptr;
  engine::AudioSource* music = nullptr;
  int outcome = 0;
};

}  // namespace

TEST_F(StandIn, ClosingEarlyPaysNothingAndTheMusicComesBack) {
  BootWithScreens();
  ASSERT_TRUE(music->IsPlaying());
  ShowRewarded();
  ASSERT_TRUE(screens->AdShown());
  EXPECT_FALSE(music->IsPlaying()) << "paused while the ad is up";
  // The second argument is the opposite of the expected answer, so a result that merely echoed it
  // would fail.
  EXPECT_FALSE(GameSettings::GetSettingBool(GameSettings::Setting::Sound, true));
  Step(60);
  // Sixty frames are one second, so 5 - 1 = 4 seconds remain; the tolerance is three frames.
  EXPECT_NEAR(screens->AdSecondsLeft(), 4.0f, 0.05f) << "the countdown runs";
  EXPECT_FALSE(screens->AdCountdownOver());
  screens->OnAdClosePressed();
  EXPECT_FALSE(screens->AdShown());
  // The outcome is checked after two frames, which leaves the answer time to arrive after the
  // close.
  Step(2);
  EXPECT_EQ(outcome, 2) << "closed early: not rewarded, answered once";
  EXPECT_TRUE(music->IsPlaying()) << "resumed after the ad";
  EXPECT_TRUE(GameSettings::GetSettingBool(GameSettings::Setting::Sound, false));
  // About 6.7 seconds, longer than the 4 that were left on the countdown: running past its end
  // must not bring a late reward, which would show as 3.
  Step(400);
  EXPECT_EQ(outcome, 2);
}

TEST_F(StandIn, WatchedToTheEndPaysTheRewardOnClose) {
  BootWithScreens();
  ShowRewarded();
  // Five seconds are 300 frames; one more puts the countdown surely past its end.
  Step(301);  // 5 s
  ASSERT_TRUE(screens->AdCountdownOver());
  EXPECT_EQ(outcome, 0) << "the ad is still up: no answer yet";
  // The close button the player sees.
  engine::Button* close = nullptr;
  // Looks the button up by object name and presses it, so its wiring to the close handler is
  // tested too, not just the handler.
  for (auto* b : screens->GetGameObject().GetComponentsInChildren<engine::Button>())
    if (b->GetGameObject().Name() == "Close") close = b;
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(close->Press());
  Step(2);
  EXPECT_EQ(outcome, 1);
  EXPECT_TRUE(music->IsPlaying());
}

TEST_F(StandIn, AMutedPlayerStaysMutedAroundAnAd) {
  BootWithScreens(0.5f);
  GameSettings::SetSetting(GameSettings::Setting::Sound, false);
  ASSERT_FALSE(music->IsPlaying());
  bool done = false;
  QuillManager::ShowInterstitial("postLevel", [&] { done = true; });
  ASSERT_TRUE(screens->AdShown());
  // The mute from before the ad is remembered while it is up, which is how the end of the ad knows
  // not to switch the sound back on.
  EXPECT_TRUE(QuillManager::Instance()->wasGameMuted);
  screens->OnAdClosePressed();
  EXPECT_TRUE(screens->AdShown()) << "an interstitial plays its length";
  // The half-second ad needs 30 frames; until then a close press is ignored, unlike with a
  // rewarded video.
  Step(40);
  EXPECT_TRUE(screens->AdCountdownOver());
  screens->OnAdClosePressed();
  Step(2);
  EXPECT_TRUE(done);
  EXPECT_FALSE(music->IsPlaying()) << "the player's mute stays";
  EXPECT_FALSE(GameSettings::GetSettingBool(GameSettings::Setting::Sound, true));
  EXPECT_FALSE(QuillManager::Instance()->wasGameMuted);
}

TEST_F(StandIn, PrivacyChoiceAndRatePromptAndToast) {
  BootWithScreens();
  EXPECT_FALSE(QuillManager::ShouldShowPrivacySettings()) << "no choice recorded yet";
  bool closed = false;
  QuillManager::ShowPrivacySettings([&] { closed = true; });
  ASSERT_TRUE(screens->DialogShown());
  // Choice numbers belong to the dialog that is open: 2 is stored as the consent state here, but
  // means "not now" in the rate prompt below.
  screens->OnDialogChoice(2);
  Step(2);
  EXPECT_TRUE(closed);
  EXPECT_EQ(app->Sdk().ConsentState(), 2);
  EXPECT_TRUE(QuillManager::ShouldShowPrivacySettings());
  QuillManager::ShowPrivacySettings(nullptr);
  screens->OnDialogChoice(0);  // back: unchanged
  EXPECT_EQ(app->Sdk().ConsentState(), 2);

  StoreHelper::ShowRatePopup();
  EXPECT_TRUE(screens->DialogShown());
  EXPECT_EQ(app->Sdk().RatePromptCount(), 1);
  screens->OnDialogChoice(1);
  EXPECT_FALSE(screens->DialogShown());
  ASSERT_EQ(app->WebPages().Opened().size(), 1u) << "rate now opens the store page";
  EXPECT_EQ(app->WebPages().Opened()[0], SdkStandInScreens::StorePageUrl());
  StoreHelper::ShowRatePopup();
  screens->OnDialogChoice(2);  // not now
  EXPECT_EQ(app->WebPages().Opened().size(), 1u);

  engine::LocalNotification n;
  n.id = 137;
  n.title = "Tumblora";
  n.text = "Your daily coin is ready! Tap to receive.";
  n.fireTime = {2024, 5, 1, 20, 1, 0.0};
  std::string error;
  ASSERT_TRUE(app->Notifications().Send(n, &error));
  // One minute past the fire time, so the next frames find the notification due.
  Clock::SetFixed({2024, 5, 1, 20, 2, 0.0});
  Step(61);
  ASSERT_TRUE(screens->ToastShown()) << "due while the game runs: a toast";
  EXPECT_EQ(screens->ToastText(), "Tumblora\nYour daily coin is ready! Tap to receive.");
  // A little over four seconds, by which time the toast must have gone by itself.
  Step(250);
  EXPECT_FALSE(screens->ToastShown());
}
