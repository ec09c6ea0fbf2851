#pragma once
// The waters a pool can hold, the white outfits worn before a dyeing splash, and the basin looks.
// Loaded once from content/resources/PoolConfig.json:
//
//   {"defaultWater": {"name": "Clear", "icon": "icon_water_clear", "ice": false,
//                     "waterMaterial": {"color": "#3FB8E8B0"}, "waterFX": "WaterFX_Clear"},
//    "specials": [{"name": "Berry", ...}, {"name": "Ice", "ice": true, ...}],
//    "whiteSkins": [{"white": "Skin_White", "froms": ["Skin_Default", "Skin_Red"]}],
//    "poolMats": [{"color": "#E8EEF2"}, {"color": "#F4D9A8", "pattern": "checker", ...}]}
//
// Materials are {"color", "pattern", "patternColor", "patternScale", "unlit", "emissive"}; skins
// are names of skin assets under content/catalogue/skins.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ConfigAsset.h"
#include "engine/render/Material.h"

class ContentItemSkin;

class PoolConfig : public engine::ConfigAsset<PoolConfig> {
 public:
  static constexpr const char* ResourceName = "PoolConfig";

  struct Water {
    // What maps and developer tools call it ("manualWater": "Ice").
    std::string name;
    std::string icon;
    engine::Material waterMaterial;
    // Effect template created under the pool's water effect holder.
    std::string waterFX;
    // Frozen: the pool shows its ice cover.
    bool ice = false;
  };

  struct BlankSkin {
    std::shared_ptr<ContentItemSkin> white;
    std::vector<std::shared_ptr<ContentItemSkin>> froms;
  };

  Water defaultWater;
  std::vector<Water> specials;
  std::vector<BlankSkin> whiteSkins;
  std::vector<engine::Material> poolMats;
  // A developer override: replaces the choice of every pool without a manual water.
  std::optional<Water> SelectedWater;

  // The first white-skin entry whose froms list holds fromSkin; null when none does.
  const BlankSkin* FindBlankSkin(const std::shared_ptr<ContentItemSkin>& fromSkin) const;
  // The default water or a special one by name; null for an unknown name.
  const Water* FindWater(const std::string& name) const;
};

void FromJson(engine::JsonReader& r, PoolConfig::Water& w);
void FromJson(engine::JsonReader& r, PoolConfig::BlankSkin& b);
void FromJson(engine::JsonReader& r, PoolConfig& c);

namespace engine {
// {"color": "#RRGGBB[AA]", "pattern": "stripes", "patternColor": "#...", "patternScale": 4,
//  "unlit": false, "emissive": false}
void FromJson(JsonReader& r, Material& m);
}  // namespace engine
