/*
 * Steers the game one small action per frame until the requested screen is up. Step keeps its
 * place in stage_: 0 until the opening action has run, 1 after it, 2 once a tap or a fall has been
 * sent, and 3 once a run has been ended by force. Some requests finish in the first stage, while
 * the two win screens keep calling StackNext, which lands one cheerleader after another until the
 * result shows. Progress and coins are changed through GamePrefs, so a request leaves its mark
 * there.
 */
#include "app/ScreenHook.h"

#include <algorithm>

#include "cheer/Cheerleader.h"
#include "economy/ContentItemBase.h"
#include "economy/ContentManager.h"
#include "economy/GamePrefs.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "game/FlowRules.h"
#include "services/Clock.h"
#include "ui/GamePreplay.h"
#include "ui/GameUI.h"
#include "ui/PauseUI.h"
#include "ui/SkipPopup.h"
#include "ui/GameWonBonusUI.h"
#include "ui/FallResult.h"
#include "ui/GameWonUI.h"
#include "ui/PopupManager.h"
#include "ui/SettingsPopup.h"
#include "ui/ShopMain.h"
#include "ui/ShopUI.h"
#include "ui/StackResult.h"
#include "ui/UIController.h"

namespace {
// A level past the first, so the win screen makes its offer and shows what the win unlocks.
constexpr int kWonLevelIndex = 3;
constexpr MedalType kMedals[] = {MedalType::Gold, MedalType::Silver, MedalType::Gold, MedalType::Bronze};

Cheerleader* Cheer() {
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  return root ? root->currentCheerleader.Get() : nullptr;
}
}  // namespace

const std::vector<std::string>& ScreenHook::Names() {
  static const std::vector<std::string> names = {"won",   "bonus",    "shop-skins", "shop-hats", "settings",
                                                 "daily", "tomorrow", "skip",       "pause",     "preplay",
                                                 "crash", "stacked",  "bonus-run",  "more-coins"};
  return names;
}

bool ScreenHook::Known(const std::string& name) {
  const auto& n = Names();
  return std::find(n.begin(), n.end(), name) != n.end();
}

// Returns false on every path, so Step can pass the result on as "not open yet". A result banner
// waiting for its continue button is answered first, and the next landing waits for a later frame.
bool ScreenHook::StackNext() {
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  GameUI* ui = GameUI::Current();
  StackResult* banner = ui ? ui->stackResult.Get() : nullptr;
  if (banner && banner->IsContinueAvailable()) {
    banner->OnContinuePressed();
    return false;
  }
  Cheerleader* cheer = Cheer();
  // The same cheerleader can still be the current one for some frames after landing; remembering
  // her keeps her from being stacked twice.
  if (!root || !cheer || !cheer->isReadyToBegin || cheer == lastStacked_.Get()) return false;
  lastStacked_.Reset(cheer);
  // The medal is set before the level root is told, and the four repeat, so the fifth landing is
  // gold again.
  cheer->medal = kMedals[stacked_++ % 4];
  root->OnCheerStacked(cheer);
  return false;
}

bool ScreenHook::Step() {
  GameController* gc = GameController::Current();
  // A missing cheerleader holds things up only before the opening action. Later stages go on
  // without one, so the win screens can still be noticed, and look for her themselves where they
  // need her.
  if (!gc || gc->gameState == GameController::State::None || !Cheer()) {
    if (stage_ == 0) return false;
  }
  UIController* ui = UIController::Current();
  Corvane::PopupManager* popups = ui ? ui->popupManager.Get() : nullptr;
  if (stage_ == 0) {
    stage_ = 1;
    if (name_ == "won") {
      GamePrefs::SetLastFinishedLevel(kWonLevelIndex - 1);
      gc->Play(kWonLevelIndex, LevelType::Normal);
    } else if (name_ == "bonus") {
      gc->Play(0, LevelType::Bonus);
    } else if (name_ == "daily") {
      GamePrefs::SetLastFinishedLevel(0);
      GamePrefs::SetDailyCoinLastReceived(0);
      gc->TryReceiveDailyCoin();
      return true;
    } else if (name_ == "tomorrow") {
      GamePrefs::SetLastFinishedLevel(0);
      // Marks today's coin as already received, where the daily case above sets the last one to
      // day 0.
      GamePrefs::SetDailyCoinLastReceived(FlowRules::DaysSinceEpoch(Clock::Now()));
      if (GameUI* g = GameUI::Current())
        if (GamePreplay* p = g->preplay.Get()) p->OnDailyGiftPressed();
      return true;
    } else if (name_ == "skip") {
      GamePrefs::SetLastFinishedLevel(kWonLevelIndex - 1);
      gc->Play(kWonLevelIndex, LevelType::Normal);
    } else if (name_ == "pause") {
      // The game pauses only during a run: start one, then leave and come back in mid-air.
      return false;
    } else if (name_ == "preplay") {
      return true;
    } else if (name_ == "bonus-run") {
      gc->Play(0, LevelType::Bonus);
      return false;
    } else if (name_ == "crash" || name_ == "stacked") {
      return false;
    } else if (name_ == "settings") {
      bool opening = false;
      if (popups) popups->ShowPopup<SettingsPopup>(opening);
      return true;
    } else if (name_ == "more-coins") {
      gc->StartShopping();
      return false;
    } else if (name_ == "shop-skins" || name_ == "shop-hats") {
      GamePrefs::SetLastFinishedLevel(2);
      GamePrefs::AddCoin(400);
      gc->StartShopping();
      if (name_ == "shop-hats")
        if (ShopMain* shop = ShopMain::Current()) shop->SwitchToTab(ShopContentType::Hat);
      return true;
    }
    return false;
  }
  if (name_ == "won") {
    if (GameWonUI* w = GameWonUI::Current(); w && w->IsShown()) return true;
    return StackNext();
  }
  if (name_ == "more-coins") {
    // A price above the balance: buying opens the more-coins popup.
    if (popups && popups->CurrentPopup()) return true;
    ShopMain* shop = ShopMain::Current();
    if (gc->isShoppingTransition || !shop) return false;
    // Tries the first unbought item that costs more than the balance, unlocking it before the shop
    // is sent to it. The popup test above ends the request on a later frame; until then the
    // attempt is repeated, once per frame.
    for (const auto& item : ContentManager::Instance()->GetAllContents())
      if (!item->IsBought() && item->buyCost > GamePrefs::Coin()) {
        item->SetUnlocked(true);
        shop->GoTo(item);
        shop->OnBuyButtonPressed();
        break;
      }
    return false;
  }
  // These three share the start of a run: one tap when the cheerleader is ready, then a wait for
  // the run to begin. The bonus run is done at that point, and the other two force an ending and
  // wait for its panel.
  if (name_ == "crash" || name_ == "stacked" || name_ == "bonus-run") {
    Cheerleader* cheer = Cheer();
    GameUI* hud = GameUI::Current();
    if (!cheer || !hud) return false;
    // Comes before the test for a begun run, so once the ending has been forced this stage only
    // watches for the panel and never forces a second one.
    if (stage_ == 3) {
      if (name_ == "crash") return hud->fallResult && hud->fallResult->IsShown();
      return hud->stackResult && hud->stackResult->IsShown();
    }
    if (!cheer->hasBegun) {
      if (cheer->isReadyToBegin && stage_ == 1) {
        // Moving to stage 2 along with the tap means it is sent once, however many frames the run
        // takes to begin.
        stage_ = 2;
        gc->OnTap();
      }
      return false;
    }
    if (name_ == "bonus-run") return true;
    stage_ = 3;
    GameController* g = GameController::Current();
    LevelRoot* root = g ? g->activeRoot.Get() : nullptr;
    if (!root) return false;
    if (name_ == "crash") {
      root->OnCheerFallen(cheer);
    } else {
      cheer->medal = MedalType::Gold;
      root->OnCheerStacked(cheer);
    }
    return false;
  }
  if (name_ == "pause") {
    Cheerleader* cheer = Cheer();
    if (!cheer) return false;
    if (!cheer->hasBegun) {
      if (cheer->isReadyToBegin && stage_ == 1) {
        stage_ = 2;
        gc->OnTap();
      }
      return false;
    }
    // Losing and regaining focus happen in the same frame. If the game isn't paused afterwards,
    // the pair is sent again on the next one.
    gc->CheckPauseOnFocusChange(false);
    gc->CheckPauseOnFocusChange(true);
    return gc->isPaused;
  }
  if (name_ == "skip") {
    if (popups && dynamic_cast<SkipPopup*>(popups->CurrentPopup())) return true;
    // The fall is reported once for a cheerleader who is ready but needn't have started; after
    // that only the popup is awaited.
    if (stage_ == 1 && Cheer() && Cheer()->isReadyToBegin) {
      stage_ = 2;
      GameController* g = GameController::Current();
      if (LevelRoot* root = g ? g->activeRoot.Get() : nullptr) root->OnCheerFallen(Cheer());
    }
    return false;
  }
  if (name_ == "bonus") {
    if (GameWonBonusUI* w = GameWonBonusUI::Current(); w && w->IsShown()) return true;
    return StackNext();
  }
  // A name that no branch handles does nothing at stage 0 and counts as open on the next call, so
  // Known should be asked beforehand.
  return true;
}
