/*
 * Pure functions that turn stored progress and the local clock into decisions for the level flow,
 * with no state of their own. ChooseLevel asks IsBonusNext for the level type, finds a base index
 * and steps it with NextLevelIndex. BonusStep and AddBonusProgress together build the progress
 * that IsBonusNext later tests against 1.
 */
#include "game/FlowRules.h"

#include <algorithm>
#include <cmath>

namespace {
const engine::LocalDateTime kEpoch{2019, 1, 1, 0, 0, 0.0};
}

int FlowRules::NextLevelIndex(int index) { return index >= kMaxLevelIndex ? kMaxLevelIndex : index + 1; }

int FlowRules::AddSaturated(int value, int amount) {
  if (amount <= 0) return value;
  return value > INT_MAX - amount ? INT_MAX : value + amount;
}

bool FlowRules::IsBonusNext(PlayType playType, float bonusLevelProgress) {
  return (playType == PlayType::Latest || playType == PlayType::Next) && bonusLevelProgress >= 1.0f;
}

FlowRules::LevelPick FlowRules::ChooseLevel(PlayType playType, float bonusLevelProgress,
                                            std::optional<LevelPick> active, int lastFinishedLevel,
                                            int lastFinishedBonusLevel) {
  const bool bonus = IsBonusNext(playType, bonusLevelProgress);
  const LevelType type = bonus ? LevelType::Bonus : LevelType::Normal;
  int base;
  // An active level counts only when its type matches the wanted one. After normal level 7 with a
  // bonus due, the base is therefore the last finished bonus level, not 7.
  if (active && active->type == type) {
    base = active->levelIndex;
  } else {
    base = bonus ? lastFinishedBonusLevel : lastFinishedLevel;
  }
  switch (playType) {
    case PlayType::Latest:
    case PlayType::Next: return {NextLevelIndex(base), type};
    case PlayType::Restart:
    case PlayType::Skip: return {std::min(base, kMaxLevelIndex), LevelType::Normal};
  }
  return {base, type};
}

float FlowRules::BonusStep(int lastFinishedBonusLevel, int bonusStartLevel, int bonusIntervalLevel) {
  const int n = lastFinishedBonusLevel < 0 ? bonusStartLevel : bonusIntervalLevel;
  if (n <= 0) return 1.0f;
  return 1.0f / static_cast<float>(n);
}

float FlowRules::AddBonusProgress(float progress, float step) {
  const float sum = progress + step;
  return std::clamp(sum, 0.0f, 1.0f);
}

bool FlowRules::ShouldAskRate(int levelIndex, LevelType type, bool userRated) {
  if (type == LevelType::Bonus) return false;
  // Index 4 gives 4 + 6 = 10 and passes; the sum is made in long long so that an index near
  // INT_MAX can't overflow.
  return levelIndex >= 1 && !userRated && (static_cast<long long>(levelIndex) + 6) % 10 == 0;
}

int FlowRules::DaysSinceEpoch(const engine::LocalDateTime& now) {
  return WholeDays((now.WallSeconds() - kEpoch.WallSeconds()) / 86400.0);
}

double FlowRules::DaysSinceLastDailyCoin(const engine::LocalDateTime& now, int lastReceivedDays) {
  // The stored day count stands for that day's midnight, so the span grows from 00:00, not from
  // the hour of the last payment.
  const double last = kEpoch.WallSeconds() + static_cast<double>(lastReceivedDays) * 86400.0;
  return (now.WallSeconds() - last) / 86400.0;
}

int FlowRules::WholeDays(double spanDays) { return static_cast<int>(std::trunc(spanDays)); }
