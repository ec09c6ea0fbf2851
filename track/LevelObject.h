#pragma once
// Base of every object on a level's map (track objects, pickups, decorations, triggers, the map
// itself and the cheerleader). The level root spawns its map and every cheerleader through
// OnSpawnedInRoot; the map spawns the objects it holds.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class LevelRoot;
class LevelMap;

class LevelObject : public engine::Component {
 public:
  // The level this object belongs to; set before OnSpawned runs.
  engine::Ref<LevelRoot> levelRoot;

  // Sets levelRoot, then runs OnSpawned.
  void OnSpawnedInRoot(LevelRoot* root);

 protected:
  friend class LevelMap;
  virtual void OnSpawned() {}

 public:
  // Hooks nothing in the game calls; kept for objects that want them.
  virtual void StartPlaying() {}
  virtual void StopPlaying() {}
  // A new cheerleader exists and is the level root's current one.
  virtual void OnNewCheer() {}
};
