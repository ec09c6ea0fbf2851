// The level flow's arithmetic: which level a play type picks, the bonus cadence in single
// precision through the store, the rate-prompt levels and the daily coin's day counting.
#include <gtest/gtest.h>

#include <optional>

#include "economy/GamePrefs.h"
#include "engine/store/KeyValueStore.h"
#include "game/FlowRules.h"

namespace {
using Pick = FlowRules::LevelPick;
constexpr LevelType N = LevelType::Normal;
constexpr LevelType B = LevelType::Bonus;
}  // namespace

TEST(FlowRules, LevelChoiceTable) {
  struct Case {
    const char* what;
    PlayType play;
    float progress;
    std::optional<Pick> active;
    int lastFinished, lastFinishedBonus;
    Pick expected;
  };
  const Case cases[] = {
      {"first launch plays normal 0", PlayType::Latest, 0.0f, std::nullopt, -1, -1, {0, N}},
      {"latest after wins", PlayType::Latest, 0.4f, std::nullopt, 6, -1, {7, N}},
      {"latest with full progress is the next bonus", PlayType::Latest, 1.0f, std::nullopt, 4, -1, {0, B}},
      {"next from the active normal level", PlayType::Next, 0.5f, Pick{3, N}, 9, 0, {4, N}},
      {"next bonus counts from the last won bonus", PlayType::Next, 1.0f, Pick{4, N}, 4, 1, {2, B}},
      {"next from an active bonus level", PlayType::Next, 1.0f, Pick{2, B}, 4, 2, {3, B}},
      {"progress just below full stays normal", PlayType::Next, 0.99999994f, Pick{3, N}, 3, -1, {4, N}},
      {"restart replays the active normal level", PlayType::Restart, 1.0f, Pick{3, N}, 2, -1, {3, N}},
      {"restart on a bonus root plays the last won normal", PlayType::Restart, 0.0f, Pick{2, B}, 7, 2, {7, N}},
      {"skip on a bonus root plays the last won normal", PlayType::Skip, 1.0f, Pick{2, B}, 7, 2, {7, N}},
      {"skip replays the active normal level", PlayType::Skip, 0.2f, Pick{5, N}, 4, -1, {5, N}},
      {"restart without a root", PlayType::Restart, 0.0f, std::nullopt, 4, -1, {4, N}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pick got = FlowRules::ChooseLevel(c.play, c.progress, c.active, c.lastFinished, c.lastFinishedBonus);
    EXPECT_EQ(got.levelIndex, c.expected.levelIndex);
    EXPECT_EQ(got.type, c.expected.type);
  }
}

// The cadence as the controller runs it: every normal win adds 1/n through the store, the bonus
// level comes when the stored progress reaches 1.0, and stacking in it sets the progress back to 0.
TEST(FlowRules, BonusCadenceReachesExactlyOneAfterFiveThenSixWins) {
  engine::PlayerPrefs::Use(engine::KeyValueStore::OpenInMemory());
  auto winsUntilBonus = [] {
    int wins = 0;
    while (!FlowRules::IsBonusNext(PlayType::Next, GamePrefs::BonusLevelProgress())) {
      float step = FlowRules::BonusStep(GamePrefs::LastFinishedBonusLevel(), 5, 6);
      GamePrefs::SetBonusLevelProgress(FlowRules::AddBonusProgress(GamePrefs::BonusLevelProgress(), step));
      if (++wins > 20) break;
    }
    return wins;
  };
  EXPECT_EQ(winsUntilBonus(), 5);
  EXPECT_EQ(GamePrefs::BonusLevelProgress(), 1.0f);
  // The first bonus level is won; its first stacking emptied the progress.
  GamePrefs::SetLastFinishedBonusLevel(0);
  GamePrefs::SetBonusLevelProgress(0.0f);
  EXPECT_EQ(winsUntilBonus(), 6);
  EXPECT_EQ(GamePrefs::BonusLevelProgress(), 1.0f);
  GamePrefs::SetLastFinishedBonusLevel(1);
  GamePrefs::SetBonusLevelProgress(0.0f);
  EXPECT_EQ(winsUntilBonus(), 6);
}

TEST(FlowRules, BonusStepUsesStartThenInterval) {
  EXPECT_EQ(FlowRules::BonusStep(-1, 5, 6), 1.0f / 5.0f);
  EXPECT_EQ(FlowRules::BonusStep(0, 5, 6), 1.0f / 6.0f);
  EXPECT_EQ(FlowRules::BonusStep(-1, 0, 6), 1.0f);  // no normal levels before the first bonus
  EXPECT_EQ(FlowRules::AddBonusProgress(0.9f, 0.5f), 1.0f);
  EXPECT_EQ(FlowRules::AddBonusProgress(0.0f, -0.5f), 0.0f);
}

TEST(FlowRules, RatePromptOnIndexesFourFourteenTwentyFour) {
  std::vector<int> asked;
  for (int i = -1; i < 40; ++i)
    if (FlowRules::ShouldAskRate(i, N, false)) asked.push_back(i);
  EXPECT_EQ(asked, (std::vector<int>{4, 14, 24, 34}));
  for (int i = 0; i < 40; ++i) {
    EXPECT_FALSE(FlowRules::ShouldAskRate(i, B, false)) << i;
    EXPECT_FALSE(FlowRules::ShouldAskRate(i, N, true)) << i;
  }
}

TEST(FlowRules, DailyCoinIsDueAtTheNextLocalMidnight) {
  const engine::LocalDateTime receivedAt{2024, 3, 10, 23, 59, 0.0};
  const int stored = FlowRules::DaysSinceEpoch(receivedAt);
  EXPECT_EQ(stored, engine::LocalDateTime::DaysFromCivil(2024, 3, 10) - engine::LocalDateTime::DaysFromCivil(2019, 1, 1));
  struct Case {
    engine::LocalDateTime now;
    int wholeDays;
  };
  const Case cases[] = {
      {{2024, 3, 10, 23, 59, 30.0}, 0},  // same day
      {{2024, 3, 10, 23, 59, 59.5}, 0},
      {{2024, 3, 11, 0, 0, 0.0}, 1},  // one minute after receipt, the next day has begun
      {{2024, 3, 11, 23, 0, 0.0}, 1},
      {{2024, 3, 14, 8, 0, 0.0}, 4},
      {{2024, 3, 9, 12, 0, 0.0}, 0},   // clock set back a day: no coin
      {{2023, 12, 1, 12, 0, 0.0}, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now.ToString());
    int whole = FlowRules::WholeDays(FlowRules::DaysSinceLastDailyCoin(c.now, stored));
    if (c.wholeDays < 0) {
      EXPECT_LT(whole, 0);
    } else {
      EXPECT_EQ(whole, c.wholeDays);
    }
  }
  EXPECT_EQ(FlowRules::DaysSinceEpoch({2019, 1, 1, 0, 0, 0.0}), 0);
  EXPECT_EQ(FlowRules::DaysSinceEpoch({2019, 1, 1, 23, 59, 59.0}), 0);
  EXPECT_EQ(FlowRules::DaysSinceEpoch({2019, 1, 2, 0, 0, 0.0}), 1);
  EXPECT_EQ(FlowRules::DaysSinceEpoch({2020, 3, 1, 0, 0, 0.0}), 425);  // across a leap day
}
