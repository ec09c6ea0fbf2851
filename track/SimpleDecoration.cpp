/*
 * Matches and applies a decoration's variations on one renderer, comparing mesh and material by
 * value to find the one now shown.
 */
#include "track/SimpleDecoration.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

bool SimpleDecoration::SameMaterial(const engine::Material& a, const engine::Material& b) {
  return a.color == b.color && a.pattern == b.pattern && a.patternColor == b.patternColor &&
         a.patternScale == b.patternScale && a.emissive == b.emissive && a.unlit == b.unlit &&
         a.receivesDim == b.receivesDim;
}

void SimpleDecoration::Reset() {
  mr.Reset(GetGameObject().GetComponentInChildren<engine::MeshRenderer>(true));
  variations.clear();
  // The list was cleared above, so without a renderer it stays empty.
  if (engine::MeshRenderer* r = mr.Get()) variations.push_back(Variation{"default", r->shape, {r->material}});
}

const SimpleDecoration::Variation* SimpleDecoration::GetCurrentVariation() const {
  const engine::MeshRenderer* r = mr.Get();
  if (!r) return nullptr;
  // A renderer has a single material slot.
  const size_t slots = 1;
  for (const Variation& v : variations) {
    // A variation without a mesh fits whatever mesh is shown.
    if (v.mesh && !v.mesh->SameMesh(r->shape)) continue;
    // With no materials listed a variation is never reported as current, even if its mesh matches.
    if (v.materials.empty()) continue;
    bool match = true;
    // Only the first material is compared, and an empty one fits anything.
    for (size_t i = 0; i < v.materials.size() && i < slots; ++i)
      if (v.materials[i] && !SameMaterial(*v.materials[i], r->material)) match = false;
    if (match) return &v;
  }
  return nullptr;
}

void SimpleDecoration::SetVariation(const Variation* var) {
  engine::MeshRenderer* r = mr.Get();
  if (!var || !r) return;
  // Mesh and material are applied independently, so a part the variation leaves empty stays from
  // the previous one.
  if (var->mesh) r->shape = *var->mesh;
  if (!var->materials.empty() && var->materials[0]) r->material = *var->materials[0];
}

bool SimpleDecoration::SetVariation(const std::string& name) {
  for (const Variation& v : variations)
    if (v.name == name) {
      SetVariation(&v);
      return true;
    }
  return false;
}
