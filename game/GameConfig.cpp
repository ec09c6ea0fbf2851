/*
 * Places levels in the combined normal and bonus order, picks a level's difficulty scale and reads
 * the tuning from JSON.
 */
#include "game/GameConfig.h"

#include <algorithm>

int GameConfig::CalculateTotalLevelIndex(int lvlIndex, LevelType lvlType) const {
  const int s = bonusStartLevel;
  // An interval below 1 would divide by zero; treat it as a bonus level after every normal one.
  const int v = std::max(1, bonusIntervalLevel);
  // With s = 5 and v = 6, normal levels 0 to 4 keep their index, bonus 0 is at 5, normal 5 to 10
  // are at 6 to 11, bonus 1 is at 5 + 7 = 12 and normal 11 is at 11 + 1 + 1 = 13.
  if (lvlType == LevelType::Bonus) return lvlIndex <= 0 ? s : s + lvlIndex * (v + 1);
  return lvlIndex < s ? lvlIndex : lvlIndex + (lvlIndex - s) / v + 1;
}

float GameConfig::GetDifficultyScale(int lvlIndex) const {
  const DifficultyScale* best = nullptr;
  for (const DifficultyScale& d : difficultyScales)
    if (d.level > lvlIndex && (!best || d.level < best->level)) best = &d;
  return best ? best->value : 1.0f;
}

void FromJson(engine::JsonReader& r, GameConfig::DifficultyScale& d) {
  r.Read("level", d.level);
  r.Read("value", d.value);
}

void FromJson(engine::JsonReader& r, GameConfig& c) {
  r.Read("swingGuideEasyLevel", c.swingGuideEasyLevel);
  r.Read("difficultyScales", c.difficultyScales);
  r.Read("keyMinInterval", c.keyMinInterval);
  r.Read("bonusStartLevel", c.bonusStartLevel);
  r.Read("bonusIntervalLevel", c.bonusIntervalLevel);
}
