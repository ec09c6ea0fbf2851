/*
 * Picks a map theme's entry by scanning from the front and fills the config from JSON. GetEntry
 * returns a reference into the config, valid only while entries stays unchanged.
 */
#include "track/EnvironmentConfig.h"

const EnvironmentEntry& EnvironmentConfig::GetEntry(LevelMapTheme theme) const {
  for (const EnvironmentEntry& e : entries)
    if (e.theme == theme) return e;
  return defaultEntry;
}

void FromJson(engine::JsonReader& r, EnvironmentEntry& e) {
  r.ReadEnum("theme", e.theme, ThemeEnumStatic::Names());
  r.Read("skyColor", e.skyColor);
}

void FromJson(engine::JsonReader& r, EnvironmentConfig& c) {
  r.Read("entries", c.entries);
  r.Read("defaultEntry", c.defaultEntry);
  r.Read("defaultGravity", c.defaultGravity);
  r.Read("bonusGravity", c.bonusGravity);
}
