#include "track/EffectAutoDestroy.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleEffect.h"

void EffectAutoDestroy::Update() {
  auto* fx = GetGameObject().GetComponentInChildren<engine::ParticleEffect>(true);
  if (!fx) return;
  // A stopped effect that has not started yet (a caller may restart it) is left alone.
  if (fx->IsAlive()) {
    seenAlive_ = true;
    return;
  }
  if (seenAlive_) engine::Destroy(&GetGameObject());
}
