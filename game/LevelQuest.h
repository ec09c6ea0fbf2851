#pragma once
// Medal thresholds of a level, and the per-level tracker of the cheerleader being judged.
#include <array>
#include <optional>

#include "engine/core/JsonReader.h"
#include "game/MedalType.h"

class LevelQuest {
 public:
  class Tracker;

  // Minimum whole flips for each medal.
  int bronzeFlips = 0;
  int silverFlips = 0;
  int goldenFlips = 0;

  std::array<int, 3> flipsArray() const { return {bronzeFlips, silverFlips, goldenFlips}; }
  // Threshold of a medal; 0 for None.
  int GetFlips(MedalType medal) const;
};

class LevelQuest::Tracker {
 public:
  LevelQuest quest;
  int flipped = 0;

  Tracker() = default;
  explicit Tracker(const LevelQuest& q) : quest(q) {}

  void Reset() { flipped = 0; }
  void TrackFlip(int i) { flipped += i; }
  // Highest medal whose threshold flips (or, without a count, flipped) reaches.
  MedalType GetMedal(std::optional<int> flips = std::nullopt) const;
  // Progress toward gold in [0, 1]; 1 when gold needs no flips.
  float GetProgress() const;
  bool AreConditionsPassing() const;
  bool AreConditionsFailing() const { return false; }
};

// {"flips": [bronze, silver, gold]}
void FromJson(engine::JsonReader& r, LevelQuest& q);
