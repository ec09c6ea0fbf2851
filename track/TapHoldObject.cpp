/*
 * Runs a hold as two routines started together by StartHold: one places her, the other waits for a
 * tap and then ends the hold. tapsTaken_ carries the state of the wait over to WouldLaunchOnTap.
 */
#include "track/TapHoldObject.h"

#include "cheer/Cheerleader.h"

void TapHoldObject::StartHold(Cheerleader* cheer) {
  // Stopped before the guard, so a null cheerleader or an inactive object still ends a running
  // hold.
  swingRoutine.Stop();
  tapRoutine.Stop();
  if (!cheer || !IsActiveAndEnabled()) return;
  engine::Ref<Cheerleader> ref(cheer);
  swingRoutine = StartRoutine(HoldRoutine(ref));
  tapRoutine = StartRoutine(TapRoutine(ref));
}

std::optional<bool> TapHoldObject::WouldLaunchOnTap(float inSeconds) const {
  if (!tapRoutine.IsRunning()) return std::nullopt;
  if (!tapsTaken_) return false;
  return WouldLaunchAfter(inSeconds);
}

engine::Routine TapHoldObject::TapRoutine(engine::Ref<Cheerleader> cheer) {
  tapsTaken_ = false;
  co_await engine::WaitSeconds(TapsIgnoredFor());
  if (Cheerleader* c = cheer.Get()) c->BeginTapQueue();
  tapsTaken_ = true;
  while (true) {
    Cheerleader* c = cheer.Get();
    if (!c) co_return;
    if (c->TakeUserTap()) {
      swingRoutine.Stop();
      // Handles are cleared before ThrowAway, so code reached from the release finds no hold
      // running.
      swingRoutine = {};
      tapRoutine = {};  // this routine ends right after the release
      ThrowAway(c);
      co_return;
    }
    co_await engine::NextFrame();
  }
}
