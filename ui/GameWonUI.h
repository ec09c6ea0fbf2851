#pragma once
// The win screen after a normal level: the reward sequence, then either a coin-multiplier offer or
// the continue button. Continue (or restart) leaves through the "postLevel" interstitial, except
// after the first level.
#include <memory>

#include "engine/core/Object.h"
#include "ui/UIBase.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class ContentItemBase;

class GameWonUI : public UIBase<GameWonUI> {
 public:
  // The stored bonus progress before the controller raised it for this win.
  static float PreOpenBonusProgress;

  engine::Ref<engine::GameObject> normalGroup;
  engine::Ref<engine::GameObject> adsOuterGroup;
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
  int levelIndex_ = 0;
  bool levelIsBonus_ = false;
};
