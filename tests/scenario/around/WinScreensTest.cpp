// The win screens on the real game: the reward sequence with its coin flight into the counter, the
// offer decision, the multiplier, the first level's plain continue and the bonus screen leaving once.
#include "../ScenarioFixture.h"

#include "cheer/Cheerleader.h"
#include "corvane/TextSetter.h"
#include "economy/CoinConfig.h"
#include "economy/GamePrefs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "ui/CoinCorner.h"
#include "ui/CoinFlyUI.h"
#include "ui/GameUI.h"
#include "ui/GameWonUI.h"
#include "ui/GameWonBonusUI.h"
#include "ui/RewardedInterstitialPopup.h"
#include "ui/ShopMain.h"
#include "ui/ShopUI.h"
#include "ui/StackResult.h"
#include "ui/WatchAdsGroup.h"
#include "ui/WinUnlockContentItem.h"
#include "economy/ContentItemBase.h"
#include "engine/ui/Image.h"

namespace {

// Boots at a chosen level, wins it with gold medals and then watches the win screen. The helpers
// look the current objects up anew on each call, because the cheerleader and the level root change
// as the game goes on.
class WinScreens : public Scenario {
 protected:
  void BootAt(int lastFinished, Application::Options o = {}) {
    o.sdk.fetchDelaySeconds = 0.0f;
    app = std::make_unique<Application>();
    eng = std::make_unique<engine::Engine>();
    std::string error;
    ASSERT_TRUE(app->Start(o, &error)) << error;
    // The level played is the one after the given value: 0 loads index 1, and -1 loads index 0,
    // the very first level.
    GamePrefs::SetLastFinishedLevel(lastFinished);
    ASSERT_GE(StepUntil([this] { return Cheer() != nullptr; }, 300), 0);
  }
  GameController* gc() { return GameController::Current(); }
  LevelRoot* Root() { return gc() ? gc()->activeRoot.Get() : nullptr; }
  Cheerleader* Cheer() { return Root() ? Root()->currentCheerleader.Get() : nullptr; }
  // Stacks every remaining place with a gold medal and continues until the win screen is up.
  void WinWithGold() {
    int guard = 0;
    // Each round places one cheerleader and confirms her banner, until the last continue takes the
    // game out of Playing. The guard permits eleven rounds, so a level that never ends cannot loop
    // forever.
    while (gc()->gameState == GameController::State::Playing && ++guard < 12) {
      Cheerleader* cheer = Cheer();
      ASSERT_NE(cheer, nullptr);
      // The medal is set before the stacking is reported, so the level root finds gold when it
      // handles the result.
      cheer->medal = MedalType::Gold;
      Root()->OnCheerStacked(cheer);
      StackResult* banner = GameUI::Current()->stackResult.Get();
      ASSERT_GE(StepUntil([banner] { return banner->IsContinueAvailable(); }, 600), 0);
      banner->OnContinuePressed();
    }
  }
};

TEST_F(WinScreens, CardPopsInAndCoinsFlyIntoTheCounterBeforeTheContinueButton) {
  BootAt(2);
  WinWithGold();
  GameWonUI* won = GameWonUI::Current();
  ASSERT_TRUE(won->IsShown());
  const int reward = won->LevelReward();
  ASSERT_GT(reward, 0);
  Corvane::CoinCorner* corner = won->coinCorner.Get();
  // The reward is already in the stored balance when the screen opens, and the counter is held
  // back by it: at a balance of 130 with a reward of 30 it aims at 100.
  EXPECT_EQ(corner->TargetCoin(), GamePrefs::Coin() - reward) << "the counter starts from the balance before";
  Step(15);
  EXPECT_FLOAT_EQ(won->container->GetTransform().LocalScale().x, 1.0f);
  CoinFlyUI* fly = CoinFlyUI::Current();
  ASSERT_NE(fly, nullptr);
  int most = 0;
  // The count is sampled every frame up to the one in which the counter aims at the full balance.
  // The counter does not wait for the last coin: by then the peak was 10 and fewer than 10 still
  // fly.
  const int landed = StepUntil([&] {
    most = std::max(most, fly->FlyingCount());
    return corner->TargetCoin() == GamePrefs::Coin();
  }, 300);
  ASSERT_GE(landed, 0);
  EXPECT_EQ(most, 10) << "ten coins were in the air";
  EXPECT_LT(fly->FlyingCount(), 10) << "the first has landed when the counter moves";
}

TEST_F(WinScreens, TwoUnlockedItemsShowTheirIconsScrollingToEachAndTheTallLayout) {
  BootAt(0);  // plays level index 1, whose win unlocks the level-2 skin and hat
  ASSERT_EQ(Root()->levelIndex, 1);
  WinWithGold();
  ASSERT_EQ(gc()->justUnlockedContents.size(), 2u);
  GameWonUI* won = GameWonUI::Current();
  ASSERT_EQ(won->UnlockItems().size(), 2u);
  EXPECT_TRUE(won->unlockGroup->ActiveSelf());
  EXPECT_FALSE(won->unlockFutureTitle->GetGameObject().ActiveSelf()) << "only shown when nothing was unlocked";
  EXPECT_FLOAT_EQ(won->container->Size().y, 1140.0f);
  EXPECT_FLOAT_EQ(won->btnOffseter->AnchoredPosition().y, -600.0f);
  // The entries keep the order of the controller's unlock list. They start at scale 0, since the
  // screen reveals them after it has opened.
  for (size_t i = 0; i < 2; ++i) {
    WinUnlockContentItem* entry = won->UnlockItems()[i].Get();
    EXPECT_EQ(entry->item(), gc()->justUnlockedContents[i]);
    EXPECT_EQ(entry->itemImg->sprite, entry->item()->displayIcon) << "the item's own icon, not a generic star";
    EXPECT_FLOAT_EQ(entry->root->GetTransform().LocalScale().x, 0.0f);
  }
  ASSERT_GE(StepUntil([won] { return won->UnlockScrollSteps().size() == 2; }, 120), 0);
  // One scroll stop for each entry: 0 for the first and 0.5 for the second of two. Thirty frames
  // after the second stop both must have grown to full size.
  EXPECT_EQ(won->UnlockScrollSteps(), (std::vector<float>{0.0f, 0.5f}));
  Step(30);
  for (auto& e : won->UnlockItems()) EXPECT_FLOAT_EQ(e->root->GetTransform().LocalScale().x, 1.0f);
}

// The offer after the reward sequence: a rewarded interstitial when one is ready, else a video,
// else straight to continue; never after the first level.
TEST_F(WinScreens, OfferDecisionPrefersTheRewardedInterstitialThenTheVideo) {
  // The first two flags say which ads the service can fill, and the last two which offer must
  // appear. The last row has both ads ready and still expects none, because it plays the first
  // level.
  struct Case {
    bool interFill, videoFill;
    int lastFinished;
    bool expectInter, expectVideo;
  };
  const Case cases[] = {
      {true, true, 2, true, false},
      {false, true, 2, false, true},
      {false, false, 2, false, false},
      {true, true, -1, false, false},  // level index 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "inter " << c.interFill << " video " << c.videoFill << " last "
                                    << c.lastFinished);
    Application::Options o;
    o.sdk.rewardedInterstitialFill = c.interFill;
    o.sdk.rewardedFill = c.videoFill;
    BootAt(c.lastFinished, o);
    WinWithGold();
    GameWonUI* won = GameWonUI::Current();
    ASSERT_GT(won->LevelReward(), 0);
    // Waits for whichever comes first, an offer or the continue button, so the same wait serves
    // the rows with and without an offer.
    ASSERT_GE(StepUntil([won] { return won->IsOffering() || won->IsContinueAvailable(); }, 600), 0);
    EXPECT_EQ(won->RewardedInterPopup() != nullptr, c.expectInter);
    EXPECT_EQ(won->IsVideoOffering(), c.expectVideo);
    EXPECT_EQ(app->Sdk().RewardedInterPopupShownCount(), c.expectInter ? 1 : 0);
    // With no offer the continue button has to be up already; otherwise the player would be stuck
    // on the screen.
    if (!c.expectInter && !c.expectVideo) {
      EXPECT_TRUE(won->IsContinueAvailable());
      if (c.lastFinished < 0) {
        // After the first level, continue goes directly to level index 1 without requesting an
        // interstitial.
        won->OnContinuePressed();
        Step(2);
        EXPECT_TRUE(app->Sdk().InterstitialRequests().empty()) << "no interstitial after the first level";
        EXPECT_EQ(Root()->levelIndex, 1);
      }
    }
    eng.reset();
    app.reset();
  }
}

TEST_F(WinScreens, WatchingWithMultiplierFivePaysFourTimesTheRewardAndCountsTheTextUp) {
  Application::Options o;
  // The rewarded interstitial takes precedence when it can be filled, so it is switched off to
  // reach the video offer.
  o.sdk.rewardedInterstitialFill = false;
  BootAt(2, o);
  CoinConfig* config = CoinConfig::Instance();
  ASSERT_NE(config, nullptr);
  // The config is reached through Instance() and is not owned by this test. The destructor puts
  // the old multiplier back even when an ASSERT leaves the test early.
  struct Restore {
    CoinConfig* c;
    int v;
    ~Restore() { c->basicAdsMultiplier = v; }
  } restore{config, config->basicAdsMultiplier};
  config->basicAdsMultiplier = 5;
  WinWithGold();
  GameWonUI* won = GameWonUI::Current();
  const int r = won->LevelReward();
  ASSERT_GT(r, 0);
  // The plain reward has been paid by the win, so the video adds the rest: at multiplier 5 a
  // reward of 20 brings 80 more and 100 in all.
  EXPECT_EQ(won->AdsCoin(), r * 4);
  ASSERT_GE(StepUntil([won] { return won->IsVideoOffering(); }, 600), 0);
  Corvane::WatchAdsGroup* wag = won->watchAdsGroup.Get();
  EXPECT_EQ(wag->valueText->Shown(), "x5");
  const int before = GamePrefs::Coin();
  // The widget drops presses while it animates in, so the test waits until it accepts them.
  ASSERT_GE(StepUntil([wag] { return wag->interactable(); }, 60), 0);
  wag->OnWatchAdsPressed();
  Step(2);
  // The coins are stored within two frames of the press, long before the text has finished
  // counting up; the display only follows the balance.
  EXPECT_EQ(GamePrefs::Coin(), before + 4 * r);
  ASSERT_GE(StepUntil([won] { return won->IsContinueAvailable(); }, 600), 0);
  EXPECT_EQ(won->coinAddText->Shown(), "+" + std::to_string(5 * r));
  EXPECT_EQ(won->coinCorner->TargetCoin(), static_cast<float>(GamePrefs::Coin()));
  // Calls the handler again after the offer has been used; the balance must not move a second
  // time.
  won->OnAdsPressed();
  Step(2);
  EXPECT_EQ(GamePrefs::Coin(), before + 4 * r) << "one offer is watched at most once";
}

TEST_F(WinScreens, RewardedInterstitialCountdownShowsTheAdByItselfOrSkips) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skip pressed" : "countdown ran out");
    BootAt(2);
    WinWithGold();
    GameWonUI* won = GameWonUI::Current();
    ASSERT_GE(StepUntil([won] { return won->RewardedInterPopup() != nullptr; }, 600), 0);
    RewardedInterstitialPopup* popup = won->RewardedInterPopup();
    EXPECT_EQ(popup->timerCounterText->Shown(), "5");
    // The count drops from 5 to 4 on the first frame already, so the number shown is not the full
    // seconds left.
    Step(1);
    EXPECT_EQ(popup->timerCounterText->Shown(), "4");
    const int before = GamePrefs::Coin();
    if (skip) {
      popup->OnSkipAdPressed();
      // Skipping counts as a cancelled popup: no ad is requested and the balance stays as it was.
      Step(2);
      EXPECT_EQ(app->Sdk().RewardedInterPopupCancelledCount(), 1);
      EXPECT_TRUE(app->Sdk().RewardedInterstitialRequests().empty());
      EXPECT_EQ(GamePrefs::Coin(), before);
    } else {
      // Nothing is pressed in this branch. The 320 frames are about 5.3 s, just over the
      // five-second countdown, so the ad has to start by itself within that time.
      ASSERT_GE(StepUntil([&] { return !app->Sdk().RewardedInterstitialRequests().empty(); }, 320), 0);
      EXPECT_EQ(app->Sdk().RewardedInterstitialRequests(), std::vector<std::string>{"MultiplyCoin_Normal-rvInter"});
      Step(2);
      EXPECT_EQ(GamePrefs::Coin(), before + won->AdsCoin());
    }
    EXPECT_EQ(won->RewardedInterPopup(), nullptr);
    ASSERT_GE(StepUntil([won] { return won->IsContinueAvailable(); }, 600), 0);
    eng.reset();
    app.reset();
  }
}

TEST_F(WinScreens, TappingAnUnlockedItemOpensTheShopOnItAtTheNextLevel) {
  Application::Options o;
  // With neither ad available the screen goes straight to the continue button, and no offer stands
  // between the tap and the next level.
  o.sdk.rewardedInterstitialFill = false;
  o.sdk.rewardedFill = false;
  BootAt(0, o);
  WinWithGold();
  GameWonUI* won = GameWonUI::Current();
  ASSERT_EQ(won->UnlockItems().size(), 2u);
  ASSERT_GE(StepUntil([won] { return won->IsContinueAvailable(); }, 600), 0);
  WinUnlockContentItem* second = won->UnlockItems()[1].Get();
  // The item is copied out before the press, because the entry belongs to the win screen, which
  // the press leaves.
  const auto item = second->item();
  second->OnPressed();  // continue is up: the tap goes on at once
  ASSERT_GE(StepUntil([this] { return gc()->isShopping; }, 120), 0);
  EXPECT_TRUE(ShopUI::Current()->IsShown());
  // The second unlocked item is used, so a shop that simply opened on its default would not pass:
  // both the selected item and its tab must match.
  EXPECT_EQ(ShopMain::Current()->CurrentItem(), item);
  EXPECT_EQ(ShopMain::Current()->CurrentTab(), item->ContentType());
}

TEST_F(WinScreens, BonusScreenLeavesOnceWhateverArrives) {
  BootAt(2);
  // Starts a bonus level over the one that was booted; the win helper works on it unchanged, since
  // it goes through the controller's current root.
  ASSERT_TRUE(gc()->Play(0, LevelType::Bonus));
  ASSERT_GE(StepUntil([this] { return Cheer() != nullptr; }, 300), 0);
  WinWithGold();
  GameWonBonusUI* bonus = GameWonBonusUI::Current();
  ASSERT_TRUE(bonus->IsShown());
  ASSERT_GE(StepUntil([bonus] { return bonus->IsOffering(); }, 600), 0);
  // Three ways to leave arrive within one frame, before any state could change between frames. The
  // first has to win and the others must do nothing.
  bonus->OnAdsSkipped();
  bonus->OnContinuePressed();
  bonus->OnAdsSkipped();
  EXPECT_EQ(bonus->LeaveCount(), 1);
  EXPECT_EQ(app->Sdk().InterstitialRequests(), std::vector<std::string>{"postLevel"});
  // Two more frames give a delayed second request the chance to appear, and the list must still
  // have one entry.
  Step(2);
  EXPECT_EQ(app->Sdk().InterstitialRequests().size(), 1u);
}

}  // namespace
