#pragma once
// The shop's and the win screen's icons of catalogue items, drawn from the looks the cheerleader
// wears: a skin's material on a small figure, a hat's own template meshes. Registered as sprites
// under each item's displayIcon.
#include <vector>

#include "engine/render/MeshIcon.h"

class ContentItemHat;
class ContentItemSkin;

class ItemIcons {
 public:
  ItemIcons() = delete;
  // Registers the icon of every catalogue item (needs an engine: hats are built from their
  // templates once, read and destroyed). Returns how many were registered.
  static int RegisterAll();
  // The parts an icon is drawn from.
  static std::vector<engine::IconPart> SkinParts(const ContentItemSkin& skin);
  static std::vector<engine::IconPart> HatParts(const ContentItemHat& hat);

  static constexpr float HatPitchDegrees = 24.0f;
  static constexpr float FigurePitchDegrees = 8.0f;
};
