#pragma once
// The win screen after a bonus level: the reward, a coin-multiplier offer when a video is ready,
// and the way on, which always goes through the "postLevel" interstitial and runs once per showing.
#include "engine/core/Object.h"
#include "game/MedalType.h"
#include "ui/UIBase.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class GameWonBonusUI : public UIBase<GameWonBonusUI> {
 public:
  engine::Ref<engine::GameObject> adsGroup;
  engine::Ref<engine::GameObject> normalGroup;
  engine::Ref<engine::Button> continueButton;
  engine::Ref<engine::Button> watchAdsButton;
  engine::Ref<engine::Button> noThanksButton;

  void OnShowing() override;
  void OnShown() override;
  void OnHidden() override;

  void OnContinuePressed();
  void OnAdsPressed();
  void OnAdsSkipped();

  bool IsContinueAvailable() const { return IsShown() && continueReady_ && !nexted_; }
  bool IsOffering() const { return offering_ && !nexted_; }
  bool HasLeft() const { return nexted_; }
  MedalType ShownMedal() const { return medal_; }
  int BaseCoins() const { return baseCoins_; }
  int AdsCoins() const { return adsCoins_; }
  static float RewardSequenceSeconds(int reward, int dailyAdd);

 private:
  void Offer();
  void NextLevel();
  bool pressedAds_ = false;
  bool nexted_ = false;
  bool offering_ = false;
  bool continueReady_ = false;
  MedalType medal_ = MedalType::None;
  int baseCoins_ = 0;
  int adsCoins_ = 0;
  int dailyAdd_ = 0;
};
