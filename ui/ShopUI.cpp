/*
 * Ties the shop screen to the back key and to finger input. The back key is listened to from
 * OnShowing to OnHidden, the fingers from OnEnable to OnDisable, and OnDestroy releases both. The
 * handlers capture a plain `this`, so no subscription may outlive the screen.
 */
#include "ui/ShopUI.h"

#include "cheer/Cheerleader.h"
#include "cheer/SoundController.h"
#include "corvane/TextSetter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Finger.h"
#include "engine/input/InputSystem.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "services/AppHelper.h"
#include "ui/PopupManager.h"
#include "ui/UIController.h"

void ShopUI::OnShowing() {
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  // The index counts from zero: index 0 shows level 1, as does a missing level root.
  if (Corvane::TextSetter* t = levelText.Get()) t->SetValues((root ? root->levelIndex : 0) + 1);
  // Showing twice without hiding must not leave two handlers, or one key press would go back
  // twice.
  if (backKeyToken_) AppHelper::OnBackKeyPressed.Remove(backKeyToken_);
  backKeyToken_ = AppHelper::OnBackKeyPressed.Add([this] {
    UIController* ui = UIController::Current();
    Corvane::PopupManager* popups = ui ? ui->popupManager.Get() : nullptr;
    // An open popup takes precedence: the key is left unclaimed and the shop stays open.
    if (popups && popups->CurrentPopup()) return;
    AppHelper::BackKeyUsed();
    OnBackPressed();
  });
}

void ShopUI::OnHidden() {
  if (backKeyToken_) AppHelper::OnBackKeyPressed.Remove(backKeyToken_);
  backKeyToken_ = 0;
}

void ShopUI::OnEnable() {
  engine::InputSystem& input = engine::Engine::Current().GetSystem<engine::InputSystem>();
  Unsubscribe();
  moveToken_ = input.FingerMove().Add([this](engine::Finger& f) { OnFingerMove(f); });
  upToken_ = input.FingerUp().Add([this](engine::Finger& f) { OnFingerUp(f); });
}

void ShopUI::OnDisable() {
  Unsubscribe();
  finger_ = -1;
}

void ShopUI::Unsubscribe() {
  // The engine may already be gone at shutdown, and then there is nothing to unsubscribe from.
  if (!engine::Engine::HasCurrent()) return;
  engine::InputSystem& input = engine::Engine::Current().GetSystem<engine::InputSystem>();
  if (moveToken_) input.FingerMove().Remove(moveToken_);
  if (upToken_) input.FingerUp().Remove(upToken_);
  moveToken_ = upToken_ = 0;
}

void ShopUI::OnDestroy() {
  OnHidden();
  Unsubscribe();
  UIBase<ShopUI>::OnDestroy();
}

void ShopUI::OnFingerMove(engine::Finger& f) {
  // The first moving finger that did not start over the UI owns the drag until it lifts; others
  // are ignored.
  if (finger_ < 0 && !f.startedOverUI) finger_ = f.index;
  if (f.index != finger_) return;
  GameController* gc = GameController::Current();
  if (!gc || gc->isShoppingTransition) return;
  LevelRoot* root = gc->activeRoot.Get();
  Cheerleader* cheer = root ? root->currentCheerleader.Get() : nullptr;
  if (!cheer) return;
  engine::Transform& t = cheer->GetTransform();
  // Moving 100 units to the right turns the cheerleader by -20 degrees about the vertical axis.
  t.SetLocalRotation(t.LocalRotation() * engine::Quaternion::Euler(0, TurnDegreesPerUnit * f.ScaledDelta().x, 0));
}

void ShopUI::OnFingerUp(engine::Finger& f) {
  if (f.index == finger_) finger_ = -1;
}

void ShopUI::OnBackPressed() {
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  if (GameController* gc = GameController::Current()) gc->StopShopping();
}
