#pragma once
// The win screen after a normal level: the reward sequence, then either a coin-multiplier offer or
// the continue button. Continue (or restart) leaves through the "postLevel" interstitial, except
// after the first level.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "ui/UIBase.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
}  // namespace engine
namespace Corvane {
class CoinCorner;
class Pulser;
class TextSetter;
}  // namespace Corvane
class ContentItemBase;
class WinMedalAward;

class GameWonUI : public UIBase<GameWonUI> {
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
  engine::Ref<Corvane::TextSetter> unlockFutureTitle;
  engine::Ref<engine::GameObject> normalGroup;
  // The pulse on the continue button.
  engine::Ref<Corvane::Pulser> continueBtn;
  engine::Ref<engine::GameObject> adsOuterGroup;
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

  // The continue button is up (the reward sequence and any offer are over).
  bool IsContinueAvailable() const { return IsShown() && continueReady_ && !leaving_; }
  bool IsOffering() const { return offering_; }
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
  void OnAdsWatched();
  void Leave(bool restart);

  bool pressedAds_ = false;
  bool canInstantGoToShop_ = false;
  bool continueReady_ = false;
  bool offering_ = false;
  bool leaving_ = false;
  int coinAdd_ = 0;
  int adsCoin_ = 0;
  int dailyAdd_ = 0;
  float bonusBar_ = 0;
  int levelIndex_ = 0;
  bool levelIsBonus_ = false;
};
