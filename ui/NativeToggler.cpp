/*
 * Two components drive the campaign view through NativeController::ToggleNative, and both look the
 * controller up in Awake. One turns level events and its own enabling into delayed requests; the
 * other works in reverse, hiding the view when it is enabled and asking for it again when it is
 * disabled.
 */
#include "ui/NativeToggler.h"

#include "corvane/OstrinWait.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "ui/GamePreplay.h"
#include "ui/NativeController.h"

namespace {
constexpr const char* kNotFound = "NativeToggler::Native Controller not found!!!";

NativeController* FindController() {
  if (!engine::Engine::HasCurrent()) return nullptr;
  return engine::Engine::Current().FindObjectOfType<NativeController>(true);
}
}  // namespace

void NativeEventToggler::Awake() {
  nativeController.Reset(FindController());
  startedToken_ = GamePreplay::LevelStarted.Add([this] { ToggleOn(); });
  endedToken_ = GamePreplay::LevelEnded.Add([this] { ToggleOff(); });
}

void NativeEventToggler::OnDestroy() {
  if (startedToken_) GamePreplay::LevelStarted.Remove(startedToken_);
  if (endedToken_) GamePreplay::LevelEnded.Remove(endedToken_);
  startedToken_ = endedToken_ = 0;
}

void NativeEventToggler::OnEnable() {
  // A routine that died with an earlier disable leaves no toggle waiting.
  if (pending_ && !NativeTimer.IsRunning()) pending_ = false;
  ToggleOn();
}

// The first request wins while a wait runs: an off that comes 0.01 s after an on is dropped, and
// the on still goes through.
void NativeEventToggler::Toggle(bool status) {
  if (!nativeController || pending_) {
    engine::Log::Message(kNotFound);
    return;
  }
  if (!IsActiveAndEnabled()) {
    // No routine can run on a hidden screen: the view must still follow it.
    nativeController->ToggleNative(status);
    return;
  }
  pending_ = true;
  NativeTimer = Corvane::OstrinWait(this, ToggleDelaySeconds, false, [this, status] {
    // Cleared before the controller is called, so a toggle asked for during that call can start a
    // wait of its own.
    pending_ = false;
    NativeTimer = {};
    // The controller may have been destroyed during the wait, so the reference is resolved again
    // here.
    if (NativeController* c = nativeController.Get()) c->ToggleNative(status);
  });
}

void NativeToggler::Awake() { nativeController.Reset(FindController()); }

void NativeToggler::OnEnable() {
  if (NativeController* c = nativeController.Get()) {
    c->ToggleNative(false);
  } else {
    engine::Log::Message(kNotFound);
  }
}

void NativeToggler::OnDisable() {
  if (NativeController* c = nativeController.Get()) {
    c->ToggleNative(true);
  } else {
    engine::Log::Message(kNotFound);
  }
}
