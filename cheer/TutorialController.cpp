/*
 * Runs the first-level tutorial from game events and a per-frame prompt check. OnCheerBegin
 * decides whether the tutorial is on and resets the per-cheerleader state; LateUpdate then follows
 * the rig and picks the prompt. OnCheerStacked hides the UI but leaves isOn set, so OnGameClose
 * can still tell that a tutorial was running and report its end.
 */
#include "cheer/TutorialController.h"

#include "cheer/Cheerleader.h"
#include "cheer/UprightCue.h"
#include "corvane/GameSettings.h"
#include "engine/core/Log.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "services/AnalyticsCore.h"
#include "services/NotificationsCore.h"
#include "ui/TutorialUI.h"

// The lookups chain from here to rigState() and start afresh on each call. A missing link comes
// out as null, or as Idle for the state, so callers test just the result they use.
LevelRoot* TutorialController::root() const {
  GameController* gc = GameController::Current();
  return gc ? gc->activeRoot.Get() : nullptr;
}

Cheerleader* TutorialController::cheer() const {
  LevelRoot* r = root();
  return r ? r->currentCheerleader.Get() : nullptr;
}

CheerRig* TutorialController::rig() const {
  Cheerleader* c = cheer();
  return c ? c->rig.Get() : nullptr;
}

CheerRig::State TutorialController::rigState() const {
  CheerRig* r = rig();
  return r ? r->currentState : CheerRig::State::Idle;
}

void TutorialController::ShowUI(bool show) {
  TutorialUI* ui = TutorialUI::Current();
  if (!ui) return;
  if (show)
    ui->Show();
  else
    ui->Hide();
}

void TutorialController::LateUpdate() {
  if (!isOn) return;
  TutorialUI* ui = TutorialUI::Current();
  if (!ui || !ui->IsShown()) return;
  Cheerleader* c = cheer();
  CheerRig* r = rig();
  if (!c || !r || r->currentState != CheerRig::State::Flipping) {
    ui->ShowRequireFlip(true);
    return;
  }
  // A new jump id restarts the count, because the rig's turns need not be zero at take-off:
  // launched at 2.25 turns, she sets heldFlip at 3.25. It then stays set until another jump or a
  // reset.
  if (r->flipJumped != promptJump_) {
    promptJump_ = r->flipJumped;
    flipsAtJumpStart_ = r->flips;
    heldFlip = false;
  }
  // A flip first: letting go straight after take-off lands her too, but teaches nothing.
  if (r->flips - flipsAtJumpStart_ >= 1.0f) heldFlip = true;
  const UprightCue* cue = c->GetGameObject().GetComponent<UprightCue>();
  ui->ShowRequireFlip(!(heldFlip && cue && cue->releaseWouldLand));
}

void TutorialController::OnGameStart() {
  ShowUI(false);
  isOn = false;
  heldFlip = false;
  freeTap = false;
}

void TutorialController::OnCheerBegin() {
  LevelRoot* r = root();
  const bool on = r && r->levelIndex == 0 && r->levelType == LevelType::Normal;
  // Later cheerleaders on the tutorial level find isOn already set, so the start is not reported
  // again for each of them.
  if (on != isOn) {
    engine::Log::Message("Tutorial start");
    AnalyticsCore::TutorialStart();
    isOn = on;
  }
  ResetNewCheer();
  ShowUI(isOn);
}

void TutorialController::OnCheerStacked() {
  if (isOn) ShowUI(false);
}

void TutorialController::OnGameClose() {
  if (!isOn) return;
  engine::Log::Message("Tutorial completed");
  AnalyticsCore::TutorialCompleted();
  if (Corvane::GameSettings::Notifications()) NotificationsCore::ScheduleDailyCoinNoti(std::nullopt, DailyCoinShiftHours);
  isOn = false;
  ShowUI(false);
}

void TutorialController::ResetNewCheer() {
  promptJump_ = -1;
  tapCounter = 0;
  heldFlip = false;
  shownFlipRequire = false;
}
