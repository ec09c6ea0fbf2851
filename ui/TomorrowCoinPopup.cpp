/*
 * Reads the daily amount again at every showing, so the text follows the saved value; a press
 * while inactive does nothing.
 */
#include "ui/TomorrowCoinPopup.h"

#include "economy/GamePrefs.h"
#include "cheer/SoundController.h"
#include "corvane/TextSetter.h"

void TomorrowCoinPopup::OnShowing() {
  shownAmount = GamePrefs::DailyCoin();
  if (Corvane::TextSetter* t = valueText.Get()) t->SetValues(shownAmount);
}

void TomorrowCoinPopup::OnClosePressed() {
  if (!IsActive()) return;
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  Close();
}
