#pragma once
// A decoration whose mesh and materials can be switched between authored variations (a tree in
// summer green or snow white). Authoring aid: nothing changes at run time unless a map asks.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MeshShape.h"
#include "track/LevelObject.h"

namespace engine {
class MeshRenderer;
}

class SimpleDecoration : public LevelObject {
 public:
  struct Variation {
    std::string name;
    // Empty: keep the current mesh.
    std::optional<engine::MeshShape> mesh;
    // One per material slot; an empty slot keeps the current material.
    std::vector<std::optional<engine::Material>> materials;
  };

  // Our renderers carry their mesh, so the renderer is also the mesh filter.
  engine::Ref<engine::MeshRenderer> mr;
  std::vector<Variation> variations;

  // As when the component is added: the first renderer below, and one "default" variation holding
  // what it shows now.
  void Reset();
  // The first variation that matches what is shown; null when none does.
  const Variation* GetCurrentVariation() const;
  void SetVariation(const Variation* var);
  // By name; false when there is no such variation.
  bool SetVariation(const std::string& name);

  static bool SameMaterial(const engine::Material& a, const engine::Material& b);
};
