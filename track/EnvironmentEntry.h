#pragma once
// The look of one map theme.
#include "engine/core/JsonReader.h"
#include "engine/core/Math.h"
#include "track/LevelMapTheme.h"

class EnvironmentEntry {
 public:
  LevelMapTheme theme = LevelMapTheme::RunTrack;
  engine::Color skyColor = engine::Color::Cyan();
};

// {"theme": "Farm", "skyColor": "#9FD8F0"}; the theme by member name or number.
void FromJson(engine::JsonReader& r, EnvironmentEntry& e);
