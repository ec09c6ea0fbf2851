/*
 * Raises one class-wide event when a cheerleader's collider first enters, then ignores later
 * entries.
 */
#include "track/VideoAdsTrigger.h"

#include "cheer/Cheerleader.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

engine::Event<VideoAdsTrigger::Type, Cheerleader*>& VideoAdsTrigger::OnTriggered() {
  static engine::Event<Type, Cheerleader*> event;
  return event;
}

void VideoAdsTrigger::OnTriggerEnter(engine::Collider& other) {
  if (hasTriggered) return;
  Cheerleader* cheer = other.GetGameObject().GetComponentInParent<Cheerleader>();
  if (!cheer) return;
  // Set before the event goes out, so an entry caused by a listener cannot raise it again.
  hasTriggered = true;
  DoTrigger(cheer);
}

void VideoAdsTrigger::DoTrigger(Cheerleader* cheer) {
  if (OnTriggered().HasListeners()) OnTriggered().Invoke(type, cheer);
}
