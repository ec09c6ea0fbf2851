#pragma once
// Renders a camera's image through a material: with isOn and a material set, the renderer copies
// the camera's picture to the screen through the material, otherwise it copies it unchanged. The
// copy itself is the renderer's; this component only holds what it reads.
#include <optional>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

class CameraPostProcess : public engine::Component {
 public:
  bool isOn = false;
  std::optional<engine::Material> material;

  // What the renderer asks when the camera's image is drawn.
  bool UsesMaterial() const { return isOn && material.has_value(); }
  const engine::Material* ActiveMaterial() const { return UsesMaterial() ? &*material : nullptr; }
};
