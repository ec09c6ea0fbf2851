/*
 * Drives the shop screens as a stage machine that moves at most one stage per frame, from Idle
 * through Opening, an optional Unlocking, Buying and Leaving, then back to Idle. NextTarget picks
 * the item once, in Idle, and target_ holds it until the shop is closed. An item that fails to
 * unlock or to be bought goes into givenUp_, which nothing here empties, so the shopper doesn't
 * try it again.
 */
#include "app/ShopShopper.h"

#include <nlohmann/json.hpp>

#include "cheer/Cheerleader.h"
#include "economy/ContentItemBase.h"
#include "economy/ContentManager.h"
#include "economy/GamePrefs.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "services/AdsCore.h"
#include "services/PublishingConfig.h"
#include "ui/PopupManager.h"
#include "ui/ShopItemButton.h"
#include "ui/ShopMain.h"
#include "ui/ShopUI.h"
#include "ui/UIController.h"

namespace {
// Frames the shopper waits for a video or a screen before giving the item up.
constexpr int kPatienceFrames = 600;

// An item for level 12 passes with level 10 finished last only if AdsUnlockLevelsAhead is at least
// 2. Ads must also be enabled and a rewarded video ready at this moment.
bool CanUnlockByVideo(const ContentItemBase& item) {
  return item.unlockLevel <= GamePrefs::LastFinishedLevel() + ShopItemButton::AdsUnlockLevelsAhead &&
         PublishingConfig::AdsEnabled() && AdsCore::IsRewardedAvailable();
}
const char* KindText(const ContentItemBase& item) { return item.ContentType() == ShopContentType::Hat ? "hat" : "skin"; }
}  // namespace

std::shared_ptr<ContentItemBase> ShopShopper::NextTarget(const std::set<std::string>& givenUp) {
  const ContentManager* content = ContentManager::Instance();
  if (!content) return nullptr;
  std::shared_ptr<ContentItemBase> best;
  for (const auto& item : content->GetAllContents()) {
    if (!item || item->IsBought() || givenUp.count(item->contentID)) continue;
    if (item->buyCost > GamePrefs::Coin()) continue;
    if (!item->IsUnlocked() && !CanUnlockByVideo(*item)) continue;
    // The strict comparison keeps the first of equally priced items: costs 300, 200, 200 give the
    // second.
    if (!best || item->buyCost < best->buyCost) best = item;
  }
  return best;
}

void ShopShopper::Print(const char* event, const ContentItemBase& item, const char* how, double simSeconds) {
  nlohmann::json line = {{"event", event},       {"item", item.contentID},   {"kind", KindText(item)},
                         {"cost", item.buyCost}, {"coins", GamePrefs::Coin()}, {"sim_seconds", simSeconds}};
  // A null `how` leaves the "by" key out, as purchases do.
  if (how) line["by"] = how;
  std::fprintf(out_, "%s\n", line.dump().c_str());
  std::fflush(out_);
}

void ShopShopper::AfterFrame(double simSeconds) {
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  Cheerleader* cheer = root ? root->currentCheerleader.Get() : nullptr;
  ShopMain* shop = ShopMain::Current();
  ShopUI* screen = ShopUI::Current();
  if (!gc || !shop || !screen) return;
  UIController* ui = UIController::Current();
  Corvane::PopupManager* popups = ui ? ui->popupManager.Get() : nullptr;
  // When true, popups is non-null, which Leaving relies on to close the popup.
  const bool popupOpen = popups && popups->CurrentPopup();

  switch (stage_) {
    case Stage::Idle: {
      const bool waiting = cheer && cheer->isReadyToBegin && !cheer->hasBegun && !popupOpen &&
                           gc->gameState == GameController::State::Playing;
      // An already open shop also passes, so the shopper takes over when the game opened it.
      if (!waiting && !gc->isShopping) return;
      target_ = NextTarget(givenUp_);
      if (!target_) {
        // The game opened the shop by itself (a new unlock) and nothing is affordable: leave.
        if (gc->isShopping && !gc->isShoppingTransition) screen->OnBackPressed();
        return;
      }
      if (!gc->isShopping) gc->StartShopping();
      stage_ = Stage::Opening;
      waitFrames_ = 0;
      return;
    }
    case Stage::Opening:
      if (gc->isShoppingTransition || !screen->IsShown()) return;
      shop->GoTo(target_->IsUnlocked() ? target_ : nullptr);
      shop->SwitchToTab(target_->ContentType());
      if (!target_->IsUnlocked()) {
        if (ShopItemButton* tile = shop->ButtonFor(target_.get())) tile->OnPressed();
        stage_ = Stage::Unlocking;
      } else {
        shop->SelectContentItem(target_, true);
        stage_ = Stage::Buying;
      }
      // Unlocking starts its count at zero, so each item gets the full patience.
      waitFrames_ = 0;
      return;
    case Stage::Unlocking:
      // Tested before the give-up check, so an unlock that arrives on the frame the video ends
      // still counts.
      if (target_->IsUnlocked()) {
        ++unlocks_;
        Print("unlock", *target_, "video", simSeconds);
        stage_ = Stage::Buying;
        return;
      }
      // Gives up at once if no video is running, otherwise on the 601st waiting frame, since the
      // count is raised before it is compared.
      if (!shop->IsVideoing() || ++waitFrames_ > kPatienceFrames) {
        givenUp_.insert(target_->contentID);  // the video was not watched
        stage_ = Stage::Leaving;
      }
      return;
    case Stage::Buying:
      if (shop->CurrentItem() != target_) shop->SelectContentItem(target_, true);
      shop->OnBuyButtonPressed();
      // The result is read in the same frame as the press; an item not bought by then is given up,
      // or Idle could choose it again without end.
      if (target_->IsBought()) {
        ++purchases_;
        Print("purchase", *target_, nullptr, simSeconds);
      } else {
        givenUp_.insert(target_->contentID);
      }
      stage_ = Stage::Leaving;
      return;
    case Stage::Leaving:
      // Popups close one per frame, and back is pressed only once none is left.
      if (popupOpen) {
        popups->CurrentPopup()->Close();
        return;
      }
      if (!gc->isShopping) {
        stage_ = Stage::Idle;
        return;
      }
      if (!gc->isShoppingTransition) screen->OnBackPressed();
      return;
  }
}
