#pragma once
// Base of every object on a level's map (track objects, pickups, decorations, triggers, the map
// itself and the cheerleader). The level root spawns its map and every cheerleader through
// OnSpawnedInRoot; the map spawns the objects it holds.
#include <optional>

#include "cheer/PartName.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "track/FallHint.h"

namespace engine {
class GameObject;
}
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

  // --- what the level's rules ask of the objects on its map ---
  // A level whose map holds such an object accepts any stacking attitude and any body part.
  virtual bool RelaxesStackingRules() const { return false; }

  // Where the win sequence jumps the finished stack into this object from its edge.
  struct WinEdgeJump {
    // World point on the edge the bodies jump to.
    engine::Vector3 edge;
    // Shown a moment into the jump at the stack's Z (may be empty).
    engine::GameObject* splashFX = nullptr;
  };
  // Nothing: the stack does not jump into this object.
  virtual std::optional<WinEdgeJump> GetWinEdgeJump() const { return std::nullopt; }

  // The hint a fall screen may show for a recorded contact with this object by a part of type
  // `part` (`skipped`: the object refused that part); nothing by default.
  virtual std::optional<FallHint> FallHintFor(PartType /*part*/, bool /*skipped*/) const { return std::nullopt; }
};
