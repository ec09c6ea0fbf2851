/*
 * Shows and hides the pre-play face and answers its buttons. Show raises the static LevelStarted
 * or LevelEnded event and drives the animator, while InstantHide jumps to the hidden state without
 * an event. The button handlers share one pattern: leave if ButtonsLocked, play the tap sound,
 * then act on the drawer, the controller or the popup manager. Controller and popup manager are
 * looked up at each use and may be null.
 */
#include "ui/GamePreplay.h"

#include "cheer/Cheerleader.h"
#include "cheer/SoundController.h"
#include "economy/ContentManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "ui/LevelQuestDrawer.h"
#include "ui/PopupManager.h"
#include "ui/SettingsPopup.h"
#include "ui/TomorrowCoinPopup.h"
#include "ui/UIController.h"
#include "ui/UIStateAnimator.h"

engine::Event<> GamePreplay::LevelStarted;
engine::Event<> GamePreplay::LevelEnded;

namespace {
LevelRoot* ActiveRoot() {
  GameController* gc = GameController::Current();
  return gc ? gc->activeRoot.Get() : nullptr;
}
Corvane::PopupManager* Popups() {
  UIController* ui = UIController::Current();
  return ui ? ui->popupManager.Get() : nullptr;
}
void Tap() {
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
}
}  // namespace

void GamePreplay::ShowQuestDrawer() {
  LevelQuestDrawer* q = questDrawer.Get();
  if (!q) return;
  q->GetGameObject().SetActive(true);
  q->UpdateInfo();
}

void GamePreplay::RefreshNewsDot() {
  engine::GameObject* dot = newsDot.Get();
  if (!dot) return;
  const ContentManager* content = ContentManager::Instance();
  dot->SetActive(content && content->HasNewItem());
}

void GamePreplay::Show(bool on) {
  isActive_ = on;
  if (!on) {
    LevelEnded.Invoke();
    if (UIStateAnimator* a = anim.Get()) a->SetTrigger("out");
    return;
  }
  LevelStarted.Invoke();
  ShowQuestDrawer();
  LevelRoot* root = ActiveRoot();
  // A bonus level with index 0 does not count as the first level, and neither does a missing root:
  // in both cases the listed objects stay visible.
  const bool firstLevel = root && root->levelType == LevelType::Normal && root->levelIndex == 0;
  for (auto& ref : firstLevelHides)
    if (engine::GameObject* g = ref.Get()) g->SetActive(!firstLevel);
  RefreshNewsDot();
  if (UIStateAnimator* a = anim.Get()) {
    // A leave asked for earlier must not undo this showing on the next frame.
    a->ResetTrigger("out");
    a->Play("in", 0);
  }
}

void GamePreplay::InstantHide() {
  if (UIStateAnimator* a = anim.Get()) {
    // The trigger is cleared first, since a pending one could start the leave again after the jump
    // to the end, where IsOut turns true.
    a->ResetTrigger("out");
    a->Play("out", 1);
  }
}

bool GamePreplay::IsOut() const {
  const UIStateAnimator* a = anim.Get();
  return a && a->IsInState("out") && a->NormalizedTime() >= 1.0f;
}

bool GamePreplay::IsObjectivesShown() const {
  const LevelQuestDrawer* q = questDrawer.Get();
  return q && q->GetGameObject().ActiveSelf();
}

void GamePreplay::OnEnable() {
  if (LevelQuestDrawer* q = questDrawer.Get()) q->GetGameObject().SetActive(true);
  RefreshNewsDot();
}

void GamePreplay::Update() {
  engine::CanvasGroup* group = dynamicCanvasGroup.Get();
  if (!group) return;
  Corvane::PopupManager* popups = Popups();
  // Written afresh on each update as exactly 0 or 1, so an alpha set elsewhere lasts until the
  // next Update.
  group->alpha = popups && popups->CurrentPopup() ? 0.0f : 1.0f;
}

bool GamePreplay::ButtonsLocked() {
  LevelRoot* root = ActiveRoot();
  // With no controller, root or cheerleader yet, the buttons stay usable.
  Cheerleader* cheer = root ? root->currentCheerleader.Get() : nullptr;
  return cheer && cheer->hasBegun;
}

void GamePreplay::OnObjectivesPressed() {
  if (ButtonsLocked()) return;
  Tap();
  if (LevelQuestDrawer* q = questDrawer.Get()) {
    engine::GameObject& go = q->GetGameObject();
    go.SetActive(!go.ActiveSelf());
    // Read again after the toggle: the panel is refreshed when it opens, not when it closes.
    if (go.ActiveSelf()) q->UpdateInfo();
  }
}

void GamePreplay::OnDailyGiftPressed() {
  if (ButtonsLocked()) return;
  Tap();
  GameController* gc = GameController::Current();
  // A coin received ends the press here; the popup is for a refused claim or a missing controller.
  if (gc && gc->TryReceiveDailyCoin()) return;
  if (Corvane::PopupManager* popups = Popups()) {
    bool opening = false;
    popups->ShowPopup<TomorrowCoinPopup>(opening);
  }
}

void GamePreplay::OnShopPressed() {
  if (ButtonsLocked()) return;
  Tap();
  if (GameController* gc = GameController::Current()) gc->StartShopping();
}

void GamePreplay::OnSettingsPressed() {
  if (ButtonsLocked()) return;
  Tap();
  if (Corvane::PopupManager* popups = Popups()) {
    bool opening = false;
    popups->ShowPopup<SettingsPopup>(opening);
  }
}
