/*
 * Puts the popup's buttons and texts into their starting state in OnShowing, takes the number of
 * missing coins through Setup and closes on a press.
 */
#include "ui/MoreCoinPopup.h"

#include "cheer/SoundController.h"
#include "corvane/TextSetter.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "ui/CoinCorner.h"
#include "ui/WatchAdsGroup.h"

void MoreCoinPopup::OnShowing() {
  if (engine::Button* b = closeBtn.Get()) b->interactable = true;
  if (engine::Button* b = closeBG.Get()) b->SetEnabled(true);
  if (Corvane::WatchAdsGroup* w = wag.Get()) w->GetGameObject().SetActive(false);
  if (engine::GameObject* g = descTextAds.Get()) g->SetActive(false);
  if (engine::GameObject* g = descTextNoAds.Get()) g->SetActive(true);
}

void MoreCoinPopup::Setup(int coinAdd, Corvane::CoinCorner* corner) {
  coinAdd_ = coinAdd;
  corner_.Reset(corner);
  if (Corvane::TextSetter* t = missingText.Get()) t->SetValues(coinAdd);
}

void MoreCoinPopup::OnClosePressed() {
  // Presses that arrive while the popup is not active are dropped before the tap sound and Close.
  if (!IsActive()) return;
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  Close();
}
