// The popups on the real game: the skip offer's outcomes, the daily coin's flight sizes, and the
// more-coins popup from the shop; the watch-ads widget's countdown on its own.
#include "../ScenarioFixture.h"

#include "cheer/Cheerleader.h"
#include "corvane/TextSetter.h"
#include "economy/GamePrefs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "ui/CoinCorner.h"
#include "ui/CoinFlyUI.h"
#include "ui/DailyCoinPopup.h"
#include "ui/GameUI.h"
#include "ui/PopupManager.h"
#include "ui/SkipPopup.h"
#include "ui/UIController.h"
#include "ui/WatchAdsGroup.h"

namespace {

// Boots the game after a chosen last finished level and reaches the popups through the current UI
// controller. The level and cheerleader lookups tolerate nulls and can be polled during loading;
// the popup lookup follows its pointers unchecked, so call it after the boot.
class PopupsOnGame : public Scenario {
 protected:
  void BootAt(int lastFinished, Application::Options o = {}) {
    // The options come by value, so this change stays inside the helper and the caller's copy is
    // untouched.
    o.sdk.fetchDelaySeconds = 0.0f;
    app = std::make_unique<Application>();
    eng = std::make_unique<engine::Engine>();
    std::string error;
    ASSERT_TRUE(app->Start(o, &error)) << error;
    // The progress is set after Start and before any frame is stepped, so the level that loads
    // follows from it.
    GamePrefs::SetLastFinishedLevel(lastFinished);
    ASSERT_GE(StepUntil([this] { return Cheer() != nullptr; }, 300), 0);
  }
  GameController* gc() { return GameController::Current(); }
  LevelRoot* Root() { return gc() ? gc()->activeRoot.Get() : nullptr; }
  Cheerleader* Cheer() { return Root() ? Root()->currentCheerleader.Get() : nullptr; }
  Corvane::PopupManager* Popups() { return UIController::Current()->popupManager.Get(); }
  int CountLogs(const std::string& name) {
    int n = 0;
    for (auto& a : app->Sdk().Analytics())
      if (a.name == name) ++n;
    return n;
  }
};

TEST_F(PopupsOnGame, SkipPopupOutcomes) {
  enum class Press { Watch, Decline, Restart };
  // One row gives what the ad service will do, what the player presses, and what must come out.
  // With no rewarded video to fill the offer, the popup shows its normal group with a restart
  // button instead.
  struct Case {
    const char* name;
    bool fill, watched;
    Press press;
    bool offering, watchedAds, retry;
    std::vector<std::string> interstitials;
    int rvWatched;
  };
  const Case cases[] = {
      {"video watched", true, true, Press::Watch, true, true, false, {}, 1},
      {"video closed early", true, false, Press::Watch, true, false, false, {"fail"}, 0},
      {"offer declined", true, true, Press::Decline, true, false, false, {"fail"}, 0},
      {"no video: restart", false, true, Press::Restart, false, false, true, {"retry"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Application::Options o;
    o.sdk.rewardedFill = c.fill;
    o.sdk.rewardedWatched = c.watched;
    BootAt(2, o);
    // Reports the fall straight to the level root, so the outcome does not depend on the physics
    // of a real tumble.
    Root()->OnCheerFallen(Cheer());
    ASSERT_GE(StepUntil([this] { return dynamic_cast<SkipPopup*>(Popups()->CurrentPopup()) != nullptr; }, 200), 0);
    auto* skip = dynamic_cast<SkipPopup*>(Popups()->CurrentPopup());
    // Offer and restart layouts exclude each other: one group is active exactly when the other is
    // not, and an impression is logged for the offer alone.
    EXPECT_EQ(skip->IsOffering(), c.offering);
    EXPECT_EQ(skip->adsGroup->ActiveSelf(), c.offering);
    EXPECT_EQ(skip->normalGroup->ActiveSelf(), !c.offering);
    EXPECT_EQ(CountLogs("rvImpression"), c.offering ? 1 : 0);
    Step(10);
    switch (c.press) {
      case Press::Watch: skip->watchAdsGroup->OnWatchAdsPressed(); break;
      case Press::Decline: skip->watchAdsGroup->OnNoThanksPressed(); break;
      case Press::Restart: skip->OnRestartPressed(); break;
    }
    ASSERT_GE(StepUntil([skip] { return !skip->IsActive(); }, 120), 0);
    EXPECT_EQ(skip->watchedAds(), c.watchedAds);
    EXPECT_EQ(skip->retryPressed, c.retry);
    Step(20);
    // A watched video spares the player the interstitial; a video closed early costs the same
    // "fail" interstitial as declining, and a restart asks for "retry". The whole list is
    // compared, so an extra request fails too.
    EXPECT_EQ(app->Sdk().InterstitialRequests(), c.interstitials);
    EXPECT_EQ(CountLogs("rvWatched"), c.rvWatched);
    // The engine goes first, then the application, the reverse of the order in BootAt, so the next
    // row starts on a fresh game.
    eng.reset();
    app.reset();
  }
}

TEST_F(PopupsOnGame, DailyCoinFliesThreeQuartersOfItsCoinsBetweenFourAndTwenty) {
  BootAt(0);
  // Three quarters with the fraction dropped, then held between the limits: 3 gives 2.25 and is
  // raised to 4, 10 gives 7.5 and becomes 7, 40 gives 30 and is cut to 20.
  const std::pair<int, int> cases[] = {{3, 4}, {10, 7}, {40, 20}};
  GameUI* ui = GameUI::Current();
  CoinFlyUI* fly = CoinFlyUI::Current();
  ASSERT_NE(fly, nullptr);
  for (auto [amount, flown] : cases) {
    SCOPED_TRACE("amount " + std::to_string(amount));
    // The guard allows five rounds, so a popup that refuses to close cannot hang the test.
    for (int guard = 0; Popups()->CurrentPopup() && guard < 5; ++guard) {
      Popups()->CurrentPopup()->Close();  // the start's own popups (the notification question)
      Step(10);
    }
    GamePrefs::AddCoin(amount);  // paid before the popup shows, as the controller does
    bool opening = false;
    auto* popup = Popups()->ShowPopup<DailyCoinPopup>(opening);
    ASSERT_TRUE(opening);
    popup->SetCoinAmount(amount);
    EXPECT_EQ(popup->valueText->Shown(), "+" + std::to_string(amount));
    // The balance already holds the payment, so the counter has to be set back by the amount.
    // Otherwise the flying coins would have nothing to add: after a payment of 10 on a balance of
    // 50, Coin() is 60 and the counter aims at 50.
    EXPECT_EQ(ui->coinCorner->TargetCoin(), static_cast<float>(GamePrefs::Coin() - amount));
    Step(10);
    popup->OnClaimPressed();
    EXPECT_EQ(popup->FlightCoins(), flown);
    // The claim button disappears at the first press, so the same coins cannot be claimed twice.
    EXPECT_FALSE(popup->claimBtn->GetGameObject().ActiveSelf());
    int most = 0;
    // The peak is sampled inside the wait's condition, because a count taken after the popup has
    // closed would miss the flight. Equality with the expected number means that all the coins
    // were in the air together.
    ASSERT_GE(StepUntil([&] {
      most = std::max(most, fly->FlyingCount());
      return !popup->IsActive();
    }, 200), 0);
    EXPECT_EQ(most, flown);
    EXPECT_EQ(ui->coinCorner->TargetCoin(), static_cast<float>(GamePrefs::Coin()));
    Step(10);
  }
}

// The widget alone, as every offer uses it.
class WatchAdsWidget : public Scenario {
 protected:
  // No application is started: an engine and one widget are enough. The widget is created
  // inactive, so a test can set its timer fields first and then start its routines with
  // SetActive(true). Events land in a list in their order of arrival.
  void SetUp() override {
    Scenario::SetUp();
    eng = std::make_unique<engine::Engine>();
    go = engine::GameObject::Create("Widget", nullptr, false);
    wag = go->AddComponent<Corvane::WatchAdsGroup>();
    decline = engine::GameObject::Create("NoThanks")->AddComponent<engine::Button>();
    wag->noThanksBtn.Reset(decline);
    wag->passEvent.Add([this](Corvane::WatchAdsGroup::Event e) { events.push_back(e); });
  }
  engine::GameObject* go = nullptr;
  Corvane::WatchAdsGroup* wag = nullptr;
  engine::Button* decline = nullptr;
  std::vector<Corvane::WatchAdsGroup::Event> events;
};

TEST_F(WatchAdsWidget, CountdownPausedAfterTwoSecondsForTenStillHasThreeLeft) {
  wag->hasWatchTimer = true;
  wag->watchTimer = 5;
  go->SetActive(true);
  EXPECT_TRUE(wag->IsCounting());
  // At 60 frames a second 120 frames are two seconds, and the pause below lasts 600 frames, or
  // ten. The elapsed time must read the same before and after the pause.
  Step(120);
  EXPECT_NEAR(wag->TimerElapsed(), 2.0f, 0.02f);
  wag->PauseTimer();
  Step(600);
  EXPECT_NEAR(wag->TimerElapsed(), 2.0f, 0.02f);
  EXPECT_TRUE(events.empty());
  wag->ResumeTimer();
  // 175 frames are about 2.92 s, which makes 4.92 s of the five in total, so nothing may have
  // fired yet. The ten frames after that bring it to 5.08 s and past the end.
  Step(175);
  EXPECT_TRUE(events.empty()) << "about 3 s were left";
  Step(10);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], Corvane::WatchAdsGroup::Event::TimerOver);
  EXPECT_FALSE(wag->IsCounting());
  Step(60);
  EXPECT_EQ(events.size(), 1u) << "the end stops the widget's routines";
}

TEST_F(WatchAdsWidget, DeclineShowsAfterItsDelayUnlessDisabled) {
  go->SetActive(true);
  EXPECT_FALSE(decline->GetGameObject().ActiveSelf());
  // These two steps bracket the delay: at 115 frames (1.92 s) the button is still hidden, at 125
  // frames (2.08 s) it is there.
  Step(115);
  EXPECT_FALSE(decline->GetGameObject().ActiveSelf());
  Step(10);
  EXPECT_TRUE(decline->GetGameObject().ActiveSelf());
  wag->OnNoThanksPressed();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], Corvane::WatchAdsGroup::Event::PressNoThanks);

  // Switching the widget off and on runs its start again. The decline button was visible from the
  // first half, so this also checks that it gets hidden; 300 frames are five seconds, well beyond
  // the delay.
  go->SetActive(false);
  wag->disableNoThanks = true;
  go->SetActive(true);
  Step(300);
  EXPECT_FALSE(decline->GetGameObject().ActiveSelf());
}

TEST_F(WatchAdsWidget, EventsWhileAnimatingInAreDropped) {
  go->SetActive(true);
  // A press during the show animation is lost and not queued: after the second press the list
  // holds one PressAds, not two. Callers therefore have to wait until the animation is over, which
  // 30 frames cover.
  wag->AnimateShow();
  EXPECT_TRUE(wag->animating());
  wag->OnWatchAdsPressed();
  EXPECT_TRUE(events.empty());
  Step(30);
  EXPECT_FALSE(wag->animating());
  wag->OnWatchAdsPressed();
  EXPECT_EQ(events, std::vector<Corvane::WatchAdsGroup::Event>{Corvane::WatchAdsGroup::Event::PressAds});
}

}  // namespace
