/*
 * Feeds finger events and the Space key into one tap path, which goes to the current
 * GameController, and one holding flag. The flag is raised during the frame and lowered again in
 * LateUpdate, so a finger must report itself every frame to keep it up.
 */
#include "cheer/InputController.h"

#include "engine/input/Input.h"
#include "game/GameController.h"

void InputController::Subscribe() {
  // Drops earlier handlers first; otherwise a second call would overwrite their tokens and they
  // could no longer be removed.
  Unsubscribe();
  engine::InputSystem& input = engine::Input::System();
  downToken_ = input.FingerDown().Add([this](engine::Finger& f) { OnFingerDown(f); });
  setToken_ = input.FingerSet().Add([this](engine::Finger& f) { OnFingerSet(f); });
  upToken_ = input.FingerUp().Add([this](engine::Finger& f) { OnFingerUp(f); });
  subscribed_ = true;
}

void InputController::Unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  // At shutdown the engine or its input system may be gone already, and the handlers' events with
  // it.
  if (!engine::Engine::HasCurrent()) return;
  engine::InputSystem* input = engine::Engine::Current().FindSystem<engine::InputSystem>();
  if (!input) return;
  input->FingerDown().Remove(downToken_);
  input->FingerSet().Remove(setToken_);
  input->FingerUp().Remove(upToken_);
}

void InputController::OnEnable() { Subscribe(); }
void InputController::OnDisable() { Unsubscribe(); }

void InputController::OnDestroy() {
  Unsubscribe();
  Corvane::SingletonMono<InputController>::OnDestroy();
}

void InputController::OnFingerDown(engine::Finger& finger) {
  if (!finger.startedOverUI) OnTap();
}

void InputController::OnFingerSet(engine::Finger& finger) {
  if (finger.startedOverUI) return;
  if (holdingFinger && holdingFinger != &finger) return;
  holding = true;
  holdingFinger = &finger;
}

// Nothing to do on a lift: the finger stops reporting and LateUpdate lowers the flag.
void InputController::OnFingerUp(engine::Finger& /*finger*/) {}

void InputController::OnTap() {
  if (GameController* gc = GameController::Current()) gc->OnTap();
}

void InputController::Update() {
  if (engine::Input::GetKeyDown(engine::Key::Space)) OnTap();
  if (engine::Input::GetKey(engine::Key::Space)) holding = true;
}

void InputController::LateUpdate() { holding = engine::Input::GetKey(engine::Key::Space); }
