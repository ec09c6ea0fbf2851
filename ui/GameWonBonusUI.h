#pragma once
// The win screen after a bonus level: the reward, a coin-multiplier offer when a video is ready,
// and the way on, which always goes through the "postLevel" interstitial and runs once per showing.
#include <string>

#include "engine/core/Object.h"
#include "game/MedalType.h"
#include "ui/UIBase.h"
#include "ui/WatchAdsGroup.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
}  // namespace engine
namespace Corvane {
class CoinCorner;
class TextSetter;
}  // namespace Corvane

class GameWonBonusUI : public UIBase<GameWonBonusUI>, public Corvane::WatchAdsGroup::IReceiver {
 public:
  engine::Ref<engine::RectTransform> container;
  engine::Ref<Corvane::CoinCorner> coinCorner;
  engine::Ref<engine::Image> medalImg;
  std::string spriteBronzeMedal = "medal_bronze";
  std::string spriteSilverMedal = "medal_silver";
  std::string spriteGoldMedal = "medal_gold";
  std::string spriteNoneMedal = "medal_none";
  // Template filled with the medal's name ("GOLD", or "NO" for none).
  engine::Ref<Corvane::TextSetter> medalText;
  engine::Ref<Corvane::TextSetter> coinAddText;
  engine::Ref<Corvane::TextSetter> dailyCoinAddText;
  engine::Ref<engine::RectTransform> coinAddFX;
  // The offer's multiplier ("x5").
  engine::Ref<Corvane::TextSetter> watchAdsValueText;
  engine::Ref<engine::GameObject> adsGroup;
  engine::Ref<Corvane::WatchAdsGroup> watchAdsGroup;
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
  void OnWatchAdsGroupEvent(Corvane::WatchAdsGroup* group, Corvane::WatchAdsGroup::Event evt) override;
  // Interstitial requests this showing made (at most one).
  int LeaveCount() const { return leaveCount_; }

  bool IsContinueAvailable() const { return IsShown() && continueReady_ && !nexted_; }
  bool IsOffering() const { return offering_ && !nexted_; }
  bool HasLeft() const { return nexted_; }
  MedalType ShownMedal() const { return medal_; }
  int BaseCoins() const { return baseCoins_; }
  int AdsCoins() const { return adsCoins_; }
  static float RewardSequenceSeconds(int reward, int dailyAdd);
  // "BRONZE", "SILVER", "GOLD", or "NO" for none.
  static std::string MedalWord(MedalType medal);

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
  int leaveCount_ = 0;
};
