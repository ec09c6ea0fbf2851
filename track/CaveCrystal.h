#pragma once
// A breakable decoration: it shatters when a cheerleader passes through it and is whole again for
// the next run. It pays nothing.
#include <vector>

#include "engine/core/Object.h"
#include "track/LevelObject.h"

namespace engine {
class Collider;
class GameObject;
class MeshRenderer;
}  // namespace engine

class CaveCrystal : public LevelObject {
 public:
  engine::Ref<engine::GameObject> model;
  engine::Ref<engine::MeshRenderer> mr;
  std::vector<engine::Ref<engine::Collider>> cols;
  // The listed colliders stay off at all times.
  bool disableColliders = false;

  void OnNewCheer() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Turn(bool on);
  void SpawnParticles();
  bool IsWhole() const { return whole_; }

  // Authoring fill: the first renderer below, its object as the model, the colliders on this object.
  void AutoFill();

 private:
  // Several parts enter in the same step; the crystal shatters once per run.
  bool whole_ = true;
};
