#pragma once
// A pickup of the track. A cheerleader touching it hands it to the game controller, which pays and
// calls OnEaten; the level root respawns every active edible for each new run.
#include "track/LevelObject.h"

class EdibleObject : public LevelObject {
 public:
  // Written only by the edible's own operations.
  bool IsEaten = false;

  void Respawn();
  void OnEaten();

 protected:
  void OnSpawned() override;
  virtual void OnRespawnBehavior() = 0;
  virtual void OnEatenBehavior() = 0;
};
