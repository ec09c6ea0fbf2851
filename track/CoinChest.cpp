/*
 * Shows a target chest again on respawn and, when it is eaten, creates its effect before switching
 * the object off; other chests ignore both hooks.
 */
#include "track/CoinChest.h"

#include "engine/core/GameObject.h"
#include "game/LevelRoot.h"
#include "game/TemplateResources.h"

void CoinChest::OnRespawnBehavior() {
  if (isTargetChest) GetGameObject().SetActive(true);
}

void CoinChest::OnEatenBehavior() {
  if (!isTargetChest) return;
  if (const TemplateResources* t = TemplateResources::Instance()) {
    LevelRoot* lr = levelRoot.Get();
    TemplateResources::CreateAt(t->coinChestFX, lr ? lr->fxParent : nullptr, GetTransform().Position());
  }
  GetGameObject().SetActive(false);
}
