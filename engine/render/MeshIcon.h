#pragma once
// Icons drawn from the same primitive meshes and materials the scene uses: a small software
// rasterizer (orthographic, depth-tested, flat-shaded like the toon shader, patterns evaluated in
// mesh space) that fits the parts into a square bitmap. A shop tile then shows the very look the
// cheerleader wears.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshShape.h"

namespace engine {

struct IconPart {
  MeshShape shape;
  Matrix4x4 meshToIcon;  // mesh space -> the icon's model space (+Y up, the camera looks along +Z)
  Material material;
};

struct IconView {
  float yawDeg = 0;      // turn of the model about +Y before the view
  float pitchDeg = 15;   // looking down onto it by this much
  float margin = 0.08f;  // empty border, fraction of the size
};

// size x size premultiplied RGBA8, rows top to bottom; transparent where nothing is drawn.
void RasterizeMeshIcon(const std::vector<IconPart>& parts, const IconView& view, int size, std::vector<uint8_t>& rgba);

// Everything an icon's pixels depend on besides the code, as text (equal text, equal pixels): what
// a kept drawing of the icon is keyed by.
std::string MeshIconInputs(const std::vector<IconPart>& parts, const IconView& view);

// The pattern's share (0 base colour .. 1 pattern colour) at a mesh-space point.
float PatternAt(const Material& m, const Vector3& local, float boundsMinY, float boundsMaxY);

}  // namespace engine
