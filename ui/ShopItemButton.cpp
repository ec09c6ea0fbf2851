/*
 * Shows one shop item and passes presses on to the shop. Setup comes first: it stores the item and
 * the selection test, settles whether a video may unlock the item, and draws the tile. Later,
 * RefreshVisual redraws everything, while a selection change touches only the colours, the outline
 * and the new dot. Whether the tile is selected is not stored but asked of the test each time.
 */
#include "ui/ShopItemButton.h"

#include "cheer/SoundController.h"
#include "corvane/TextSetter.h"
#include "economy/ContentItemBase.h"
#include "economy/GamePrefs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/AdsCore.h"
#include "services/PublishingConfig.h"
#include "ui/RefSetters.h"
#include "ui/ShopMain.h"

RewardedAdsType ShopItemButton::UnlockAdsType() const {
  // With no item the answer is the skin type.
  return item_ && item_->ContentType() == ShopContentType::Hat ? RewardedAdsType::UnlockItem_Hat
                                                               : RewardedAdsType::UnlockItem_Skin;
}

void ShopItemButton::Setup(const std::shared_ptr<ContentItemBase>& item, std::function<bool()> isSelected) {
  item_ = item;
  isSelected_ = std::move(isSelected);
  // Decided once per Setup, so the badge does not follow ad availability afterwards. With level 10
  // finished last, items up to level 16 qualify.
  canUnlockWithAds_ = item_ && item_->unlockLevel <= GamePrefs::LastFinishedLevel() + AdsUnlockLevelsAhead &&
                      PublishingConfig::AdsEnabled() && AdsCore::IsRewardedAvailable();
  RefreshVisual();
}

void ShopItemButton::RefreshColors() {
  const bool u = item_ && item_->IsUnlocked(), b = item_ && item_->IsBought(), s = isSelected();
  if (engine::Image* bg = bgImg.Get()) {
    // Bought is tested before unlocked, and selection overrides either.
    engine::Color c = b ? bgBoughtColor : u ? bgUnlockedColor : bgLockedColor;
    bg->color = s ? bgSelectedColor : c;
  }
  if (engine::Image* tag = buyTag.Get()) tag->color = s ? buyTagSelectedColor : buyTagUnselectedColor;
  if (Corvane::TextSetter* t = costText.Get())
    if (auto* text = t->GetGameObject().GetComponent<engine::Text>())
      text->color = s ? buyCostSelectedColor : buyCostUnselectedColor;
  SetActive(selectedOutline, s);
}

void ShopItemButton::RefreshVisual() {
  if (!item_) return;
  const bool u = item_->IsUnlocked(), b = item_->IsBought();
  // A video only unlocks: an item that is unlocked already carries no video badge.
  SetActive(ads, canUnlockWithAds_ && !u);
  // A bought item shows neither price nor lock.
  SetActive(buy, u && !b);
  SetActive(locked, !u && !b);
  SetActive(newsImg, item_->IsReallyNew());
  if (engine::Image* img = itemImg.Get())
    if (!item_->displayIcon.empty()) img->sprite = item_->displayIcon;
  if (Corvane::TextSetter* t = lockedText.Get()) t->SetValues(item_->unlockLevel);
  if (Corvane::TextSetter* t = costText.Get()) t->SetValues(item_->buyCost);
  RefreshColors();
}

void ShopItemButton::OnContentSelectionChanged() {
  RefreshColors();
  engine::GameObject* dot = newsImg.Get();
  // Here the dot can only go out. Testing ActiveSelf first means the shop is told once, not on
  // each later selection change.
  if (dot && dot->ActiveSelf() && item_ && !item_->IsReallyNew()) {
    dot->SetActive(false);
    if (ShopMain* shop = ShopMain::Current()) shop->OnItemNewsChanged(this);
  }
}

void ShopItemButton::OnPressed() {
  if (ShopMain* shop = ShopMain::Current()) shop->OnItemButtonPressed(this);
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
}
