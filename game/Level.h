#pragma once
// One level asset: content/levels/<name>.json. Loaded once per name and kept for the run.
#include <memory>
#include <string>

#include "engine/core/JsonReader.h"
#include "game/LevelQuest.h"
#include "game/LevelType.h"

class StackConfigItem;

class Level {
 public:
  using Type = LevelType;

  // Asset name (the file name without ".json"); shown in logs.
  std::string name;
  std::string guid;
  // Name of the level-map template that holds the track, its objects and its theme.
  std::string map;
  LevelQuest quest;
  // The formation named by the level, resolved through StackResources; empty when the level names
  // none or the catalogue is missing.
  std::shared_ptr<StackConfigItem> stackConfigItem;
  int stackRequire = 3;

  int maxStackCount() const;
  // Places the player must fill: stackRequire clamped to [1, maxStackCount]. lvlIndex is unused.
  int GetRequireStackCount(int lvlIndex) const;
  // Places pre-filled when the level starts. lvlIndex is unused.
  int GetFreeStackCount(int lvlIndex) const;

  // The level asset of that name, loaded on first use and cached; nullptr when there is no such file.
  static std::shared_ptr<const Level> Load(const std::string& assetName);
  // Forgets every cached level (tests, after changing the content root).
  static void ClearCache();
};

// {"guid": "...", "map": "MapName", "quest": {"flips": [b, s, g]},
//  "stackConfigItem": "Pyramid6", "stackRequire": 3}
void FromJson(engine::JsonReader& r, Level& level);
