#include "game/LevelQuest.h"

#include <algorithm>
#include <vector>

int LevelQuest::GetFlips(MedalType medal) const {
  switch (medal) {
    case MedalType::Bronze: return bronzeFlips;
    case MedalType::Silver: return silverFlips;
    case MedalType::Gold: return goldenFlips;
    default: return 0;
  }
}

MedalType LevelQuest::Tracker::GetMedal(std::optional<int> flips) const {
  int f = flips.value_or(flipped);
  if (f >= quest.goldenFlips) return MedalType::Gold;
  if (f >= quest.silverFlips) return MedalType::Silver;
  if (f >= quest.bronzeFlips) return MedalType::Bronze;
  return MedalType::None;
}

float LevelQuest::Tracker::GetProgress() const {
  if (quest.goldenFlips <= 0) return 1.0f;
  return std::clamp(static_cast<float>(flipped) / static_cast<float>(quest.goldenFlips), 0.0f, 1.0f);
}

bool LevelQuest::Tracker::AreConditionsPassing() const {
  MedalType m = GetMedal();
  return m == MedalType::Silver || m == MedalType::Gold;
}

void FromJson(engine::JsonReader& r, LevelQuest& q) {
  std::vector<int> flips;
  const int errorsBefore = r.Errors();
  if (!r.Read("flips", flips)) return;
  // One bad count (of the wrong type or out of range) would leave a 0 among the thresholds and give
  // that medal away: the three go together or not at all.
  if (r.Errors() != errorsBefore) {
    engine::Log::Error(r.File() + ": quest field 'flips' holds a bad count; using the defaults");
    return;
  }
  if (flips.size() != 3) {
    engine::Log::Error(r.File() +
                       ": quest field 'flips' should hold three counts [bronze, silver, gold]; using the defaults");
    return;
  }
  q.bronzeFlips = flips[0];
  q.silverFlips = flips[1];
  q.goldenFlips = flips[2];
}
