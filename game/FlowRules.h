#pragma once
// The arithmetic of the level flow and its services, kept apart from the scene objects so it can
// be checked on its own: which level a play type picks, the bonus cadence, the rate-prompt levels
// and the daily coin's day counting.
#include <climits>
#include <optional>

#include "engine/platform/LocalDateTime.h"
#include "game/LevelType.h"
#include "game/PlayType.h"

class FlowRules {
 public:
  FlowRules() = delete;

  struct LevelPick {
    int levelIndex = 0;
    LevelType type = LevelType::Normal;
    bool operator==(const LevelPick& o) const { return levelIndex == o.levelIndex && type == o.type; }
  };

  // The highest level index play reaches, one below INT_MAX so that index + 1 (the next pick, the
  // number on screen) never overflows whatever a stored value says.
  static constexpr int kMaxLevelIndex = INT_MAX - 1;
  // index + 1, held at kMaxLevelIndex.
  static int NextLevelIndex(int index);
  // value + amount held at INT_MAX (amount >= 0), for stored counters such as the daily coin.
  static int AddSaturated(int value, int amount);

  // The next level is a bonus level exactly for Latest and Next once the bonus progress is full.
  static bool IsBonusNext(PlayType playType, float bonusLevelProgress);
  // active: the level root being (or last) played, if any. Restart and Skip replay the active
  // normal level, or LastFinishedLevel while the active one is a bonus level.
  static LevelPick ChooseLevel(PlayType playType, float bonusLevelProgress, std::optional<LevelPick> active,
                               int lastFinishedLevel, int lastFinishedBonusLevel);

  // Bonus progress added by one normal win: 1 / n in single precision, n = bonusStartLevel before
  // the first bonus win and bonusIntervalLevel after it (a full step when n is not positive).
  static float BonusStep(int lastFinishedBonusLevel, int bonusStartLevel, int bonusIntervalLevel);
  static float AddBonusProgress(float progress, float step);

  // Indexes 4, 14, 24, ... of normal levels, unless the player has rated.
  static bool ShouldAskRate(int levelIndex, LevelType type, bool userRated);

  // Whole local days from 1 January 2019 00:00 to now (truncated).
  static int DaysSinceEpoch(const engine::LocalDateTime& now);
  // now - (epoch + lastReceivedDays days), in days with the fraction.
  static double DaysSinceLastDailyCoin(const engine::LocalDateTime& now, int lastReceivedDays);
  // The whole days of a span (toward zero); a coin is due when this is above 0.
  static int WholeDays(double spanDays);
};
