/*
 * Keeps IsEaten in step with the derived hooks, setting it before each hook runs.
 */
#include "track/EdibleObject.h"

void EdibleObject::OnSpawned() {
  LevelObject::OnSpawned();
  IsEaten = false;
  OnRespawnBehavior();
}

void EdibleObject::Respawn() {
  IsEaten = false;
  OnRespawnBehavior();
}

void EdibleObject::OnEaten() {
  IsEaten = true;
  OnEatenBehavior();
}
