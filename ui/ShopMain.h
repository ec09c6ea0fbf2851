#pragma once
// The body of the shop: one tab per catalogue kind, the kind's items as snapping pages of 8 tiles,
// the buy button and the shop's coin counter. Tapping an unlocked item dresses the cheerleader in the
// scene in it (a preview); a locked one may be unlocked by a video; an unlocked, unowned one can be
// bought. Closing keeps only what is owned as the stored choice.
//
// Opening and closing follow the component's enabling and disabling: the shop screen (ShopUI)
// shows and hides its object.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvane/SingletonMono.h"
#include "economy/ContentPack.h"
#include "economy/ShopContentType.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class ScrollView;
}  // namespace engine
namespace Corvane {
class CoinCorner;
class TextSetter;
}  // namespace Corvane
class ContentItemBase;
class ShopItemButton;
class ShopItemPage;
class ShopTabButton;

class ShopMain : public Corvane::SingletonMono<ShopMain> {
 public:
  static constexpr int ItemsPerPage = 8;
  // The cosmetic effect on a selection sits this far above the cheerleader's hip.
  static constexpr float SelectFXHeight = 0.4f;

  engine::Ref<engine::ScrollView> scrollSnap;
  engine::Ref<engine::RectTransform> contentsParent;
  engine::Ref<engine::RectTransform> paginatorParent;
  // Template names: one page dot, one page, one tile.
  std::string itemPagiTemplate = PageDotTemplate;
  std::string itemPageTemplate = PageTemplate;
  std::string itemButtonTemplate = ItemButtonTemplate;
  engine::Ref<Corvane::CoinCorner> coinCorner;
  // Shown instead of the buy button (owned or locked items); its text says which.
  engine::Ref<engine::GameObject> nonBuy;
  engine::Ref<Corvane::TextSetter> nonBuyText;
  engine::Ref<engine::Button> buyButton;
  engine::Ref<Corvane::TextSetter> buyButtonText;
  engine::Ref<engine::RectTransform> buyCoinFX;

  // While true, opening the shop does not switch to the skins tab (the game opens it on an item).
  bool ManualSwitching = false;

  void OnEnable() override;
  void OnDisable() override;

  void GoTo(const std::shared_ptr<ContentItemBase>& item);
  // False when `type` is already the current tab.
  bool SwitchToTab(ShopContentType type);
  void OnItemButtonPressed(ShopItemButton* button);
  void OnBuyButtonPressed();
  void OnItemNewsChanged(ShopItemButton* button);
  void SelectContentItem(const std::shared_ptr<ContentItemBase>& item, bool withFX);
  void UnlockContentItemWithAds(ShopItemButton* button);

  const std::shared_ptr<ContentItemBase>& CurrentItem() const { return currentSelectedItem_; }
  std::optional<ShopContentType> CurrentTab() const { return currentTab_; }
  const ContentPack& PreviewPack() const { return previewPack_; }
  bool IsVideoing() const { return videoing_; }
  int PageCount() const { return static_cast<int>(itemPages_.size()); }
  int PageDotCount() const;
  const std::vector<engine::Ref<ShopItemButton>>& ItemButtons() const { return itemButtons_; }
  ShopItemButton* ButtonFor(const ContentItemBase* item) const;
  const std::vector<engine::Ref<ShopTabButton>>& TabButtons();
  bool IsBuyShown() const;
  // Lights the dot of the page in view.
  void HighlightPage(int page);

  static constexpr const char* PageDotTemplate = "ShopPageDot";
  static constexpr const char* PageTemplate = "ShopItemPage";
  static constexpr const char* ItemButtonTemplate = "ShopItemButton";

 private:
  void SetupContents();
  void RefreshTabButtons();
  void RefreshBuyButton();
  void PlaySelectFX();
  void DressCurrent();

  std::vector<engine::Ref<ShopTabButton>> tabButtons_;
  bool tabsFound_ = false;
  std::optional<ShopContentType> currentTab_;
  std::vector<engine::Ref<ShopItemPage>> itemPages_;
  std::vector<engine::Ref<engine::GameObject>> pageDots_;
  std::vector<engine::Ref<ShopItemButton>> itemButtons_;
  bool videoing_ = false;
  ContentPack previousPack_;
  ContentPack previewPack_;
  std::shared_ptr<ContentItemBase> currentSelectedItem_;
};
