#include "app/ScreenHook.h"

#include <algorithm>

#include "cheer/Cheerleader.h"
#include "economy/GamePrefs.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "ui/GameUI.h"
#include "ui/GameWonBonusUI.h"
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
  static const std::vector<std::string> names = {"won", "bonus", "shop-skins", "shop-hats", "settings", "daily"};
  return names;
}

bool ScreenHook::Known(const std::string& name) {
  const auto& n = Names();
  return std::find(n.begin(), n.end(), name) != n.end();
}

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
  if (!root || !cheer || !cheer->isReadyToBegin || cheer == lastStacked_.Get()) return false;
  lastStacked_.Reset(cheer);
  cheer->medal = kMedals[stacked_++ % 4];
  root->OnCheerStacked(cheer);
  return false;
}

bool ScreenHook::Step() {
  GameController* gc = GameController::Current();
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
    } else if (name_ == "settings") {
      bool opening = false;
      if (popups) popups->ShowPopup<SettingsPopup>(opening);
      return true;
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
  if (name_ == "bonus") {
    if (GameWonBonusUI* w = GameWonBonusUI::Current(); w && w->IsShown()) return true;
    return StackNext();
  }
  return true;
}
