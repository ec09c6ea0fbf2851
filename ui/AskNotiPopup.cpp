/*
 * Closes the popup before reporting the answer, through a copy so that the callback may be
 * replaced meanwhile.
 */
#include "ui/AskNotiPopup.h"

#include "cheer/SoundController.h"

void AskNotiPopup::Answer(bool yes) {
  if (!IsActive()) return;
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  Close();
  if (auto call = callback) call(yes);
}
