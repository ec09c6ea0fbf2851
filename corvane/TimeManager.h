#pragma once
// The time-scale stack. Each entry has an identifier, a multiplier, a duration (-1 for no limit)
// counted in real or game time, and an overriding flag. The game's time scale is the multiplier of
// the newest overriding entry while one exists, otherwise the product of all multipliers (1 with
// none); the physics step scales with it. Entries whose time has run out leave by themselves.
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace Corvane {

struct TimeEntry {
  std::string identifier;
  float multiplier = 1.0f;
  float duration = -1.0f;  // -1: until removed
  bool realtime = false;
  bool overrideMult = false;
  float remaining = -1.0f;
};

// Per-engine state; reached through TimeManager.
class TimeScaleStack : public engine::EngineSystem {
 public:
  int Order() const override { return -100; }
  void FrameEnd() override;
  std::vector<TimeEntry> entries;
  void Apply();
  float Scale() const;
};

class TimeManager {
 public:
  static void Change(float mult, float duration = -1.0f, bool realtime = false, bool overrideMult = false,
                     const std::string& identifier = "");
  static void RemoveTimeEntries(const std::string& identifier);
  static float CurrentScale();
  static const std::vector<TimeEntry>& Entries();
};

}  // namespace Corvane
