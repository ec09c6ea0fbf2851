/*
 * Switches a component on and off and hands its routines to the engine. While the object is
 * inactive in the hierarchy, SetEnabled only records the flag and marks the object changed;
 * otherwise it runs the hooks at once.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
const std::string& Component::Name() const { return gameObject_->Name(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroying_ && gameObject_ && gameObject_->ActiveInHierarchy() && IsAlive();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (gameObject_) gameObject_->MarkChanged();
  if (destroying_ || !gameObject_ || !gameObject_->ActiveInHierarchy()) return;
  Engine& e = Engine::Current();
  if (on) {
    if (!awoken_) {
      // Set before the hook, so a nested SetEnabled cannot run Awake again.
      awoken_ = true;
      Awake();
    }
    // Awake may itself have switched the component off, or off and on again.
    if (!enabledCalled_ && enabled_) {
      enabledCalled_ = true;
      OnEnable();
      e.QueueStart(this);
    }
  } else if (enabledCalled_) {
    enabledCalled_ = false;
    e.StopRoutinesOf(this);
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine r) { return Engine::Current().StartRoutine(this, std::move(r)); }

void Component::StopAllRoutines() { Engine::Current().StopRoutinesOf(this); }

}  // namespace engine
