// Stored counters at the top of the int range (a tampered or very old save) hold there instead of
// wrapping round to negative levels and coins.
#include <gtest/gtest.h>

#include <climits>

#include "game/FlowRules.h"

namespace {

struct PickCase {
  const char* name;
  PlayType play;
  float bonusProgress;
  int lastFinished, lastFinishedBonus;
  FlowRules::LevelPick expected;
};

class SaturatedPick : public ::testing::TestWithParam<PickCase> {};

TEST_P(SaturatedPick, HoldsAtTheLastIndex) {
  const PickCase& c = GetParam();
  EXPECT_EQ(FlowRules::ChooseLevel(c.play, c.bonusProgress, std::nullopt, c.lastFinished, c.lastFinishedBonus),
            c.expected);
}

constexpr int kTop = FlowRules::kMaxLevelIndex;

INSTANTIATE_TEST_SUITE_P(
    Stored, SaturatedPick,
    ::testing::Values(PickCase{"LatestAfterIntMax", PlayType::Latest, 0.0f, INT_MAX, -1, {kTop, LevelType::Normal}},
                      PickCase{"NextAfterTheTop", PlayType::Next, 0.0f, kTop, -1, {kTop, LevelType::Normal}},
                      PickCase{"BonusAfterIntMax", PlayType::Latest, 1.0f, 3, INT_MAX, {kTop, LevelType::Bonus}},
                      PickCase{"RestartAtIntMax", PlayType::Restart, 0.0f, INT_MAX, -1, {kTop, LevelType::Normal}},
                      PickCase{"OrdinaryNext", PlayType::Next, 0.0f, 6, -1, {7, LevelType::Normal}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlowSaturation, CountersHoldAtIntMax) {
  EXPECT_EQ(FlowRules::AddSaturated(INT_MAX, 1), INT_MAX);
  EXPECT_EQ(FlowRules::AddSaturated(INT_MAX - 5, 10), INT_MAX);
  EXPECT_EQ(FlowRules::AddSaturated(100, 25), 125);
  EXPECT_EQ(FlowRules::AddSaturated(100, -25), 100) << "a negative amount adds nothing";
  EXPECT_EQ(FlowRules::NextLevelIndex(INT_MAX), kTop);
  EXPECT_EQ(FlowRules::NextLevelIndex(kTop - 1), kTop);
  // The shown number of the last level still fits an int.
  EXPECT_EQ(static_cast<long long>(FlowRules::NextLevelIndex(INT_MAX)) + 1, INT_MAX);
}

TEST(FlowSaturation, RatePromptAtTheTopOfTheRange) {
  // kTop = 2147483646: (kTop + 6) % 10 == 2, no prompt, and no overflow on the way.
  EXPECT_FALSE(FlowRules::ShouldAskRate(kTop, LevelType::Normal, false));
  EXPECT_TRUE(FlowRules::ShouldAskRate(2147483644, LevelType::Normal, false));
}

}  // namespace
