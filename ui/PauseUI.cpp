/*
 * Resuming is delayed: the press hides the content, waits 0.5 s, then hides the screen and
 * unpauses the game. Losing focus during the wait cancels it, so the game stays paused.
 */
#include "ui/PauseUI.h"

#include "corvane/OstrinWait.h"
#include "engine/core/GameObject.h"
#include "game/GameController.h"

void PauseUI::OnShowing() {
  if (engine::GameObject* m = mainContent.Get()) m->SetActive(false);
}

void PauseUI::OnShown() {
  if (engine::GameObject* m = mainContent.Get()) m->SetActive(true);
}

void PauseUI::OnApplicationFocus(bool focus) {
  if (!focus) pendingResume_.Stop();
}

void PauseUI::OnResumePressed() {
  // A second press during the wait is ignored.
  if (!IsShown() || pendingResume_.IsRunning()) return;
  if (engine::GameObject* m = mainContent.Get()) m->SetActive(false);
  pendingResume_ = Corvane::OstrinWait(this, ResumeSeconds, true, [this] {
    Hide();
    if (GameController* gc = GameController::Current()) gc->PauseGame(false);
  });
}
