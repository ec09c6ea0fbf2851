/*
 * Drives the animation through the component's enabled flag, and decides on disabling whether the
 * pose is restored or kept.
 */
#include "ui/QuickAnimBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Corvane {

engine::Transform& QuickAnimBase::Target() const {
  if (engine::GameObject* t = target.Get()) return t->GetTransform();
  return GetTransform();
}

void QuickAnimBase::TurnOn() {
  if (!Enabled()) SetEnabled(true);
}

void QuickAnimBase::TurnOff(bool revert) {
  if (!Enabled()) return;
  if (revert) {
    Revert();
  } else {
    // Makes OnDisable call Forget instead of Revert; cleared after SetEnabled so that a later
    // disable reverts again.
    skipRevert_ = true;
  }
  SetEnabled(false);
  skipRevert_ = false;
}

void QuickAnimBase::OnDisable() {
  if (skipRevert_) {
    Forget();
  } else {
    Revert();
  }
}

void QuickAnimBase::Update() { DoAnim(realtime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime()); }

}  // namespace Corvane
