#include "cheer/TutorialController.h"

#include "cheer/Cheerleader.h"
#include "corvane/GameSettings.h"
#include "engine/core/Log.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "services/AnalyticsCore.h"
#include "services/NotificationsCore.h"
#include "ui/TutorialUI.h"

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

void TutorialController::OnGameStart() {
  ShowUI(false);
  isOn = false;
  heldFlip = false;
  freeTap = false;
}

void TutorialController::OnCheerBegin() {
  LevelRoot* r = root();
  const bool on = r && r->levelIndex == 0 && r->levelType == LevelType::Normal;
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
  tapCounter = 0;
  heldFlip = false;
  shownFlipRequire = false;
}
