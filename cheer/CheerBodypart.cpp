/*
 * Hands collision and trigger contacts to the cheerleader found among the parents; without one the
 * contact is dropped and the next one searches again.
 */
#include "cheer/CheerBodypart.h"

#include "cheer/Cheerleader.h"
#include "engine/core/GameObject.h"

Cheerleader* CheerBodypart::GetCheerleader() {
  if (!cheer_) cheer_.Reset(GetGameObject().GetComponentInParent<Cheerleader>());
  return cheer_.Get();
}

void CheerBodypart::OnCollisionEnter(const engine::Collision& collision) {
  if (Cheerleader* c = GetCheerleader()) c->OnBodypartCollision(this, collision);
}

void CheerBodypart::OnTriggerEnter(engine::Collider& other) {
  if (Cheerleader* c = GetCheerleader()) c->OnBodypartTrigger(this, other);
}
