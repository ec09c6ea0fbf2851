/*
 * A crystal that shatters when a cheerleader touches it and is whole again for the next one. The
 * trigger switches off the model and colliders through Turn, then plays the sound and spawns a
 * burst in the crystal's colour. AutoFill gathers the renderer, model and colliders that the other
 * methods rely on.
 */
#include "track/CaveCrystal.h"

#include "cheer/Cheerleader.h"
#include "cheer/SoundController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/LevelRoot.h"
#include "game/TemplateResources.h"

void CaveCrystal::AutoFill() {
  mr.Reset(GetGameObject().GetComponentInChildren<engine::MeshRenderer>(true));
  model.Reset(mr ? &mr->GetGameObject() : nullptr);
  // Emptied first so that filling again does not list a collider twice.
  cols.clear();
  for (engine::Collider* c : GetGameObject().GetComponents<engine::Collider>()) cols.emplace_back(c);
}

void CaveCrystal::OnNewCheer() {
  LevelObject::OnNewCheer();
  Turn(true);
}

void CaveCrystal::OnTriggerEnter(engine::Collider& other) {
  // Several of her body parts can enter the trigger; only the first one shatters the crystal.
  if (!whole_) return;
  if (!other.GetGameObject().GetComponentInParent<Cheerleader>()) return;
  Turn(false);
  if (SoundController* sound = SoundController::Current()) sound->PlayCrystalShatter();
  SpawnParticles();
}

void CaveCrystal::Turn(bool on) {
  whole_ = on;
  if (auto* m = model.Get()) m->SetActive(on);
  // With disableColliders set, the colliders stay off even while the crystal is whole.
  for (auto& c : cols)
    if (engine::Collider* col = c.Get()) col->SetEnabled(disableColliders ? false : on);
}

void CaveCrystal::SpawnParticles() {
  const TemplateResources* t = TemplateResources::Instance();
  if (!t) return;
  LevelRoot* lr = levelRoot.Get();
  engine::GameObject* fx = TemplateResources::Create(t->caveCrystalFX, lr ? lr->fxParent : nullptr);
  if (!fx) return;
  const engine::Vector3 at = mr ? mr->WorldBounds().center : GetTransform().Position();
  fx->GetTransform().SetPosition(at);
  fx->GetTransform().SetLocalScale(GetTransform().LocalScale());
  auto* effect = fx->GetComponent<engine::ParticleEffect>();
  if (!effect) return;
  // Stopped before the colours are set, so that the burst starts afresh with them.
  effect->Stop(true);
  // Our particles are flat-coloured: take the crystal's colour instead of a mesh list and material.
  if (mr)
    for (auto& e : effect->emitters) e.startColor = mr->material.color;
  effect->Play();
}
