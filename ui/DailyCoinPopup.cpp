/*
 * Holds the HUD counter back by the amount paid and lets it catch up when the coins land.
 * SetCoinAmount begins the held-back state, a claim starts the flight, the first touch shifts the
 * counter and the flight's end closes the popup. Hiding marks the coins as landed, claimed or not.
 */
#include "ui/DailyCoinPopup.h"

#include <algorithm>

#include "cheer/SoundController.h"
#include "corvane/OstrinWait.h"
#include "economy/GamePrefs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "corvane/TextSetter.h"
#include "ui/CoinCorner.h"
#include "engine/ui/RectTransform.h"
#include "ui/CoinFlyUI.h"
#include "ui/GameUI.h"
#include "ui/ScreenSteps.h"

int DailyCoinPopup::FlightCoinCount(int amount) {
  // An amount of 10 gives 7 (7.5 cut), 4 gives 3 and is raised to 4, 100 gives 75 and is lowered
  // to 20.
  return std::clamp(static_cast<int>(static_cast<float>(amount) * 0.75f), 4, 20);
}

void DailyCoinPopup::OnShowing() {
  claimed_ = false;
  // A title set before showing is kept; the default steps in when none was set since the last
  // hiding.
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
  // The balance already includes the amount: with 150 stored and 30 paid, the counter starts at
  // 120.
  if (Corvane::CoinCorner* corner = ui ? ui->coinCorner.Get() : nullptr) corner->ResetValue(GamePrefs::Coin() - amount);
}

void DailyCoinPopup::OnClaimPressed() {
  // A second press during the flight would shift the counter twice.
  if (claimed_ || !IsActive()) return;
  claimed_ = true;
  if (engine::Button* b = claimBtn.Get()) b->GetGameObject().SetActive(false);
  const int amount = coin_;
  GameUI* ui = GameUI::Current();
  engine::Ref<Corvane::CoinCorner> corner(ui ? ui->coinCorner.Get() : nullptr);
  engine::Ref<DailyCoinPopup> self(this);
  // Held by Ref, because the popup or the counter may be gone when the coins land.
  auto land = [self, corner, amount] {
    if (DailyCoinPopup* p = self.Get()) p->landed_ = true;
    if (Corvane::CoinCorner* c = corner.Get()) c->ShiftCoin(amount);
  };
  auto done = [self] {
    if (DailyCoinPopup* p = self.Get()) p->Close();
  };
  // Both positions are taken now, at the press.
  engine::Ref<engine::RectTransform> from(claimBtn ? claimBtn->GetGameObject().GetComponent<engine::RectTransform>()
                                                   : nullptr);
  engine::Ref<engine::RectTransform> to = ScreenSteps::CounterOf(corner);
  const engine::Vector3 start = CoinFlyUI::CenterOf(from)();
  const engine::Vector3 end = CoinFlyUI::CenterOf(to)();
  flightCoins_ = FlightCoinCount(amount);
  if (CoinFlyUI* fly = CoinFlyUI::Current()) {
    fly->Fly(flightCoins_, [start] { return start; }, [end] { return end; }, land, done);
  } else {
    // Without the overlay the same two steps still run, at 0.9 s and 1.3 s.
    Corvane::OstrinWait(this, CoinFlyUI::BurstSeconds + CoinFlyUI::TripMinSeconds, false, land);
    Corvane::OstrinWait(this, CoinFlyUI::MaxSeconds, false, done);
  }
  if (SoundController* s = SoundController::Current()) s->PlayCoinRun();
}
