/*
 * Stores the level root before running the object's spawn hook.
 */
#include "track/LevelObject.h"

#include "game/LevelRoot.h"

void LevelObject::OnSpawnedInRoot(LevelRoot* root) {
  levelRoot.Reset(root);
  OnSpawned();
}
