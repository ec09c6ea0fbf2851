#pragma once
// The look of a mesh: a toon-lit base colour, an optional procedural pattern in a second colour,
// and how it reacts to light, fog and the global dim. A plain value: copy it, change it, assign it.
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

enum class MaterialPattern {
  None,      // base colour only
  Stripes,   // horizontal bands along the mesh's local Y
  Dots,      // round spots on a 3D grid
  Checker,   // 3D checkerboard
  Gradient,  // base colour at the bottom of the mesh, pattern colour at the top
  Stars,     // small five-pointed stars on a grid
  Glitter,   // scattered sparkles
};

// "plain"/"none" -> None, "stripes", "dots", "checker", "gradient", "stars", "glitter" (any case).
// Unknown names give None.
MaterialPattern MaterialPatternFromName(std::string_view name);

struct Material {
  Color color = Color::White();
  MaterialPattern pattern = MaterialPattern::None;
  Color patternColor = Color::White();
  // Pattern cells per metre of mesh space (stripes, dots, checker, stars, glitter).
  float patternScale = 4.0f;
  // Glows: full colour, no shading, untouched by fog and dim (fireworks, target markers).
  bool emissive = false;
  // Flat colour without light bands; still fogged and dimmed.
  bool unlit = false;
  // Shaded towards "_Global_DimColor" by "_Global_Dim" (the win sequence's dim).
  bool receivesDim = true;

  Material() = default;
  explicit Material(Color c) : color(c) {}
  Material(Color c, MaterialPattern p, Color second, float scale = 4.0f)
      : color(c), pattern(p), patternColor(second), patternScale(scale) {}

  bool Transparent() const { return color.a < 0.999f; }
};

}  // namespace engine
