#pragma once
// A water basin on some maps, usually where the stack stands. Not a track object: it never holds
// the cheerleader. Only what the win sequence and the level book read lives here for now; the
// water, ice and dye features come with the pool maps.
#include <optional>

#include "engine/core/Object.h"
#include "track/LevelObject.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Pool : public LevelObject {
 public:
  // Parent of the water's particle effect.
  engine::Ref<engine::GameObject> waterFXRoot;
  // The point on the basin's edge from which the win sequence jumps the stack into the water.
  engine::Transform* onEdgeLocator = nullptr;

  // Whether the win sequence jumps the finished stack into this pool.
  virtual bool ShouldJumpOnEdge() const { return false; }

  // A level with a pool stacks her in any attitude.
  bool RelaxesStackingRules() const override { return true; }
  // The edge jump when ShouldJumpOnEdge: to onEdgeLocator, splashing the water effect.
  std::optional<WinEdgeJump> GetWinEdgeJump() const override;

  static engine::GameObject* MakeTemplate(engine::Transform* parent);
};
