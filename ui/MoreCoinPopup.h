#pragma once
// Opened by the shop when the balance is below the price: says how many coins are missing. Closed
// by its close button or a tap on the background around the card.
#include "engine/core/Object.h"
#include "ui/PopupBase.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
namespace Corvane {
class CoinCorner;
class TextSetter;
class WatchAdsGroup;
}  // namespace Corvane

class MoreCoinPopup : public Corvane::PopupBase {
 public:
  engine::Ref<Corvane::WatchAdsGroup> wag;
  engine::Ref<engine::GameObject> descTextAds;
  engine::Ref<engine::GameObject> descTextNoAds;
  // Fills "{0}" with the coins still missing.
  engine::Ref<Corvane::TextSetter> missingText;
  engine::Ref<engine::Button> closeBG;
  engine::Ref<engine::Button> closeBtn;

  void OnShowing() override;
  void Setup(int coinAdd, Corvane::CoinCorner* corner);
  void OnClosePressed();
  int CoinAdd() const { return coinAdd_; }

 private:
  int coinAdd_ = 0;
  engine::Ref<Corvane::CoinCorner> corner_;
};
