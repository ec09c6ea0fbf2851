#pragma once
// Progression tuning: the bonus-level cadence, the difficulty of the first levels, the swing guide.
#include <vector>

#include "engine/core/ConfigAsset.h"
#include "game/LevelType.h"

class GameConfig : public engine::ConfigAsset<GameConfig> {
 public:
  static constexpr const char* ResourceName = "GameConfig";

  struct DifficultyScale {
    int level = 0;
    float value = 1.0f;
  };

  // The swing bar's aiming guide shows while the shown level number (index + 1) is at most this.
  int swingGuideEasyLevel = 10;
  std::vector<DifficultyScale> difficultyScales;
  // Chest-key tuning; no rule reads it.
  float keyMinInterval = 60.0f;
  // Normal levels before the first bonus level, and between two bonus levels.
  int bonusStartLevel = 5;
  int bonusIntervalLevel = 6;

  // Position of a level in the interleaved sequence of all levels, from 0.
  int CalculateTotalLevelIndex(int lvlIndex, LevelType lvlType) const;
  // Value of the entry with the smallest level above lvlIndex (first on ties); 1 when none.
  float GetDifficultyScale(int lvlIndex) const;
};

// {"level": 1, "value": 0.55}
void FromJson(engine::JsonReader& r, GameConfig::DifficultyScale& d);
// {"swingGuideEasyLevel": 10, "difficultyScales": [...], "keyMinInterval": 60,
//  "bonusStartLevel": 5, "bonusIntervalLevel": 6}
void FromJson(engine::JsonReader& r, GameConfig& c);
