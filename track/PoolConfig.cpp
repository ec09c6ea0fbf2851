/*
 * Fills the pool configuration from JSON and answers lookups by skin and by water name. Skin names
 * become shared skin assets while reading, so the later skin lookup compares pointers, not names.
 */
#include "track/PoolConfig.h"

#include <algorithm>

#include "economy/ContentItemSkin.h"

namespace engine {
void FromJson(JsonReader& r, Material& m) {
  r.Read("color", m.color);
  std::string pattern;
  // Converted only when the key was read; otherwise the material keeps the pattern it came in
  // with.
  if (r.Read("pattern", pattern)) m.pattern = MaterialPatternFromName(pattern);
  r.Read("patternColor", m.patternColor);
  r.Read("patternScale", m.patternScale);
  r.Read("unlit", m.unlit);
  r.Read("emissive", m.emissive);
}
}  // namespace engine

namespace {
// A skin named by its asset; logged when there is no such skin.
std::shared_ptr<ContentItemSkin> ReadSkin(engine::JsonReader& r, const std::string& name) {
  // The cast gives null both for a missing asset and for one that is not a skin, so the error
  // below covers both.
  auto skin = std::dynamic_pointer_cast<ContentItemSkin>(ContentItemBase::Load(ShopContentType::Skin, name));
  if (!skin) engine::Log::Error(r.File() + ": no skin asset '" + name + "' for the pool's white skins");
  return skin;
}
}  // namespace

void FromJson(engine::JsonReader& r, PoolConfig::Water& w) {
  r.Read("name", w.name);
  r.Read("icon", w.icon);
  r.Read("waterMaterial", w.waterMaterial);
  r.Read("waterFX", w.waterFX);
  r.Read("ice", w.ice);
}

void FromJson(engine::JsonReader& r, PoolConfig::BlankSkin& b) {
  std::string white;
  // An unresolved name leaves `white` null but the entry stays, so a caller of FindBlankSkin has
  // to check it.
  if (r.Read("white", white)) b.white = ReadSkin(r, white);
  std::vector<std::string> froms;
  // Names that don't resolve are dropped, so this loop never adds a null to `froms`.
  if (r.Read("froms", froms))
    for (const std::string& name : froms)
      if (auto skin = ReadSkin(r, name)) b.froms.push_back(std::move(skin));
}

void FromJson(engine::JsonReader& r, PoolConfig& c) {
  r.Read("defaultWater", c.defaultWater);
  r.Read("specials", c.specials);
  r.Read("whiteSkins", c.whiteSkins);
  r.Read("poolMats", c.poolMats);
}

const PoolConfig::BlankSkin* PoolConfig::FindBlankSkin(const std::shared_ptr<ContentItemSkin>& fromSkin) const {
  if (!fromSkin) return nullptr;
  for (const BlankSkin& b : whiteSkins)
    if (std::find(b.froms.begin(), b.froms.end(), fromSkin) != b.froms.end()) return &b;
  return nullptr;
}

const PoolConfig::Water* PoolConfig::FindWater(const std::string& name) const {
  // The default is tried first, so it wins over a special water of the same name.
  if (defaultWater.name == name) return &defaultWater;
  for (const Water& w : specials)
    if (w.name == name) return &w;
  return nullptr;
}
