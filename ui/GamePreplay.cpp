#include "ui/GamePreplay.h"

#include "cheer/Cheerleader.h"
#include "cheer/SoundController.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "ui/PopupManager.h"
#include "ui/TomorrowCoinPopup.h"
#include "ui/UIController.h"

engine::Event<> GamePreplay::LevelStarted;
engine::Event<> GamePreplay::LevelEnded;

void GamePreplay::Show(bool on) {
  isActive_ = on;
  if (on) {
    out_ = false;
    LevelStarted.Invoke();
    if (engine::GameObject* q = questDrawer.Get()) q->SetActive(true);
  } else {
    LevelEnded.Invoke();
  }
}

void GamePreplay::InstantHide() { out_ = true; }

void GamePreplay::Update() {
  engine::CanvasGroup* group = dynamicCanvasGroup.Get();
  if (!group) return;
  UIController* ui = UIController::Current();
  Corvane::PopupManager* popups = ui ? ui->popupManager.Get() : nullptr;
  group->alpha = popups && popups->CurrentPopup() ? 0.0f : 1.0f;
}

bool GamePreplay::ButtonsLocked() const {
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  Cheerleader* cheer = root ? AnltcRunData::RawPointer(root->currentCheerleader) : nullptr;
  return cheer && cheer->hasBegun;
}

void GamePreplay::OnObjectivesPressed() {
  if (ButtonsLocked()) return;
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  if (engine::GameObject* q = questDrawer.Get()) q->SetActive(!q->ActiveSelf());
}

void GamePreplay::OnDailyGiftPressed() {
  if (ButtonsLocked()) return;
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  GameController* gc = GameController::Current();
  if (gc && gc->TryReceiveDailyCoin()) return;
  UIController* ui = UIController::Current();
  if (Corvane::PopupManager* popups = ui ? ui->popupManager.Get() : nullptr) {
    bool opening = false;
    popups->ShowPopup<TomorrowCoinPopup>(opening);
  }
}

void GamePreplay::OnShopPressed() {
  if (ButtonsLocked()) return;
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  if (GameController* gc = GameController::Current()) gc->StartShopping();
}

void GamePreplay::OnSettingsPressed() {
  if (ButtonsLocked()) return;
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
}
