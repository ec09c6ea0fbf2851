#pragma once
// One tile of the shop: the item's icon on a background coloured by its state, with the lock and
// its level, the video badge, the price tag, the new dot and the selected outline.
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "services/RewardedAdsType.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine
namespace Corvane {
class TextSetter;
}
class ContentItemBase;

class ShopItemButton : public engine::Component {
 public:
  engine::Ref<engine::Image> bgImg;
  engine::Ref<engine::Image> itemImg;
  engine::Ref<engine::GameObject> selectedOutline;
  engine::Ref<engine::GameObject> locked;
  engine::Ref<Corvane::TextSetter> lockedText;
  engine::Ref<engine::GameObject> ads;
  engine::Ref<engine::GameObject> buy;
  engine::Ref<engine::Image> buyTag;
  engine::Ref<Corvane::TextSetter> costText;
  engine::Ref<engine::GameObject> newsImg;
  engine::Color bgSelectedColor = engine::Color::White();
  engine::Color bgBoughtColor = engine::Color::White();
  engine::Color bgUnlockedColor = engine::Color::White();
  engine::Color bgLockedColor = engine::Color::White();
  engine::Color buyTagSelectedColor = engine::Color::White();
  engine::Color buyTagUnselectedColor = engine::Color::White();
  engine::Color buyCostSelectedColor = engine::Color::White();
  engine::Color buyCostUnselectedColor = engine::Color::White();

  // Videos may unlock items up to this many levels past the last won one.
  static constexpr int AdsUnlockLevelsAhead = 6;

  const std::shared_ptr<ContentItemBase>& item() const { return item_; }
  bool canUnlockWithAds() const { return canUnlockWithAds_; }
  bool isSelected() const { return isSelected_ && isSelected_(); }
  RewardedAdsType UnlockAdsType() const;

  void Setup(const std::shared_ptr<ContentItemBase>& item, std::function<bool()> isSelected);
  void RefreshVisual();
  void OnContentSelectionChanged();
  void OnPressed();

 private:
  void RefreshColors();
  std::shared_ptr<ContentItemBase> item_;
  std::function<bool()> isSelected_;
  bool canUnlockWithAds_ = false;
};
