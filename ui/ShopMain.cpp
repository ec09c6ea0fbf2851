/*
 * Runs the shop's selection, preview, unlock and purchase flow. Opening takes the stored pack as
 * previousPack_ and works on a copy, previewPack_; selections change only that copy, and closing
 * validates it against previousPack_ before storing it. Switching tab rebuilds the pages, dots and
 * tiles from the kind's catalogue group, then selects the item worn in the preview. Tile presses,
 * finished videos and GoTo all end in SelectContentItem, which keeps the tiles, the dressed
 * cheerleader and the buy button in step.
 */
#include "ui/ShopMain.h"

#include <algorithm>

#include "cheer/CheerBodypart.h"
#include "cheer/Cheerleader.h"
#include "cheer/SoundController.h"
#include "corvane/TextSetter.h"
#include "economy/ContentGroup.h"
#include "economy/ContentItemBase.h"
#include "economy/ContentManager.h"
#include "economy/GamePrefs.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "game/TemplateResources.h"
#include "services/AdsCore.h"
#include "services/AnalyticsCore.h"
#include "ui/CoinCorner.h"
#include "ui/MoreCoinPopup.h"
#include "ui/PopupManager.h"
#include "ui/RefSetters.h"
#include "ui/ShopItemButton.h"
#include "ui/ShopItemPage.h"
#include "ui/ShopTabButton.h"
#include "ui/UIController.h"

namespace {
// Looked up afresh on each call; null when the controller, its active root or the cheerleader is
// missing, so callers must check.
Cheerleader* CurrentCheer() {
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  return root ? root->currentCheerleader.Get() : nullptr;
}
// Any kind other than Hat is reported as "Skin", so a new kind needs its own case here.
const char* KindName(ShopContentType t) { return t == ShopContentType::Hat ? "Hat" : "Skin"; }
}  // namespace

const std::vector<engine::Ref<ShopTabButton>>& ShopMain::TabButtons() {
  // The flag marks the search as done even if it found nothing. Tabs added after the first call
  // are not picked up.
  if (!tabsFound_) {
    tabsFound_ = true;
    for (ShopTabButton* t : GetGameObject().GetComponentsInChildren<ShopTabButton>(true)) tabButtons_.emplace_back(t);
  }
  return tabButtons_;
}

void ShopMain::OnEnable() {
  if (Corvane::CoinCorner* c = coinCorner.Get()) c->ResetValue(GamePrefs::Coin());
  if (ContentManager* content = ContentManager::Instance()) previousPack_ = content->CurrentContentPack();
  // Previews go into the copy, because previousPack_ must stay as it was on opening for the
  // validation in OnDisable.
  previewPack_ = previousPack_.Copy();
  currentSelectedItem_.reset();
  // With ManualSwitching set, nothing is built here and the tab stays empty until GoTo or
  // SwitchToTab is called.
  if (!ManualSwitching) SwitchToTab(ShopContentType::Skin);
  videoing_ = false;
}

void ShopMain::OnDisable() {
  ContentPack pack = previewPack_.Copy();
  pack.ValidateForGame(previousPack_);
  if (ContentManager* content = ContentManager::Instance()) content->SetCurrentContentPack(pack);
  // An empty tab makes the next opening's SwitchToTab rebuild the contents instead of returning
  // early.
  currentTab_.reset();
}

void ShopMain::GoTo(const std::shared_ptr<ContentItemBase>& item) {
  if (!item) return;
  // The tab comes first, since switching rebuilds the tiles and selects the worn item. If `item`
  // is that worn item, the second selection returns early and plays no effect.
  SwitchToTab(item->ContentType());
  SelectContentItem(item, true);
}

bool ShopMain::SwitchToTab(ShopContentType type) {
  if (currentTab_ == type) return false;
  // Set before the two calls below, which both read it.
  currentTab_ = type;
  SetupContents();
  RefreshTabButtons();
  std::shared_ptr<ContentItemBase> worn;
  if (type == ShopContentType::Hat) worn = previewPack_.hat;
  if (type == ShopContentType::Skin) worn = previewPack_.skin;
  // Drops the old tab's item, so that a kind with nothing worn ends with no selection and the buy
  // button is refreshed directly.
  currentSelectedItem_.reset();
  if (worn) {
    SelectContentItem(worn, false);
  } else {
    RefreshBuyButton();
  }
  return true;
}

int ShopMain::PageDotCount() const {
  int n = 0;
  for (auto& d : pageDots_)
    if (d) ++n;
  return n;
}

// Matches by object identity within the current tab's tiles; null for an item of another kind.
ShopItemButton* ShopMain::ButtonFor(const ContentItemBase* item) const {
  for (auto& ref : itemButtons_)
    if (ShopItemButton* b = ref.Get(); b && b->item().get() == item) return b;
  return nullptr;
}

void ShopMain::SetupContents() {
  // The old contents go before any early return, so a missing group or parent leaves an empty shop
  // rather than the previous tab's tiles.
  for (auto& p : itemPages_)
    if (ShopItemPage* page = p.Get()) engine::DestroyImmediate(&page->GetGameObject());
  for (auto& d : pageDots_)
    if (engine::GameObject* dot = d.Get()) engine::DestroyImmediate(dot);
  itemPages_.clear();
  pageDots_.clear();
  itemButtons_.clear();
  ContentManager* content = ContentManager::Instance();
  ContentGroup* group = content && currentTab_ ? content->GetContentGroup(*currentTab_) : nullptr;
  engine::RectTransform* pages = contentsParent.Get();
  if (!group || !pages) return;

  // Hidden while it is filled. The loop below leaves only by `break` or `continue`, never by
  // returning, so the parent is always shown again.
  pages->GetGameObject().SetActive(false);
  engine::Ref<ShopMain> self(this);
  ShopItemPage* page = nullptr;
  int slot = 0;
  for (const auto& item : group->items) {
    if (!item) continue;
    // A page is opened only when an item needs it: 17 items give pages of 8, 8 and 1, and an empty
    // group gives none. Null items take no slot.
    if (!page || slot == ItemsPerPage) {
      engine::GameObject* pageGo = engine::Templates::Instantiate(itemPageTemplate, &pages->GetTransform());
      page = pageGo ? pageGo->GetComponent<ShopItemPage>() : nullptr;
      if (!page) break;
      itemPages_.emplace_back(page);
      if (engine::RectTransform* dots = paginatorParent.Get())
        if (engine::GameObject* dot = engine::Templates::Instantiate(itemPagiTemplate, &dots->GetTransform()))
          pageDots_.emplace_back(dot);
      slot = 0;
    }
    engine::GameObject* tileGo = engine::Templates::Instantiate(itemButtonTemplate, &page->GetTransform());
    ShopItemButton* tile = tileGo ? tileGo->GetComponent<ShopItemButton>() : nullptr;
    if (!tile) continue;
    // The slot advances only for a tile that was created, so a failed one leaves no gap.
    page->Place(tile->GetTransform(), slot++);
    const ContentItemBase* raw = item.get();
    // `raw` is only compared, never dereferenced. The shop is held by a Ref, so the test gives
    // false once the shop is gone.
    tile->Setup(item, [self, raw] {
      ShopMain* s = self.Get();
      return s && s->currentSelectedItem_.get() == raw;
    });
    itemButtons_.emplace_back(tile);
    if (engine::Button* b = tileGo->GetComponent<engine::Button>()) {
      engine::Ref<ShopItemButton> ref(tile);
      b->onClick.Add([ref] {
        if (ShopItemButton* t = ref.Get()) t->OnPressed();
      });
    }
  }
  // Reports one impression per locked item that a video can unlock, each time the tab is built,
  // including items on pages not yet in view.
  for (auto& ref : itemButtons_) {
    ShopItemButton* b = ref.Get();
    if (!b || !b->item() || b->item()->IsUnlocked() || !b->canUnlockWithAds()) continue;
    AnalyticsCore::RVImpression(
        AnltcRVImpressionData(RewardedAdsLocation::Shop, b->UnlockAdsType(), b->item()->contentID, 1));
  }
  pages->GetGameObject().SetActive(true);
  if (engine::ScrollView* scroll = scrollSnap.Get()) {
    // The page count must be set before Refresh and SnapTo, which bring the view back to the first
    // page.
    scroll->pageCount = static_cast<int>(itemPages_.size());
    scroll->Refresh();
    scroll->SnapTo(0, true);
  }
  HighlightPage(0);
}

// A page outside the range of dots leaves them all in the unlit colour.
void ShopMain::HighlightPage(int page) {
  for (size_t i = 0; i < pageDots_.size(); ++i)
    if (engine::GameObject* dot = pageDots_[i].Get())
      if (auto* img = dot->GetComponent<engine::Image>())
        img->color = static_cast<int>(i) == page ? engine::Color(0.93f, 0.35f, 0.58f) : engine::Color(0.78f, 0.72f, 0.9f);
}

void ShopMain::RefreshTabButtons() {
  ContentManager* content = ContentManager::Instance();
  for (auto& ref : TabButtons()) {
    ShopTabButton* tab = ref.Get();
    if (!tab) continue;
    tab->SetButtonImage(currentTab_ == tab->type);
    tab->SetNews(content ? content->CountNewItems(tab->type) : 0);
  }
}

void ShopMain::OnItemNewsChanged(ShopItemButton* /*button*/) {
  ContentManager* content = ContentManager::Instance();
  if (!content || !currentTab_) return;
  // Only the current tab is recounted, as the tiles on screen all belong to its kind.
  for (auto& ref : TabButtons())
    if (ShopTabButton* tab = ref.Get(); tab && tab->type == *currentTab_) tab->SetNews(content->CountNewItems(tab->type));
}

void ShopMain::OnItemButtonPressed(ShopItemButton* button) {
  if (!button || !button->item()) return;
  const auto& item = button->item();
  if (item->IsUnlocked()) {
    SelectContentItem(item, true);
  } else if (button->canUnlockWithAds() && !videoing_) {
    UnlockContentItemWithAds(button);
  }
}

void ShopMain::DressCurrent() {
  // The whole preview pack is applied, so a hat tried on one tab stays on while skins are tried on
  // the other.
  if (Cheerleader* cheer = CurrentCheer()) cheer->SetContentPack(previewPack_);
}

void ShopMain::SelectContentItem(const std::shared_ptr<ContentItemBase>& item, bool withFX) {
  // Choosing the selected item again does nothing, so repeated taps do not replay the effect.
  if (!item || item == currentSelectedItem_) return;
  // Must be set before the tiles are told, because their selection test reads it.
  currentSelectedItem_ = item;
  if (item->IsNew()) item->SetNew(false);
  for (auto& ref : itemButtons_)
    if (ShopItemButton* b = ref.Get()) b->OnContentSelectionChanged();
  previewPack_.SetItem(item);
  DressCurrent();
  RefreshBuyButton();
  if (withFX) PlaySelectFX();
}

bool ShopMain::IsBuyShown() const {
  engine::Button* b = buyButton.Get();
  return b && b->GetGameObject().ActiveSelf();
}

void ShopMain::RefreshBuyButton() {
  const auto& item = currentSelectedItem_;
  // The coin balance plays no part here: an item the player cannot afford still shows the button,
  // and pressing it leads to the coin popup.
  const bool canBuy = item && item->IsUnlocked() && !item->IsBought();
  if (engine::Button* b = buyButton.Get()) b->GetGameObject().SetActive(canBuy);
  SetActive(nonBuy, !canBuy);
  if (item)
    if (Corvane::TextSetter* t = buyButtonText.Get()) t->SetValues(item->buyCost);
  if (Corvane::TextSetter* t = nonBuyText.Get()) {
    if (!item) {
      t->OverrideSet("");
    } else if (item->IsBought()) {
      t->OverrideSet("OWNED");
    } else {
      // Also written for an unlocked item that is not owned, but nonBuy is hidden in that case.
      t->OverrideSet("LOCKED");
    }
  }
}

void ShopMain::PlaySelectFX() {
  Cheerleader* cheer = CurrentCheer();
  const TemplateResources* templates = TemplateResources::Instance();
  if (!cheer || !templates || templates->cosmeticFX.empty()) return;
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  CheerBodypart* hip = cheer->hip();
  if (!root || !hip) return;
  // Placed at the hip's position plus SelectFXHeight: a hip at height 1.0 puts the effect at 1.4.
  // It is parented to the level's fxParent, not to the cheerleader.
  TemplateResources::CreateAt(templates->cosmeticFX, root->fxParent,
                              hip->GetTransform().Position() + engine::Vector3(0, SelectFXHeight, 0));
}

void ShopMain::UnlockContentItemWithAds(ShopItemButton* button) {
  if (!button || !button->item()) return;
  const RewardedAdsType type = button->UnlockAdsType();
  // Held by the callbacks, so the item outlives the tile if the tab is rebuilt during the video.
  std::shared_ptr<ContentItemBase> item = button->item();
  // With no video ready the flag stays false, so the tiles are not blocked waiting for a callback.
  if (AdsCore::IsRewardedAvailable()) videoing_ = true;
  AnalyticsCore::RVClicked(AnltcRVClickedData(RewardedAdsLocation::Shop, type, item->contentID, 1));
  engine::Ref<ShopMain> self(this);
  engine::Ref<ShopItemButton> tile(button);
  AdsCore::ShowRewarded(
      type,
      [self, tile, item, type] {
        ShopMain* s = self.Get();
        // The unlock does not depend on the shop or tile still existing. It comes before the
        // refresh and the selection, which read the item's state.
        item->SetUnlocked(true);
        if (ShopItemButton* t = tile.Get()) t->RefreshVisual();
        if (s) s->SelectContentItem(item, true);
        if (SoundController* snd = SoundController::Current()) snd->PlayPositive();
        AnalyticsCore::RVWatched(AnltcRVWatchedData(RewardedAdsLocation::Shop, type, item->contentID, 1));
        if (s) s->videoing_ = false;
      },
      [self] {
        if (ShopMain* s = self.Get()) s->videoing_ = false;
      });
}

void ShopMain::OnBuyButtonPressed() {
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  // A copy of the pointer, so the purchase keeps to one item even if the selection changes on the
  // way.
  const auto item = currentSelectedItem_;
  if (!item) return;
  // A balance equal to the cost is enough. With 320 coins and a cost of 500, the popup is set up
  // with the missing 180 and nothing is spent.
  if (GamePrefs::Coin() < item->buyCost) {
    UIController* ui = UIController::Current();
    if (Corvane::PopupManager* popups = ui ? ui->popupManager.Get() : nullptr) {
      bool opening = false;
      if (MoreCoinPopup* more = popups->ShowPopup<MoreCoinPopup>(opening))
        more->Setup(item->buyCost - GamePrefs::Coin(), coinCorner.Get());
    }
    return;
  }
  GamePrefs::SpendCoin(item->buyCost);
  if (Corvane::CoinCorner* c = coinCorner.Get()) c->ShiftCoin(-item->buyCost);
  if (engine::RectTransform* fx = buyCoinFX.Get()) {
    engine::Transform& t = fx->GetTransform();
    // Ends a punch still running from an earlier purchase, so that two do not act on the same
    // scale.
    engine::Tweens::Kill(&t, true);
    engine::Tweens::PunchScale(t, engine::Vector3(0.4f, 0.4f, 0.4f), 0.35f);
  }
  if (SoundController* s = SoundController::Current()) s->PlayBuy();
  // Must precede the tile and button refreshes below, which show the item as owned.
  item->SetBought(true);
  AnalyticsCore::BuyContent(item->contentID, KindName(item->ContentType()), item->Index());
  if (ShopItemButton* b = ButtonFor(item.get())) b->RefreshVisual();
  RefreshBuyButton();
}
