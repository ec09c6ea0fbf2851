#pragma once
// The shop screen as shopping mode needs it: it can be opened on an item, and its back button (or
// the back key while it is shown) leaves shopping mode. The catalogue browsing comes with the shop.
#include <memory>

#include "engine/core/Event.h"
#include "ui/UIBase.h"

class ContentItemBase;

class ShopMain : public UIBase<ShopMain> {
 public:
  // Set while the game opens the shop by itself (on a just-unlocked item).
  bool ManualSwitching = false;

  void GoTo(const std::shared_ptr<ContentItemBase>& item) { currentItem_ = item; }
  const std::shared_ptr<ContentItemBase>& CurrentItem() const { return currentItem_; }
  void OnBackPressed();

  void OnShown() override;
  void OnHidden() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<ContentItemBase> currentItem_;
  engine::Event<>::Token backKeyToken_ = 0;
};
