#pragma once
// The win screen after a normal level: the reward sequence, then either a coin-multiplier offer or
// the continue button. Continue (or restart) leaves through the "postLevel" interstitial, except
// after the first level.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "ui/RewardedInterstitialPopup.h"
#include "ui/UIBase.h"
#include "ui/WatchAdsGroup.h"
#include "ui/WinUnlockContentItem.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class ScrollView;
}  // namespace engine
namespace Corvane {
class CoinCorner;
class Pulser;
class TextSetter;
}  // namespace Corvane
class ContentItemBase;
class WinMedalAward;

class GameWonUI : public UIBase<GameWonUI>, public Corvane::WatchAdsGroup::IReceiver {
 public:
  // The stored bonus progress before the controller raised it for this win.
  static float PreOpenBonusProgress;

  // The card that pops in, and the holder of the buttons below it.
  engine::Ref<engine::RectTransform> container;
  engine::Ref<engine::RectTransform> btnOffseter;
  float offseterYWithUnlocks = -600;
  float offseterYNoUnlocks = -470;
  float containerHWithUnlocks = 1140;
  float containerHNoUnlocks = 850;
  engine::Ref<Corvane::TextSetter> levelText;
  // The screen's own coin counter.
  engine::Ref<Corvane::CoinCorner> coinCorner;
  std::vector<engine::Ref<WinMedalAward>> medalAwards;
  // Where flying coins start.
  engine::Ref<engine::RectTransform> coinAddFX;
  engine::Ref<Corvane::TextSetter> coinAddText;
  engine::Ref<Corvane::TextSetter> dailyCoinAddText;
  engine::Ref<engine::GameObject> noMedalsGroup;
  // The fill of the bonus-level bar: its right anchor is the progress.
  engine::Ref<engine::RectTransform> bonusValueRect;
  engine::Ref<Corvane::Pulser> bonusPulser;
  engine::Ref<engine::Image> bonusTrophyImg;
  engine::Ref<engine::GameObject> unlockGroup;
  engine::Ref<engine::ScrollView> unlockContentScroll;
  engine::Ref<engine::RectTransform> unlockContentParent;
  engine::Ref<Corvane::TextSetter> unlockFutureTitle;
  std::string unlockContentItemTemplate = WinUnlockContentItem::Template;
  engine::Ref<engine::GameObject> normalGroup;
  // The pulse on the continue button.
  engine::Ref<Corvane::Pulser> continueBtn;
  engine::Ref<engine::GameObject> adsOuterGroup;
  engine::Ref<Corvane::WatchAdsGroup> watchAdsGroup;
  // Built on this screen when the offer goes through a rewarded interstitial.
  std::string rewardedInterstitialTemplate = RewardedInterstitialPopup::Template;
  // The offer's multiplier ("x5").
  engine::Ref<Corvane::TextSetter> watchAdsValueText;
  engine::Ref<engine::Button> continueButton;
  engine::Ref<engine::Button> restartButton;
  engine::Ref<engine::Button> watchAdsButton;
  engine::Ref<engine::Button> noThanksButton;

  void OnShowing() override;
  void OnHidden() override;

  // Buttons and the watch-ads widget's events.
  void OnContinuePressed();
  void OnRestartPressed();
  void OnAdsPressed();
  void OnAdsSkipped();
  void OnUnlockedItemPressed(const std::shared_ptr<ContentItemBase>& item);
  void OnWatchAdsGroupEvent(Corvane::WatchAdsGroup* group, Corvane::WatchAdsGroup::Event evt) override;
  // The open rewarded-interstitial countdown, if any.
  RewardedInterstitialPopup* RewardedInterPopup() const { return rewardedInter_.Get(); }
  const std::vector<engine::Ref<WinUnlockContentItem>>& UnlockItems() const { return unlockItems_; }
  // Unlock-list scroll positions the sequence moved to, in order (one per item).
  const std::vector<float>& UnlockScrollSteps() const { return unlockScrollSteps_; }

  // The continue button is up (the reward sequence and any offer are over).
  bool IsContinueAvailable() const { return IsShown() && continueReady_ && !leaving_; }
  // An offer is up: the watch-ads widget or the rewarded-interstitial countdown.
  bool IsOffering() const { return offering_; }
  bool IsVideoOffering() const { return videoOffering_; }
  int LevelReward() const { return coinAdd_; }
  int AdsCoin() const { return adsCoin_; }
  int DailyCoinAdd() const { return dailyAdd_; }
  // The bonus bar at progress f: fill to f, trophy white and pulsing once full, grey and still before.
  void SetBonusBar(float f);
  float BonusBarValue() const { return bonusBar_; }
  // The next level that unlocks a catalogue item above `levelIndex` + 1, or -1 when none is left.
  static int NextUnlockLevel(int levelIndex);
  // Length of the reward sequence before the offer decision, for these inputs.
  static float RewardSequenceSeconds(int unlockedCount, bool bonusBarMoves, int medalsAboveNone, int reward,
                                     int dailyAdd);

 private:
  void OfferDecision();
  void ShowNormal();
  void ShowX2();
  void ShowX2RewardedInter();
  void OnRewardedInterstitialShowAd(bool timedOut);
  void OnRewardedInterstitialAdSkipped();
  void OnRewardedInterstitialAdWatched();
  void OnAdsWatched();
  void PayOffer(int extra);
  void Leave(bool restart);

  engine::Ref<RewardedInterstitialPopup> rewardedInter_;
  std::vector<engine::Ref<WinUnlockContentItem>> unlockItems_;
  std::vector<float> unlockScrollSteps_;
  bool pressedAds_ = false;
  bool canInstantGoToShop_ = false;
  bool continueReady_ = false;
  bool offering_ = false;
  bool videoOffering_ = false;
  bool leaving_ = false;
  int coinAdd_ = 0;
  int adsCoin_ = 0;
  int dailyAdd_ = 0;
  float bonusBar_ = 0;
  int levelIndex_ = 0;
  bool levelIsBonus_ = false;
};
