/*
 * Loads level assets by name into shared read-only objects and derives from each formation how
 * many places the player fills and how many start filled. Load goes through one process-wide
 * cache, while FromJson fills the fields and resolves the formation name through StackResources.
 */
#include "game/Level.h"

#include <algorithm>
#include <map>

#include "engine/core/ConfigAsset.h"
#include "track/StackConfigItem.h"
#include "track/StackResources.h"

namespace {
std::map<std::string, std::shared_ptr<const Level>>& Cache() {
  static std::map<std::string, std::shared_ptr<const Level>> cache;
  return cache;
}
}  // namespace

int Level::maxStackCount() const { return stackConfigItem ? stackConfigItem->Count() : 0; }

int Level::GetRequireStackCount(int /*lvlIndex*/) const {
  // The upper bound is applied last, so a level without a formation requires 0, not 1. With 6
  // places and stackRequire 3, three are required and three are free.
  return std::min(std::max(stackRequire, 1), maxStackCount());
}

int Level::GetFreeStackCount(int lvlIndex) const {
  return std::max(0, maxStackCount() - GetRequireStackCount(lvlIndex));
}

std::shared_ptr<const Level> Level::Load(const std::string& assetName) {
  auto& cache = Cache();
  auto it = cache.find(assetName);
  if (it != cache.end()) return it->second;
  std::unique_ptr<Level> loaded = engine::LoadConfigAsset<Level>(assetName, "levels");
  std::shared_ptr<const Level> level;
  if (loaded) {
    loaded->name = assetName;
    level = std::move(loaded);
  }
  cache[assetName] = level;  // a missing file is remembered too, so it warns once
  return level;
}

void Level::ClearCache() { Cache().clear(); }

void FromJson(engine::JsonReader& r, Level& level) {
  r.Read("guid", level.guid);
  r.Read("map", level.map);
  r.Read("quest", level.quest);
  std::string formation;
  if (r.Read("stackConfigItem", formation)) {
    StackResources* stacks = StackResources::Instance();
    level.stackConfigItem = stacks ? stacks->GetConfigItem(formation) : nullptr;
    // Only a warning: the level still loads, but its counts all become 0.
    if (!level.stackConfigItem)
      engine::Log::Warning(r.File() + ": no stack formation available for '" + formation + "'");
  }
  r.Read("stackRequire", level.stackRequire);
}
