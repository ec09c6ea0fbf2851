#include "ui/DailyCoinPopup.h"

#include <algorithm>

#include "cheer/SoundController.h"
#include "corvane/OstrinWait.h"
#include "economy/GamePrefs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "corvane/TextSetter.h"
#include "ui/CoinCorner.h"
#include "ui/GameUI.h"

int DailyCoinPopup::FlightCoinCount(int amount) {
  return std::clamp(static_cast<int>(static_cast<float>(amount) * 0.75f), 4, 20);
}

void DailyCoinPopup::OnShowing() {
  claimed_ = false;
  if (!titleTextStr_) {
    shownTitle_ = "DAILY BONUS!";
    if (Corvane::TextSetter* t = titleText.Get()) t->OverrideSet(shownTitle_);
  }
  if (engine::Button* b = claimBtn.Get()) b->GetGameObject().SetActive(true);
}

void DailyCoinPopup::OnHidden() {
  titleTextStr_.reset();
  landed_ = true;
}

void DailyCoinPopup::SetTitle(const std::string& text) {
  titleTextStr_ = text;
  shownTitle_ = text;
  if (Corvane::TextSetter* t = titleText.Get()) t->OverrideSet(text);
}

void DailyCoinPopup::SetCoinAmount(int amount) {
  coin_ = amount;
  landed_ = false;
  if (Corvane::TextSetter* t = valueText.Get()) t->SetValues(amount);
  GameUI* ui = GameUI::Current();
  if (Corvane::CoinCorner* corner = ui ? ui->coinCorner.Get() : nullptr) corner->ResetValue(GamePrefs::Coin() - amount);
}

void DailyCoinPopup::OnClaimPressed() {
  if (claimed_ || !IsActive()) return;
  claimed_ = true;
  if (engine::Button* b = claimBtn.Get()) b->GetGameObject().SetActive(false);
  const int amount = coin_;
  // The coins land in the counter as the first of them arrives; the popup closes when all have.
  Corvane::OstrinWait(this, 0.4f + 0.5f, false, [this, amount] {
    landed_ = true;
    GameUI* ui = GameUI::Current();
    if (Corvane::CoinCorner* corner = ui ? ui->coinCorner.Get() : nullptr) corner->ShiftCoin(amount);
  });
  Corvane::OstrinWait(this, FlightSeconds, false, [this] { Close(); });
  if (SoundController* s = SoundController::Current()) s->PlayCoinRun();
}
