#pragma once
// Sky colour per map theme and the world gravity of normal and bonus levels.
#include <vector>

#include "engine/core/ConfigAsset.h"
#include "track/EnvironmentEntry.h"

class EnvironmentConfig : public engine::ConfigAsset<EnvironmentConfig> {
 public:
  static constexpr const char* ResourceName = "EnvironmentConfig";

  std::vector<EnvironmentEntry> entries;
  EnvironmentEntry defaultEntry;
  float defaultGravity = -5.75f;
  float bonusGravity = -2.75f;

  // The first entry of that theme, else defaultEntry.
  const EnvironmentEntry& GetEntry(LevelMapTheme theme) const;
};

// {"entries": [...], "defaultEntry": {...}, "defaultGravity": -5.75, "bonusGravity": -2.75}
void FromJson(engine::JsonReader& r, EnvironmentConfig& c);
